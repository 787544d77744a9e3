/*
 * Draws the chosen keeper in layers from back to front: shadow, ring, coloured disc, bun, counter.
 * _process advances a clock unless paused, and _draw turns that clock into the breathing, so a
 * pause holds the pose and resuming goes on from it without a jump.
 */
#include "game/shop/shopkeeper_portrait.h"

#include <algorithm>
#include <cmath>

#include "engine/render/painter.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/catalog_art.h"

using namespace eng;

ShopkeeperPortrait::ShopkeeperPortrait(std::string name) : Control(std::move(name)) {
    set_mouse_filter(MouseFilter::IGNORE);
    set_process(true);
}

void ShopkeeperPortrait::set_buns(std::shared_ptr<Bun_Resource> keeper, std::shared_ptr<Bun_Resource> tutorial,
                                  std::shared_ptr<Bun_Resource> hat_seller) {
    buns_[SHOPKEEPER] = std::move(keeper);
    buns_[SHOPKEEPER_TUTORIAL] = std::move(tutorial);
    buns_[HAT_SELLER] = std::move(hat_seller);
}

void ShopkeeperPortrait::_process(double dt) {
    if (!paused_) time_ += dt;
}

void ShopkeeperPortrait::_draw(Painter& p) {
    float side = std::min(size().x, size().y);
    if (side <= 0) return;
    Vec2 c = size() * 0.5f;
    if (framed) {
        // Indexed by Keeper, so the order must match the enum and the slots of buns_.
        static const Color discs[3] = {Color::rgb8(255, 214, 196), Color::rgb8(206, 226, 248),
                                       Color::rgb8(222, 206, 240)};
        p.circle(c + Vec2{0, 5}, side * 0.5f, Color(0.35f, 0.2f, 0.1f, 0.2f));
        p.circle(c, side * 0.5f, Color::rgb8(236, 196, 150));
        p.circle(c, side * 0.5f - 5, discs[keeper_]);
    }
    if (const Bun_Resource* bun = buns_[keeper_].get()) {
        float breathe = float(std::sin(time_ * 2.2)) * 0.015f;
        float s = side * (framed ? 0.78f : 1.0f);
        // The top moves by the same amount as the height, so the bottom edge stays at c.y + 0.44
        // s. With s = 100 and breathe = 0.015 the box starts 57.5 above the centre and is 101.5
        // high, ending 44 below.
        Rect2 box(c.x - s * 0.5f, c.y - s * (0.56f + breathe), s, s * (1.0f + breathe));
        CatalogArt::draw_bun(p, *bun, BunPose::HAPPY, box, flip_h);
    }
    if (framed) {
        // The counter the keeper stands behind.
        Rect2 counter(c.x - side * 0.36f, c.y + side * 0.2f, side * 0.72f, side * 0.17f);
        p.rounded_rect(counter, side * 0.05f, Color::rgb8(178, 116, 78));
        p.rounded_rect(Rect2(counter.position, {counter.size.x, counter.size.y * 0.45f}), side * 0.05f,
                       Color::rgb8(214, 150, 104));
    }
}
