/*
 * Draws the shine first and the picture over it, through the owner's outline material, in a box
 * whose bottom centre is the node's origin. Without art or an owner it draws nothing.
 */
#include "game/island/collectable_sprite.h"

#include "engine/render/painter.h"
#include "game/catalog/catalog_art.h"
#include "game/island/prop.h"
#include "game/island/prop_sprite.h"

void CollectableSprite::_draw(eng::Painter& p) {
    if (!art_ || !owner_) return;
    const eng::Rect2 box(-size_ * 0.5f, -size_, size_, size_);
    if (shine_) p.ellipse({0, -size_ * 0.5f}, {size_ * 0.5f, size_ * 0.46f}, eng::Color(1.0f, 0.93f, 0.55f, 0.22f));
    draw_outlined(owner_->material, box,
                  [&](const eng::Rect2& b, eng::Color modulate) { CatalogArt::draw_art(p, *art_, b, false, modulate); });
}
