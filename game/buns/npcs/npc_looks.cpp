/*
 * Turns the text of npcs.json into a table of looks and renders each look's pose frames on demand.
 * Parsing is lenient: a bad entry or key is reported and the rest is still used. The table comes
 * through get, and frames keeps its rendered pictures in a cache of its own, keyed by name.
 */
#include "game/buns/npcs/npc_looks.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "game/state/data_table.h"
#include "game/state/globals.h"

namespace {
constexpr int FRAME_PIXELS = 128;
}

NPCLooks NPCLooks::from_json_text(const std::string& text, std::vector<std::string>* problems) {
    NPCLooks t;
    auto problem = [&](const std::string& what) {
        if (problems) problems->push_back("npcs.json: " + what);
    };
    // With exceptions switched off, broken text yields a discarded value, which the next check
    // turns into a reported problem and an empty table.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("npcs") || !doc["npcs"].is_object()) {
        problem("needs an object \"npcs\"");
        return t;
    }
    for (auto it = doc["npcs"].begin(); it != doc["npcs"].end(); ++it) {
        const nlohmann::json& v = it.value();
        const std::string where = it.key() + ": ";
        NPCLook look;
        if (!v.is_object()) {
            problem(where + "must be an object");
            // A skipped entry is absent from the table, so look answers with the plain bun for it.
            continue;
        }
        for (auto f = v.begin(); f != v.end(); ++f) {
            const std::string& k = f.key();
            if (k == "art") {
                std::vector<std::string> sub;
                look.art = BunArt::from_json(f.value(), &sub);
                // Prefixes the art's own problems with the character, giving lines such as
                // "npcs.json: Dango: ...".
                for (auto& s : sub) problem(where + s);
            } else if (k == "lop" && f.value().is_boolean()) {
                look.lop = f.value().get<bool>();
            } else if (k == "pose" && f.value().is_string()) {
                if (!BunPoseArt::parse(f.value().get<std::string>(), &look.pose))
                    problem(where + "unknown pose " + f.value().dump());
            } else if (k == "size" && f.value().is_number()) {
                look.size = f.value().get<float>();
            } else {
                // A known key with the wrong type lands here too: "size": "big" is reported and
                // size stays 1.
                problem(where + "unknown or malformed key \"" + k + "\"");
            }
        }
        t.looks_[it.key()] = look;
    }
    return t;
}

const NPCLooks& NPCLooks::get() { return DataTable<NPCLooks>::get("NPCLooks", "buns/npcs.json"); }

const NPCLook& NPCLooks::look(const std::string& name) const {
    auto it = looks_.find(name);
    // Both results are references into the table, so they are valid only as long as it lives.
    return it == looks_.end() ? plain_ : it->second;
}

const PoseFrames& NPCLooks::frames(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, PoseFrames> made;
    // Held during rendering as well, so two callers cannot draw the same name twice.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = made.find(name);
    if (it != made.end()) return it->second;
    const NPCLook& l = get().look(name);
    // References to std::map elements survive later insertions, so frames handed out earlier stay
    // valid. An unknown name gets its own cached copy of the plain look.
    return made[name] = BunPoseArt::render(l.art, l.lop, l.pose, FRAME_PIXELS);
}
