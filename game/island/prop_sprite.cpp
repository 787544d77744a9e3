#include "game/island/prop_sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/render/painter.h"
#include "game/catalog/catalog_art.h"
#include "game/catalog/item_resource.h"
#include "game/island/prop.h"

void PropSprite::_draw(eng::Painter& p) {
    if (!owner_ || !owner_->resource) return;
    const eng::Vec2 size = owner_->get_sprite_size();
    // The picture stands on the object's feet.
    const float side = std::min(size.x, size.y);
    const eng::Rect2 box(-side * 0.5f, -side, side, side);
    // Off the window (most of a full island is): the picture's layers are not even looked at.
    if (p.culled(box, side * 0.25f + float(owner_->material.line_thickness))) return;
    // A soft shadow under the feet grounds the object on the grass.
    p.ellipse({0, -side * 0.07f}, {side * 0.34f, side * 0.085f}, eng::Color(0.12f, 0.2f, 0.1f, 0.18f));
    const Item_Resource& record = *owner_->resource;
    draw_outlined(owner_->material, box, [&](const eng::Rect2& b, eng::Color modulate) {
        CatalogArt::draw_item(p, record, b, false, modulate);
    });
}

void draw_outlined(const OutlineMaterial& m, const eng::Rect2& box,
                   const std::function<void(const eng::Rect2&, eng::Color)>& draw) {
    if (m.outline_shader && m.enabled) {
        // Brightened copies around the picture draw it as a white rim.
        const float t = float(m.line_thickness);
        const eng::Color rim(8, 8, 8, 0.95f);
        for (int i = 0; i < 8; ++i) {
            float a = eng::PI * 0.25f * float(i);
            eng::Rect2 b = box;
            b.position += eng::Vec2{std::cos(a), std::sin(a)} * t;
            draw(b, rim);
        }
    }
    draw(box, eng::Color::white());
}

void PopSprite::_draw(eng::Painter& p) {
    // At rest its scale is 0 (every object has one): each puff would be an empty box.
    const eng::Transform2D& t = p.transform();
    if (t.x == eng::Vec2{} && t.y == eng::Vec2{}) return;
    const eng::Color puff(1, 1, 1, 0.85f);
    p.circle({0, 0}, radius * 0.55f, puff);
    for (int i = 0; i < 6; ++i) {
        float a = eng::PI / 3 * float(i);
        p.circle(eng::Vec2{std::cos(a), std::sin(a)} * radius * 0.6f, radius * 0.32f, puff);
    }
}
