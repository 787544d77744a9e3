/*
 * Builds the table of looks in three layers: built-in defaults, then the file's kinds, then its
 * per-id changes. The first two are merged while loading. The per-id changes stay as JSON text and
 * are laid over the right kind in look_for(), because an id alone does not tell its kind.
 * read_look() serves both stages and writes only the keys it finds, which is what lets one layer
 * sit on another.
 */
#include "game/island/prop_look.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "game/catalog/item_resource.h"
#include "game/state/globals.h"

namespace {

using nlohmann::json;

// Writes to out only after every check has passed, so a malformed pair leaves the earlier value,
// usually a default, in place.
bool vec2_of(const json& j, eng::Vec2* out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    *out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

// Overlays j on a look that already holds values: keys that are absent keep what was there. A bad
// key is reported and the loop goes on to the next one. problems may be null, which silences the
// reports.
void read_look(const json& j, PropLook* look, const std::string& where, std::vector<std::string>* problems) {
    auto problem = [&](const std::string& what) {
        if (problems) problems->push_back("objects.json: " + where + ": " + what);
    };
    if (!j.is_object()) {
        problem("must be an object");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        if (k == "size") {
            if (!vec2_of(v, &look->size)) problem("\"size\" must be [w, h]");
        } else if (k == "footprint") {
            // A footprint replaces the inherited cells instead of adding to them. Reading stops at
            // the first bad cell but keeps those before it: [[0,-1],[1],[2,-1]] leaves just
            // (0,-1).
            look->footprint.clear();
            if (!v.is_array()) {
                problem("\"footprint\" must be a list of [x, y] cells");
                continue;
            }
            for (const json& c : v) {
                if (!c.is_array() || c.size() != 2 || !c[0].is_number_integer() || !c[1].is_number_integer()) {
                    problem("\"footprint\" must be a list of [x, y] cells");
                    break;
                }
                look->footprint.push_back({c[0].get<int>(), c[1].get<int>()});
            }
        } else if (k == "touch") {
            if (!v.is_array() || v.size() != 4) {
                problem("\"touch\" must be [x, y, w, h]");
                continue;
            }
            look->touch = eng::Rect2(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>());
        } else if (k == "points") {
            look->points.clear();
            if (!v.is_array()) {
                problem("\"points\" must be a list");
                continue;
            }
            for (const json& p : v) {
                SeatLook seat;
                if (!p.is_object() || !p.contains("position") || !vec2_of(p["position"], &seat.position)) {
                    problem("a point needs \"position\": [x, y]");
                    // Unlike a footprint, a bad seat is skipped by itself and the seats after it
                    // are still read.
                    continue;
                }
                if (p.contains("flip_h") && p["flip_h"].is_boolean()) seat.flip_h = p["flip_h"].get<bool>();
                look->points.push_back(seat);
            }
        } else {
            problem("unknown key \"" + k + "\"");
        }
    }
}

}  // namespace

PropLooks PropLooks::from_json_text(const std::string& text, std::vector<std::string>* problems) {
    PropLooks t;
    // Set before the file is read, so a kind that gives only a size keeps its cells. The structure
    // covers x from -2 to 0 and y from -2 to -1, three cells wide and two high. The ocean starts
    // with no cells.
    t.item_.footprint = {{-1, -1}, {0, -1}};
    t.plant_.footprint = {{-1, -1}};
    t.structure_.footprint = {{-2, -2}, {-1, -2}, {0, -2}, {-2, -1}, {-1, -1}, {0, -1}};
    // The false turns exceptions off: broken text comes back as a discarded value, and the caller
    // still gets the defaults.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (problems) problems->push_back("objects.json: not readable JSON");
        return t;
    }
    // vec2_of() stands before the test of problems so that the cell size is stored even when
    // nobody collects the messages.
    if (doc.contains("cell_size") && !vec2_of(doc["cell_size"], &t.cell_size_) && problems)
        problems->push_back("objects.json: \"cell_size\" must be [w, h]");
    if (doc.contains("kinds") && doc["kinds"].is_object()) {
        const json& k = doc["kinds"];
        if (k.contains("item")) read_look(k["item"], &t.item_, "item", problems);
        if (k.contains("plant")) read_look(k["plant"], &t.plant_, "plant", problems);
        if (k.contains("structure")) read_look(k["structure"], &t.structure_, "structure", problems);
        if (k.contains("ocean")) read_look(k["ocean"], &t.ocean_, "ocean", problems);
    }
    if (doc.contains("objects") && doc["objects"].is_object()) {
        for (auto it = doc["objects"].begin(); it != doc["objects"].end(); ++it) {
            char* end = nullptr;
            long id = std::strtol(it.key().c_str(), &end, 10);
            if (!end || *end != 0) {
                if (problems) problems->push_back("objects.json: \"" + it.key() + "\" is not an item id");
                continue;
            }
            // This look is thrown away; it is filled only to report mistakes once, at load time.
            // look_for() reads the same text again with no problem list.
            PropLook check;
            read_look(it.value(), &check, "object " + it.key(), problems);
            t.overrides_.push_back({int(id), it.value().dump()});
        }
    }
    return t;
}

const PropLooks& PropLooks::get(const std::string& data_dir) {
    static std::once_flag once;
    static PropLooks table;
    // The first call decides the folder; data_dir is ignored afterwards. If the file cannot be
    // read, an empty document still yields the built-in looks.
    std::call_once(once, [&]() {
        std::string err;
        std::string path = data_dir + "island/objects.json";
        std::optional<std::string> text = eng::read_file(path, &err);
        if (!text) {
            eng::log_error("PropLooks: cannot read " + path + ": " + err);
            table = from_json_text("{}", nullptr);
            return;
        }
        std::vector<std::string> problems;
        table = from_json_text(*text, &problems);
        for (auto& p : problems) eng::log_error(p);
    });
    return table;
}

const PropLooks& PropLooks::get() {
    Globals* g = Globals::get();
    return get(g ? g->services().data_dir : std::string("data/"));
}

PropLook PropLooks::look_for(const Item_Resource& r) const {
    PropLook look = r.is_plant() ? plant_ : r.is_structure() ? structure_ : item_;
    Globals* g = Globals::get();
    // Replaces the whole look chosen by kind, so it has to come before the per-id changes, which
    // would otherwise be lost.
    if ((g && g->OceanResource && g->OceanResource->id == r.id) || r.name == "Ocean") look = ocean_;
    for (auto& [id, text] : overrides_)
        if (id == r.id) read_look(json::parse(text), &look, "object " + std::to_string(id), nullptr);
    return look;
}
