#pragma once
// What sets a structure kind apart from a plain building, read from data/island/structures.json
// by catalogue id: the ambience loop its finished building plays, and at what level.

#include <map>
#include <string>
#include <vector>

struct StructureKind {
    std::string ambience;
    double ambience_db = 0;
};

class StructureKinds {
public:
    // Loaded once from the game's data folder (problems are logged).
    static const StructureKinds& get();
    // Problems are appended as "structures.json: ..." lines.
    static StructureKinds from_json_text(const std::string& text, std::vector<std::string>* problems);

    // A plain building for an id the file does not list.
    const StructureKind& kind_of(int id) const;

private:
    std::map<int, StructureKind> kinds_;
    StructureKind plain_;
};
