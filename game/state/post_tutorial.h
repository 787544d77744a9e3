#pragma once
// The hints still to show after the tutorial: hint key -> the popup scene that shows it.
// Finishing the last one drops the record from Globals, which deletes its file.

#include <map>
#include <string>

#include "engine/io/record.h"

class PostTutorial : public eng::Record {
public:
    PostTutorial();

    // The hints shipped with the game: "bun_photo", "dragging_item", "transparent_struct", "pet".
    static const std::map<std::string, std::string>& default_popups();

    std::map<std::string, std::string> popups;

    bool has_popup(const std::string& key) const { return popups.count(key) > 0; }
    // Removes the hint; then, when this is Globals' record, saves it at once, or drops it
    // when it was the last.
    void finish_popup(const std::string& key);

    std::string record_type() const override { return "PostTutorial"; }
    void declare_fields(eng::RecordFields& fields) const override;
};
