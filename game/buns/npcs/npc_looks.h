#pragma once
// How the island's characters that are not visiting buns look (the shopkeepers and the hat
// seller), read from data/buns/npcs.json: a bun's art, lop ears, the drawn pose they stand in
// and their size next to a visiting bun. Their pose frames are drawn once per run and shared.

#include <map>
#include <string>
#include <vector>

#include "game/buns/bun_pose_art.h"
#include "game/catalog/bun_art.h"

struct NPCLook {
    BunArt art;
    bool lop = false;
    DrawnPose pose = DrawnPose::SIT;
    float size = 1;
};

class NPCLooks {
public:
    static const NPCLooks& get();
    // Problems are appended as "npcs.json: ..." lines.
    static NPCLooks from_json_text(const std::string& text, std::vector<std::string>* problems);

    // A plain sitting bun for a name the file does not have.
    const NPCLook& look(const std::string& name) const;
    // The look's frames, drawn at the first call for that name (main thread).
    static const PoseFrames& frames(const std::string& name);

private:
    std::map<std::string, NPCLook> looks_;
    NPCLook plain_;
};
