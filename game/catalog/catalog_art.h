#pragma once
// Draws catalogue pictures with the painter: a record's icon from its art layers (emoji with
// tint and scale, or shapes) and a bun's portraits as a rabbit in its own fur colours. Shop
// and inventory cells, popups and placed objects all draw through here. Boxes are in the
// painter's local coordinates; pictures keep their aspect and sit centred in the box.

#include "engine/core/math.h"
#include "engine/render/text.h"
#include "game/catalog/bun_art.h"
#include "game/catalog/item_art.h"

namespace eng {
class Painter;
}
class Item_Resource;
class Bun_Resource;

class CatalogArt {
public:
    static void draw_item(eng::Painter& p, const Item_Resource& item, const eng::Rect2& box, bool flip_h = false,
                          eng::Color modulate = eng::Color::white());
    static void draw_art(eng::Painter& p, const ItemArt& art, const eng::Rect2& box, bool flip_h = false,
                         eng::Color modulate = eng::Color::white());
    static void draw_bun(eng::Painter& p, const Bun_Resource& bun, BunPose pose, const eng::Rect2& box,
                         bool flip_h = false);
    // Nothing for an empty picture.
    static void draw_bun(eng::Painter& p, const BunPicture& picture, const eng::Rect2& box, bool flip_h = false);

    // The art's layers in the painter's current transform taken as the unit box.
    static void draw_layers(eng::Painter& p, const ItemArt& art);
    // The style every emoji picture is drawn in (one cached line each), to draw some ahead.
    static eng::TextStyle emoji_style();
    // One emoji fitted into `dest` (local units), keeping its shape, multiplied by `tint`.
    static void draw_emoji(eng::Painter& p, const std::string& emoji, const eng::Rect2& dest, eng::Color tint,
                           bool flip_h = false);
};
