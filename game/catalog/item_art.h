#pragma once
// How the game draws a catalogue record: layers in a unit box (x and y from -0.5 to 0.5, y
// pointing down), painted back to front. A layer is an emoji from the colour emoji font with a
// tint, scale and offset, or a filled shape. The same description serves shop and inventory
// cells, reward popups and placed objects (CatalogArt draws it).

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

struct ArtLayer {
    enum class Kind { EMOJI, RECT, ROUNDED_RECT, ELLIPSE, POLYGON, LINE };
    Kind kind = Kind::EMOJI;
    std::string emoji;
    // Emoji: a multiplicative tint. Shapes: the fill colour.
    eng::Color color = eng::Color::white();
    // Emoji and ellipse: the centre. Rects: the top-left corner.
    eng::Vec2 offset;
    // Emoji: width and height relative to the box. Rects: the size. Ellipse: the radii.
    eng::Vec2 size{1, 1};
    // Rounded rect: the corner radius. Line: the width.
    float radius = 0;
    // Degrees, clockwise, about the layer's centre (emoji only).
    float rotation = 0;
    bool flip_h = false;
    // Polygon corners; a line's two ends.
    std::vector<eng::Vec2> points;
};

class ItemArt {
public:
    std::vector<ArtLayer> layers;

    bool empty() const { return layers.empty(); }
    // The emoji of every emoji layer, in order (for checks and contact sheets).
    std::vector<std::string> emojis() const;

    // Reads either a single emoji {"emoji", "tint", "scale", "offset", "rotation", "flip"} or
    // {"layers": [...]} whose elements are such emoji objects or shapes {"shape": "rect" |
    // "rounded_rect" | "ellipse" | "polygon" | "line", ...}. Every problem is appended as one
    // line starting with "art"; what can be read is kept.
    static ItemArt from_json(const nlohmann::json& j, std::vector<std::string>* problems);
};

// Reads "#rrggbb" or "#rrggbbaa"; false for anything else.
bool parse_html_color(const std::string& text, eng::Color* out);
