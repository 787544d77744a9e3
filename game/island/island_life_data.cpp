/*
 * Turns three JSON texts into the island's looks for pickups, plants and lamps, keyed by item id
 * where they belong to one. from_json_texts does the reading without touching the disk or the log;
 * get feeds it the files, once per process, and logs what went wrong. A Reader travels through the
 * read functions with the file's label and the shared problem list, so a bad value adds a message
 * and the reading goes on. Lookups by id then fall back to a default entry.
 */
#include "game/island/island_life_data.h"

#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "game/state/globals.h"

namespace {

using nlohmann::json;

// The problem list belongs to the caller and may be null, in which case messages are dropped. The
// methods can be const because they write only through that pointer.
struct Reader {
    std::string file;
    std::vector<std::string>* problems;

    void problem(const std::string& what) const {
        if (problems) problems->push_back(file + ": " + what);
    }

    json parse(const std::string& text) const {
        // The last argument turns exceptions off: malformed text comes back as a discarded value
        // instead of throwing. A valid document that is a list or a bare number is refused too, so
        // callers can look up keys without checking the type again.
        json doc = json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            problem("not readable JSON");
            return json::object();
        }
        return doc;
    }

    // Writes the output only when both parts are numbers, so whatever default the caller had there
    // survives a bad value.
    bool vec2(const json& j, eng::Vec2* out, const std::string& what) const {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
            problem(what + " must be [x, y]");
            return false;
        }
        *out = {j[0].get<float>(), j[1].get<float>()};
        return true;
    }

    bool number(const json& j, float* out, const std::string& what) const {
        if (!j.is_number()) {
            problem(what + " must be a number");
            return false;
        }
        *out = j.get<float>();
        return true;
    }

    std::optional<int> id_of(const std::string& key) const {
        char* end = nullptr;
        long id = std::strtol(key.c_str(), &end, 10);
        // The whole key has to be used up: "12" gives 12, while "12a" stops at the a and is
        // refused. The empty key needs its own test, because strtol leaves end on the terminator
        // there as well.
        if (key.empty() || !end || *end != 0) {
            problem("\"" + key + "\" is not an item id");
            return std::nullopt;
        }
        return int(id);
    }

    void arts(const json& doc, const char* key, std::size_t count, std::vector<ItemArt>* out) const {
        // The count must match exactly; a list of the wrong length adds no pictures at all. With
        // the right length each entry is appended even if it had problems, so a picture's index
        // still matches its place in the file.
        if (!doc.contains(key) || !doc[key].is_array() || doc[key].size() != count) {
            problem(std::string("\"") + key + "\" must be a list of " + std::to_string(count) + " pictures");
            return;
        }
        for (const json& a : doc[key]) {
            std::vector<std::string> art_problems;
            out->push_back(ItemArt::from_json(a, &art_problems));
            for (auto& p : art_problems) problem(std::string(key) + ": " + p);
        }
    }
};

void read_collectables(const Reader& r, const json& doc, CollectableLooks* c) {
    if (doc.contains("size")) r.number(doc["size"], &c->size, "\"size\"");
    if (doc.contains("touch")) {
        const json& t = doc["touch"];
        if (t.is_array() && t.size() == 4 && t[0].is_number() && t[1].is_number() && t[2].is_number() &&
            t[3].is_number())
            c->touch = eng::Rect2(t[0].get<float>(), t[1].get<float>(), t[2].get<float>(), t[3].get<float>());
        else
            r.problem("\"touch\" must be [x, y, w, h]");
    }
    if (doc.contains("footprint")) {
        // A footprint in the file replaces the built-in cell rather than adding to it. Reading
        // stops at the first bad cell and keeps those before it: [[0,0],[1,"a"],[2,0]] leaves only
        // (0,0) and one problem.
        c->footprint.clear();
        for (const json& cell : doc["footprint"]) {
            if (!cell.is_array() || cell.size() != 2 || !cell[0].is_number_integer() || !cell[1].is_number_integer()) {
                r.problem("\"footprint\" must be a list of [x, y] cells");
                break;
            }
            c->footprint.push_back({cell[0].get<int>(), cell[1].get<int>()});
        }
    }
    r.arts(doc, "carrot", 3, &c->carrot);
    r.arts(doc, "gold", 3, &c->gold);
    r.arts(doc, "shell", 2, &c->shell);
    if (doc.contains("shell_spots") && doc["shell_spots"].is_array())
        for (const json& s : doc["shell_spots"]) {
            // A bad spot is skipped on its own and the ones after it are still read, unlike the
            // footprint above.
            eng::Vec2 v;
            if (r.vec2(s, &v, "a shell spot")) c->shell_spots.push_back(v);
        }
}

PlantLife read_plant(const Reader& r, const json& j, const std::string& where) {
    PlantLife p;
    if (!j.is_object()) {
        r.problem(where + " must be an object");
        return p;
    }
    // Walks the keys that are there instead of asking for the expected ones, so a misspelt key is
    // reported as unknown rather than silently ignored.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        // Accepted without being stored, so an entry can carry a readable label.
        if (k == "name") continue;
        if (k == "sway" || k == "grow") {
            if (!v.is_boolean()) {
                r.problem(where + ": \"" + k + "\" must be true or false");
                continue;
            }
            (k == "sway" ? p.sway : p.grow) = v.get<bool>();
        } else if (k == "leaves") {
            if (!v.is_object() || !v.contains("emoji") || !v["emoji"].is_string()) {
                r.problem(where + ": \"leaves\" needs an \"emoji\"");
                continue;
            }
            // Set before the two offsets are read: a bad "at" or "crown" costs only that offset,
            // and the leaves keep the default one.
            p.leaf_emoji = v["emoji"].get<std::string>();
            if (v.contains("at")) r.vec2(v["at"], &p.leaves_at, where + ": leaves \"at\"");
            if (v.contains("crown")) r.vec2(v["crown"], &p.crown, where + ": leaves \"crown\"");
        } else if (k == "carrot_spots") {
            if (!v.is_array()) {
                r.problem(where + ": \"carrot_spots\" must be a list of [x, y]");
                continue;
            }
            for (const json& s : v) {
                eng::Vec2 spot;
                if (r.vec2(s, &spot, where + ": a carrot spot")) p.carrot_spots.push_back(spot);
            }
        } else {
            r.problem(where + ": unknown key \"" + k + "\"");
        }
    }
    return p;
}

LampLook read_lamp(const Reader& r, const json& j, const std::string& where, const LampLook& base) {
    // Starts as a copy of base, so an entry overrides only what it names. With a base radius of
    // 150, an entry holding just a color keeps 150.
    LampLook l = base;
    if (!j.is_object()) {
        r.problem(where + " must be an object");
        return l;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        if (k == "name") continue;
        if (k == "kind") {
            // A kind that is not a string becomes the empty string, matches no name and ends in
            // the error branch, where dump shows the raw value.
            std::string kind = v.is_string() ? v.get<std::string>() : std::string();
            if (kind == "lamp") l.kind = LampLook::Kind::LAMP;
            else if (kind == "night_light") l.kind = LampLook::Kind::NIGHT_LIGHT;
            else if (kind == "moon_jellyfish") l.kind = LampLook::Kind::MOON_JELLYFISH;
            else if (kind == "boba_shop") l.kind = LampLook::Kind::BOBA_SHOP;
            else r.problem(where + ": unknown lamp kind \"" + (v.is_string() ? kind : v.dump()) + "\"");
        } else if (k == "at") {
            // Read into a local first, so a bad value leaves the optional as base had it, possibly
            // unset. night_energy and color below work the same way.
            eng::Vec2 at;
            if (r.vec2(v, &at, where + ": \"at\"")) l.at = at;
        } else if (k == "radius") {
            r.number(v, &l.radius, where + ": \"radius\"");
        } else if (k == "night_energy") {
            float e = 0;
            if (r.number(v, &e, where + ": \"night_energy\"")) l.night_energy = e;
        } else if (k == "color") {
            eng::Color c;
            if (v.is_string() && parse_html_color(v.get<std::string>(), &c))
                l.color = c;
            else
                r.problem(where + ": \"color\" must be \"#rrggbb\"");
        } else {
            r.problem(where + ": unknown key \"" + k + "\"");
        }
    }
    return l;
}

std::string read_or_empty(const std::string& path) {
    std::string err;
    std::optional<std::string> text = eng::read_file(path, &err);
    if (!text) {
        eng::log_error("IslandLifeData: cannot read " + path + ": " + err);
        // An empty object parses cleanly, so the log does not also get a "not readable JSON" for
        // the same file. For the collectables the three picture lists are still reported as
        // missing.
        return "{}";
    }
    return *text;
}

}  // namespace

IslandLifeData IslandLifeData::from_json_texts(const std::string& collectables, const std::string& plants,
                                               const std::string& lamps, std::vector<std::string>* problems) {
    IslandLifeData d;
    {
        Reader r{"collectables.json", problems};
        read_collectables(r, r.parse(collectables), &d.collectables);
    }
    {
        Reader r{"plants.json", problems};
        json doc = r.parse(plants);
        // Keys that differ as text can name the same id. The library sorts object keys, so "07"
        // comes before "7" and the entry under "7" is the one kept.
        if (doc.contains("plants") && doc["plants"].is_object())
            for (auto it = doc["plants"].begin(); it != doc["plants"].end(); ++it)
                if (auto id = r.id_of(it.key())) d.plants_[*id] = read_plant(r, it.value(), "plant " + it.key());
    }
    {
        Reader r{"lamps.json", problems};
        json doc = r.parse(lamps);
        // Has to come before the loop, since each lamp starts from a copy of default_lamp_.
        if (doc.contains("default")) d.default_lamp_ = read_lamp(r, doc["default"], "default", LampLook{});
        if (doc.contains("lamps") && doc["lamps"].is_object())
            for (auto it = doc["lamps"].begin(); it != doc["lamps"].end(); ++it)
                if (auto id = r.id_of(it.key()))
                    d.lamps_[*id] = read_lamp(r, it.value(), "lamp " + it.key(), d.default_lamp_);
    }
    return d;
}

const IslandLifeData& IslandLifeData::get(const std::string& data_dir) {
    static std::once_flag once;
    static IslandLifeData table;
    // Only the first call's data_dir counts; later calls get the same table whatever they pass.
    // Threads arriving during the first read wait for it to finish. The directory is joined as
    // plain text, so it must end with a slash.
    std::call_once(once, [&]() {
        std::vector<std::string> problems;
        table = from_json_texts(read_or_empty(data_dir + "island/collectables.json"),
                                read_or_empty(data_dir + "island/plants.json"),
                                read_or_empty(data_dir + "island/lamps.json"), &problems);
        for (auto& p : problems) eng::log_error(p);
    });
    return table;
}

const IslandLifeData& IslandLifeData::get() {
    Globals* g = Globals::get();
    return get(g ? g->services().data_dir : std::string("data/"));
}

// The reference points into this object and lives no longer than it does. Unknown ids get the
// struct's built-in values, as plants.json has no default entry that is read.
const PlantLife& IslandLifeData::plant(int item_id) const {
    auto it = plants_.find(item_id);
    return it == plants_.end() ? default_plant_ : it->second;
}

// Unknown ids get the lamp read from "default" in the file, or the built-in one if there was none.
LampLook IslandLifeData::lamp(int item_id) const {
    auto it = lamps_.find(item_id);
    return it == lamps_.end() ? default_lamp_ : it->second;
}
