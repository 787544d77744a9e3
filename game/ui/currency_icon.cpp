/*
 * Draws a carrot centred in the largest square that fits the control. The plain carrot goes
 * straight through draw_emoji; the gold and the grey one start from a greyscale copy of the
 * emoji's picture and differ in the tint laid over it. That copy is kept between draws and rebuilt
 * only when the source texture's id changes.
 */
#include "game/ui/currency_icon.h"

#include <algorithm>

#include "engine/render/painter.h"
#include "engine/render/text.h"
#include "game/catalog/catalog_art.h"

using namespace eng;

namespace {
constexpr const char* CARROT = "\xF0\x9F\xA5\x95";
constexpr const char* SPARKLE = "\xE2\x9C\xA8";
constexpr int RENDER_SIZE = 96;
}  // namespace

CurrencyIcon::CurrencyIcon(std::string name, CarrotType type) : Control(std::move(name)), type_(type) {
    set_mouse_filter(MouseFilter::IGNORE);
}

const TexturePtr& CurrencyIcon::grey_carrot(Painter& p, const TexturePtr& carrot) {
    if (!grey_ || grey_source_ != carrot->id()) {
        grey_ = p.renderer().create_texture(carrot->image().greyscale(1.0f));
        grey_source_ = carrot->id();
    }
    return grey_;
}

void CurrencyIcon::_draw(Painter& p) {
    float side = std::min(size().x, size().y);
    if (side <= 0) return;
    Rect2 box((size() - Vec2{side, side}) * 0.5f, {side, side});
    bool gold = type_ == CarrotType::GOLD_CARROT;
    if (!gold && !greyed_) {
        CatalogArt::draw_emoji(p, CARROT, box, Color::white());
        return;
    }
    TextStyle st;
    st.size = RENDER_SIZE;
    TextLine line = p.fonts().render_line(CARROT, st);
    const TexturePtr& tex = line.colored ? line.colored : line.texture;
    // Without pixels there is nothing to turn grey, so the plain carrot is drawn instead.
    if (!tex || tex->image().empty()) {
        CatalogArt::draw_emoji(p, CARROT, box, Color::white());
        return;
    }
    const TexturePtr& grey = grey_carrot(p, tex);
    float longest = std::max(line.picture_size.x, line.picture_size.y);
    // Keeps the picture's proportions: 96 by 48 in a box of 40 becomes 40 by 20.
    Vec2 s = box.size * (line.picture_size / longest);
    Rect2 dest(box.center() - s * 0.5f, s);
    // Gold: the grey picture lifted into warm yellows; grey: a muted one.
    Color tint = greyed_ ? Color(0.78f, 0.76f, 0.74f, 0.8f) : Color(1.75f, 1.38f, 0.42f, 1.0f);
    p.texture_rect(*grey, dest, nullptr, false, false, tint);
    // The glint sits at the top right: with a side of 40 it is 18 px square, 22 px from the box's
    // left edge and 2 px above its top.
    if (gold && !greyed_) CatalogArt::draw_emoji(p, SPARKLE, Rect2(box.position + Vec2{side * 0.55f, -side * 0.05f}, {side * 0.45f, side * 0.45f}), Color::white());
}
