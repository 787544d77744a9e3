/*
 * Draws catalogue pictures by mapping a unit box onto the target box and then painting in unit
 * coordinates. The public calls save the painter's state, set that mapping and pass on to
 * draw_layers for items or to RabbitPainter for buns; the state comes back when the call's scope
 * ends. Emoji layers go through the font's rendered line, which is scaled as a texture.
 */
#include "game/catalog/catalog_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/painter.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/item_resource.h"
#include "game/catalog/rabbit_painter.h"

namespace {

using eng::Color;
using eng::Painter;
using eng::Rect2;
using eng::Transform2D;
using eng::Vec2;

// Emoji are rendered once at this size and scaled; one cached line per emoji.
constexpr int EMOJI_RENDER_SIZE = 96;

// Restores the painter's transform and modulate when a drawing step ends.
struct PainterState {
    Painter& p;
    Transform2D transform;
    Color modulate;
    // Copies the state on construction, so the object has to be created before the first change to
    // the painter.
    explicit PainterState(Painter& painter) : p(painter), transform(painter.transform()), modulate(painter.modulate()) {}
    ~PainterState() {
        p.set_transform(transform);
        p.set_modulate(modulate);
    }
};

// The transform that maps the unit box (-0.5..0.5 on both axes) onto the square that fits in
// `box`, centred.
Transform2D unit_box(const Transform2D& base, const Rect2& box, bool flip_h) {
    // A box of 200 x 100 gives a side of 100 with 50 left free on either side. Flipping is a
    // negative x scale around the centre.
    float side = std::min(box.size.x, box.size.y);
    Vec2 c = box.center();
    return base * Transform2D::make(c, 0, {flip_h ? -side : side, side});
}

// Rotates around a given point. The rightmost factor acts first: the centre moves to the origin,
// the turn is applied, then the centre moves back.
Transform2D about(const Transform2D& base, Vec2 centre, float degrees) {
    return base * Transform2D::translation(centre) * Transform2D::make({}, eng::deg_to_rad(degrees), {1, 1}) *
           Transform2D::translation(-centre);
}

}  // namespace

void CatalogArt::draw_layers(Painter& p, const ItemArt& art) {
    const Transform2D base = p.transform();
    for (const ArtLayer& l : art.layers) {
        switch (l.kind) {
            case ArtLayer::Kind::EMOJI: {
                p.set_transform(l.rotation != 0 ? about(base, l.offset, l.rotation) : base);
                // An emoji's offset is its centre, so half the size is taken off to get the
                // corner. The rectangles below use the offset as the corner itself.
                CatalogArt::draw_emoji(p, l.emoji, Rect2(l.offset - l.size * 0.5f, l.size), l.color, l.flip_h);
                // The turn belongs to this layer alone; without the reset, the shapes after it
                // would be rotated too.
                p.set_transform(base);
                break;
            }
            case ArtLayer::Kind::RECT: p.rect(Rect2(l.offset, l.size), l.color); break;
            case ArtLayer::Kind::ROUNDED_RECT: p.rounded_rect(Rect2(l.offset, l.size), l.radius, l.color); break;
            case ArtLayer::Kind::ELLIPSE: p.ellipse(l.offset, l.size, l.color); break;
            case ArtLayer::Kind::POLYGON: p.polygon(l.points, l.color); break;
            case ArtLayer::Kind::LINE:
                // Joins neighbouring points, so a layer with fewer than two points draws nothing.
                for (std::size_t i = 1; i < l.points.size(); ++i) p.line(l.points[i - 1], l.points[i], l.color, l.radius);
                break;
        }
    }
}

eng::TextStyle CatalogArt::emoji_style() {
    eng::TextStyle st;
    st.size = EMOJI_RENDER_SIZE;
    return st;
}

void CatalogArt::draw_emoji(Painter& p, const std::string& emoji, const Rect2& dest, Color tint, bool flip_h) {
    eng::TextLine line = p.fonts().render_line(emoji, emoji_style());
    const eng::TexturePtr& tex = line.colored ? line.colored : line.texture;
    // Also keeps the division by the longer side below from dividing by zero.
    if (!tex || line.picture_size.x <= 0 || line.picture_size.y <= 0) return;
    // The square `dest` holds the picture's longer side; the shorter keeps its proportion.
    float longest = std::max(line.picture_size.x, line.picture_size.y);
    // A picture of 96 x 48 drawn into a 1 x 1 square comes out as 1 x 0.5.
    Vec2 size = dest.size * (line.picture_size / longest);
    p.texture_rect(*tex, Rect2(dest.center() - size * 0.5f, size), nullptr, flip_h, false, tint);
}

void CatalogArt::draw_art(Painter& p, const ItemArt& art, const Rect2& box, bool flip_h, Color modulate) {
    PainterState keep(p);
    // Multiplied into the current modulate instead of replacing it, so a tint or fade set by the
    // caller still applies.
    p.set_modulate(keep.modulate * modulate);
    p.set_transform(unit_box(keep.transform, box, flip_h));
    draw_layers(p, art);
}

void CatalogArt::draw_item(Painter& p, const Item_Resource& item, const Rect2& box, bool flip_h, Color modulate) {
    draw_art(p, item.art, box, flip_h, modulate);
}

void CatalogArt::draw_bun(Painter& p, const Bun_Resource& bun, BunPose pose, const Rect2& box, bool flip_h) {
    PainterState keep(p);
    p.set_transform(unit_box(keep.transform, box, flip_h));
    RabbitPainter(p, bun.art, bun.is_lop).portrait(pose);
}

void CatalogArt::draw_bun(Painter& p, const BunPicture& picture, const Rect2& box, bool flip_h) {
    if (picture) draw_bun(p, *picture.bun, picture.pose, box, flip_h);
}
