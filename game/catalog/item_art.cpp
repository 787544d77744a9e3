/*
 * Turns the JSON of an item's look into drawable layers and collects what it can't read as text
 * lines instead of stopping at the first one. ItemArt::from_json checks the outer form, then hands
 * each layer to LayerReader::layer, which picks the emoji or the shape reader and appends the
 * layer only if that reader returns true. The single-value helpers write to their target only on
 * success, so a bad optional value leaves the ArtLayer default in place.
 */
#include "game/catalog/item_art.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// A bare number fills both axes, so 0.5 reads as (0.5, 0.5). `out` stays untouched on failure,
// which lets callers set a default first.
bool read_vec2(const json& j, eng::Vec2* out) {
    if (j.is_number()) {
        float v = j.get<float>();
        *out = {v, v};
        return true;
    }
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    *out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

struct LayerReader {
    // May be null: problems are then dropped and reading goes on the same way.
    std::vector<std::string>* problems;
    std::string where;

    void problem(const std::string& what) {
        if (problems) problems->push_back(where + ": " + what);
    }

    // `j` must be an object, since key() works on object iterators only. An unknown key is
    // reported but does not reject the layer.
    void unknown_keys(const json& j, std::initializer_list<const char*> known) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = false;
            for (const char* k : known) ok = ok || it.key() == k;
            if (!ok) problem("unknown key \"" + it.key() + "\"");
        }
    }

    void color(const json& j, const char* key, eng::Color* out) {
        if (!j.contains(key)) return;
        const json& v = j[key];
        if (!v.is_string() || !parse_html_color(v.get<std::string>(), out))
            problem(std::string("\"") + key + "\" must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
    }

    void vec2(const json& j, const char* key, eng::Vec2* out, bool required) {
        if (!j.contains(key)) {
            if (required) problem(std::string("missing \"") + key + "\"");
            return;
        }
        if (!read_vec2(j[key], out)) problem(std::string("\"") + key + "\" must be [x, y]");
    }

    void number(const json& j, const char* key, float* out) {
        if (!j.contains(key)) return;
        if (!j[key].is_number())
            problem(std::string("\"") + key + "\" must be a number");
        else
            *out = j[key].get<float>();
    }

    // Stops at the first bad entry but leaves the points before it in `out`; the count check is
    // then skipped, so one bad entry yields one line.
    void points(const json& j, std::size_t min_count, std::vector<eng::Vec2>* out) {
        if (!j.contains("points") || !j["points"].is_array()) {
            problem("missing \"points\"");
            return;
        }
        for (const json& p : j["points"]) {
            eng::Vec2 v;
            if (!read_vec2(p, &v)) {
                problem("\"points\" must hold [x, y] pairs");
                return;
            }
            out->push_back(v);
        }
        if (out->size() < min_count) problem("\"points\" needs at least " + std::to_string(min_count) + " points");
    }

    // The "emoji" key must exist, as layer() has checked, because operator[] on a const json needs
    // a present key. Only an unusable emoji text rejects the layer; problems in the other keys are
    // reported and the layer is still kept.
    bool emoji_layer(const json& j, ArtLayer* l) {
        unknown_keys(j, {"emoji", "tint", "scale", "offset", "rotation", "flip"});
        if (!j["emoji"].is_string() || j["emoji"].get<std::string>().empty()) {
            problem("\"emoji\" must be a non-empty text");
            return false;
        }
        l->kind = ArtLayer::Kind::EMOJI;
        l->emoji = j["emoji"].get<std::string>();
        color(j, "tint", &l->color);
        vec2(j, "scale", &l->size, false);
        vec2(j, "offset", &l->offset, false);
        number(j, "rotation", &l->rotation);
        if (j.contains("flip")) {
            if (j["flip"].is_boolean())
                l->flip_h = j["flip"].get<bool>();
            else
                problem("\"flip\" must be true or false");
        }
        if (l->size.x <= 0 || l->size.y <= 0) problem("\"scale\" must be above 0");
        return true;
    }

    bool shape_layer(const json& j, ArtLayer* l) {
        if (!j["shape"].is_string()) {
            problem("\"shape\" must be a text");
            return false;
        }
        std::string shape = j["shape"].get<std::string>();
        color(j, "color", &l->color);
        if (shape == "rect" || shape == "rounded_rect") {
            unknown_keys(j, {"shape", "color", "rect", "radius"});
            l->kind = shape == "rect" ? ArtLayer::Kind::RECT : ArtLayer::Kind::ROUNDED_RECT;
            // A missing "rect" becomes null here, so it fails the array test and gets the same
            // message as a malformed one.
            const json& r = j.value("rect", json());
            if (!r.is_array() || r.size() != 4 || !r[0].is_number() || !r[1].is_number() || !r[2].is_number() ||
                !r[3].is_number()) {
                problem("\"rect\" must be [x, y, width, height]");
                return false;
            }
            l->offset = {r[0].get<float>(), r[1].get<float>()};
            l->size = {r[2].get<float>(), r[3].get<float>()};
            number(j, "radius", &l->radius);
        } else if (shape == "ellipse") {
            unknown_keys(j, {"shape", "color", "center", "radii"});
            l->kind = ArtLayer::Kind::ELLIPSE;
            vec2(j, "center", &l->offset, true);
            vec2(j, "radii", &l->size, true);
        } else if (shape == "polygon") {
            unknown_keys(j, {"shape", "color", "points"});
            l->kind = ArtLayer::Kind::POLYGON;
            points(j, 3, &l->points);
        } else if (shape == "line") {
            unknown_keys(j, {"shape", "color", "points", "width"});
            l->kind = ArtLayer::Kind::LINE;
            points(j, 2, &l->points);
            // Set before number(), which leaves it alone when "width" is missing or not a number;
            // the line would otherwise get the default radius of 0.
            l->radius = 0.02f;
            number(j, "width", &l->radius);
        } else {
            problem("unknown shape \"" + shape + "\"");
            return false;
        }
        return true;
    }

    void layer(const json& j, ItemArt* art) {
        if (!j.is_object()) {
            problem("a layer must be an object");
            return;
        }
        ArtLayer l;
        bool ok = false;
        // "emoji" wins when both keys are present, and "shape" is then reported as an unknown key.
        if (j.contains("emoji"))
            ok = emoji_layer(j, &l);
        else if (j.contains("shape"))
            ok = shape_layer(j, &l);
        else
            problem("a layer needs \"emoji\" or \"shape\"");
        if (ok) art->layers.push_back(std::move(l));
    }
};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool parse_html_color(const std::string& text, eng::Color* out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Alpha starts at 255, so the short form is opaque: "#ff8000" gives 255, 128, 0, 255.
    int v[4] = {0, 0, 0, 255};
    // `i` takes 0, 2, 4 for seven characters and also 6 for nine. Both lengths are odd, so text[i
    // + 2] is in range whenever text[i + 1] is.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = hex_digit(text[i + 1]), lo = hex_digit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        v[i / 2] = hi * 16 + lo;
    }
    *out = eng::Color::rgb8(v[0], v[1], v[2], v[3]);
    return true;
}

// Repeats are kept: two layers with the same emoji give two entries.
std::vector<std::string> ItemArt::emojis() const {
    std::vector<std::string> out;
    for (auto& l : layers)
        if (l.kind == ArtLayer::Kind::EMOJI) out.push_back(l.emoji);
    return out;
}

ItemArt ItemArt::from_json(const nlohmann::json& j, std::vector<std::string>* problems) {
    ItemArt art;
    LayerReader r{problems, "art"};
    if (!j.is_object()) {
        r.problem("must be an object");
        return art;
    }
    // The presence of "layers" decides the form, and a key such as "tint" beside it is reported as
    // unknown. Without it the whole object is read as one layer, which may also be a shape.
    if (j.contains("layers")) {
        r.unknown_keys(j, {"layers"});
        if (!j["layers"].is_array() || j["layers"].empty()) {
            r.problem("\"layers\" must be a non-empty list");
            return art;
        }
        for (const auto& l : j["layers"]) r.layer(l, &art);
    } else {
        r.layer(j, &art);
    }
    return art;
}
