/*
 * Tracks which popups are still to be shown after the tutorial, striking each off as it finishes
 * and dropping the whole record from the globals once none remain.
 */
#include "game/state/post_tutorial.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/state/globals.h"

const std::map<std::string, std::string>& PostTutorial::default_popups() {
    static const std::map<std::string, std::string> popups = {
        {"bun_photo", "PostTutorial_BunPhoto"},
        {"dragging_item", "PostTutorialPopup"},
        {"transparent_struct", "PostTutorialPopup"},
        {"pet", "PostTutorialPopup"},
    };
    return popups;
}

PostTutorial::PostTutorial() : popups(default_popups()) {}

void PostTutorial::finish_popup(const std::string& key) {
    // Erase returns the number removed, so an unknown or already finished key gives 0 and changes
    // nothing.
    if (!popups.erase(key)) {
        eng::log_warning("Post tutorial: no popup " + key + " to finish");
        return;
    }
    std::string rest;
    for (const auto& [k, scene] : popups) rest += (rest.empty() ? "" : ", ") + k;
    eng::log_info("Post tutorial finished " + key + " remaining popups " + (rest.empty() ? "none" : rest));
    Globals* g = Globals::get();
    // An instance that the globals do not hold changes only its own map and triggers no save.
    if (!g || g->post_tutorial().get() != this) return;
    // Of the four default popups, the first three finished queue a save and the fourth clears the
    // record. Clearing may release this object, so no member is touched afterwards.
    if (popups.empty())
        g->set_post_tutorial(nullptr);
    else
        g->queue_save("post_tutorial");
}

void PostTutorial::declare_fields(eng::RecordFields& f) const {
    eng::Value fallback = eng::Value::object();
    for (const auto& [k, scene] : default_popups()) fallback[k] = scene;
    f.member("popups", eng::FieldType::dict(eng::FieldType::text()), fallback, &PostTutorial::popups);
}
