/*
 * Turns the island's JSON text into an IslandData, starting from the struct's defaults and
 * overwriting only what the text supplies in a usable form. Reading a file ends in the text
 * parser, and the shared instance is filled through that same path. Problems are collected as
 * texts in a list the caller may leave null, and parsing goes on past most of them, so one bad
 * entry doesn't cost the rest.
 */
#include "game/island/island_data.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/files.h"

namespace {
using nlohmann::json;

// Writes *out only once the whole pair has been checked, so on false the caller's default is still
// intact.
bool vec2_of(const json& j, eng::Vec2* out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    *out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}
}  // namespace

IslandData IslandData::from_json_text(const std::string& text, std::vector<std::string>* problems) {
    IslandData d;
    auto problem = [problems](const std::string& what) {
        if (problems) problems->push_back("island.json: " + what);
    };
    // The false turns off parse exceptions: broken text comes back as a discarded value, which the
    // next test catches.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problem("not readable JSON");
        return d;
    }
    // A missing key keeps the default silently; only a present but malformed one is reported.
    if (doc.contains("cell_size") && !vec2_of(doc["cell_size"], &d.cell_size)) problem("\"cell_size\" must be [w, h]");
    auto four = [&](const char* key, float* l, float* r, float* t, float* b) {
        if (!doc.contains(key)) return;
        const json& v = doc[key];
        if (!v.is_object()) return problem(std::string("\"") + key + "\" must be an object");
        // Each edge is set on its own, so a bad "left" keeps its default while the other three
        // still apply.
        auto num = [&](const char* k, float* out) {
            if (v.contains(k) && v[k].is_number()) *out = v[k].get<float>();
            else problem(std::string("\"") + key + "\" needs a number \"" + k + "\"");
        };
        num("left", l);
        num("right", r);
        num("top", t);
        num("bottom", b);
    };
    four("bounds", &d.bounds.left, &d.bounds.right, &d.bounds.top, &d.bounds.bottom);
    four("view_limits", &d.view_limits.left, &d.view_limits.right, &d.view_limits.top, &d.view_limits.bottom);
    if (doc.contains("coast") && doc["coast"].is_array()) {
        for (const json& p : doc["coast"]) {
            eng::Vec2 v;
            if (vec2_of(p, &v)) d.coast.push_back(v);
            else problem("\"coast\" must hold [x, y] points");
        }
    }
    // Counts the points accepted, so an absent coast is reported here too. IslandGround::add_land
    // draws no land from fewer than three.
    if (d.coast.size() < 3) problem("\"coast\" needs at least three points");
    if (doc.contains("sand_width") && doc["sand_width"].is_number()) d.sand_width = doc["sand_width"].get<float>();
    if (doc.contains("shallows_width") && doc["shallows_width"].is_number())
        d.shallows_width = doc["shallows_width"].get<float>();
    if (doc.contains("pond") && doc["pond"].is_object()) {
        const json& p = doc["pond"];
        if (!p.contains("center") || !vec2_of(p["center"], &d.pond_center)) problem("\"pond\" needs \"center\"");
        if (!p.contains("radii") || !vec2_of(p["radii"], &d.pond_radii)) problem("\"pond\" needs \"radii\"");
    }
    if (doc.contains("grid") && doc["grid"].is_object()) {
        const json& g = doc["grid"];
        int x0 = 0, y0 = 0;
        if (g.contains("first_cell") && g["first_cell"].is_array() && g["first_cell"].size() == 2) {
            x0 = g["first_cell"][0].get<int>();
            y0 = g["first_cell"][1].get<int>();
        } else {
            problem("\"grid\" needs \"first_cell\": [x, y]");
        }
        int y = y0;
        if (g.contains("rows") && g["rows"].is_array()) {
            for (const json& row : g["rows"]) {
                if (!row.is_string()) {
                    problem("grid rows must be texts");
                    break;
                }
                const std::string s = row.get<std::string>();
                for (size_t i = 0; i < s.size(); ++i) {
                    // The column comes from the character's index: with first_cell [-3, 2], the
                    // second row ".#" gives free cell (-3, 3) and painted cell (-2, 3). An unknown
                    // character is reported but still takes up its column.
                    eng::Cell c{x0 + int(i), y};
                    if (s[i] == '#') d.painted_cells.push_back(c);
                    else if (s[i] == '.') d.free_cells.push_back(c);
                    else problem("grid row " + std::to_string(y - y0) + ": '" + std::string(1, s[i]) + "' is neither '#' nor '.'");
                }
                ++y;
            }
        } else {
            problem("\"grid\" needs \"rows\"");
        }
    }
    return d;
}

IslandData IslandData::load(const std::string& data_dir, std::vector<std::string>* problems) {
    std::string err;
    auto text = eng::read_file(data_dir + "island/island.json", &err);
    if (!text) {
        if (problems) problems->push_back("island.json: cannot read: " + err);
        // An empty object yields the defaults; the null list keeps the missing coast from being
        // reported on top of the read error.
        return from_json_text("{}", nullptr);
    }
    return from_json_text(*text, problems);
}

const IslandData& IslandData::shared(const std::string& data_dir) {
    static std::once_flag once;
    static IslandData data;
    // Concurrent first callers wait here until the data is filled. The first call's data_dir
    // decides what is loaded; later calls get the same object.
    std::call_once(once, [&]() {
        std::vector<std::string> problems;
        data = load(data_dir, &problems);
        for (auto& p : problems) eng::log_error(p);
    });
    return data;
}
