/*
 * Draws the tab's raised button face and centres its emoji on the part above the lower edge.
 */
#include "game/shop/shop_tab_button.h"

#include "game/catalog/catalog_art.h"
#include "game/ui/button_face.h"

using namespace eng;

ShopTabButton::ShopTabButton(std::string name, Color face_color, std::string emoji)
    : SubMenuButton(std::move(name)), face(face_color), emoji_(std::move(emoji)) {}

void ShopTabButton::_draw_picture(Painter& p) {
    constexpr float depth = 6;
    draw_button_face(p, Rect2({0, 0}, size()), face, 20, depth);
    // At 76 x 76 the upper part is 70 high, so the emoji's side is 43.4 and its corner (16.3,
    // 13.3).
    float side = (size().y - depth) * 0.62f;
    Vec2 at{(size().x - side) * 0.5f, (size().y - depth - side) * 0.5f};
    CatalogArt::draw_emoji(p, emoji_, Rect2(at, {side, side}), Color::white());
}
