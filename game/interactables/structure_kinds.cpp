/*
 * Turns the text of structures.json into a table from item id to StructureKind, which
 * Structure::make asks for a building's ambience. Bad entries are reported and left out one by
 * one, so one mistake does not cost the rest.
 */
#include "game/interactables/structure_kinds.h"

#include <cstdlib>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "game/state/data_table.h"
#include "game/state/globals.h"

StructureKinds StructureKinds::from_json_text(const std::string& text, std::vector<std::string>* problems) {
    StructureKinds t;
    auto problem = [&](const std::string& what) {
        if (problems) problems->push_back("structures.json: " + what);
    };
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problem("not readable JSON");
        return t;
    }
    // A missing "structures" object gives an empty table and no problem; kind_of then answers with
    // the plain kind for each id.
    if (!doc.contains("structures") || !doc["structures"].is_object()) return t;
    for (auto it = doc["structures"].begin(); it != doc["structures"].end(); ++it) {
        char* end = nullptr;
        long id = std::strtol(it.key().c_str(), &end, 10);
        // The whole key has to be a number: "12" passes, "12a" stops at the a and is reported. The
        // empty key needs its own test, because there strtol also stops on a 0 byte.
        if (!end || *end != 0 || it.key().empty()) {
            problem("\"" + it.key() + "\" is not an item id");
            continue;
        }
        const nlohmann::json& v = it.value();
        if (!v.is_object()) {
            problem("structure " + it.key() + ": must be an object");
            continue;
        }
        StructureKind k;
        for (auto f = v.begin(); f != v.end(); ++f) {
            if (f.key() == "ambience" && f.value().is_string()) k.ambience = f.value().get<std::string>();
            else if (f.key() == "ambience_db" && f.value().is_number()) k.ambience_db = f.value().get<double>();
            else problem("structure " + it.key() + ": unknown or malformed key \"" + f.key() + "\"");
        }
        t.kinds_[int(id)] = k;
    }
    return t;
}

const StructureKinds& StructureKinds::get() {
    return DataTable<StructureKinds>::get("StructureKinds", "island/structures.json");
}

const StructureKind& StructureKinds::kind_of(int id) const {
    auto it = kinds_.find(id);
    return it == kinds_.end() ? plain_ : it->second;
}
