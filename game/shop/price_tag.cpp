/*
 * Shows an amount and its currency on a pill whose width follows the text. set_price and
 * set_greyed hold the state, and the minimum size, layout and drawing all derive from it and from
 * the label's font size. The same icon_side() feeds measuring and placing, so the two cannot drift
 * apart.
 */
#include "game/shop/price_tag.h"

#include <algorithm>
#include <cmath>

#include "engine/render/painter.h"
#include "game/ui/theme.h"

using namespace eng;

namespace {
constexpr float PAD_X = 12, PAD_Y = 4, GAP = 5;
}

PriceTag::PriceTag(std::string name, int font_size) : Control(std::move(name)) {
    set_mouse_filter(MouseFilter::IGNORE);
    carrot = add<CurrencyIcon>("Carrot");
    TextStyle st = theme::body_text(font_size);
    label = add<Label>("Price", "0", st);
}

// The icon scales with the font: size 22 gives 27.5, rounded to 28.
float PriceTag::icon_side() const { return std::round(float(label->style().size) * 1.25f); }

void PriceTag::set_price(int amount, CarrotType type) {
    price_ = amount;
    carrot->set_type(type);
    label->set_text(std::to_string(amount));
    // The text colour depends on the currency, so it is applied again after carrot->set_type, with
    // the grey state unchanged.
    set_greyed(greyed_);
    update_minimum_size();
}

void PriceTag::set_greyed(bool g) {
    greyed_ = g;
    carrot->set_greyed(g);
    bool gold = carrot->type() == CarrotType::GOLD_CARROT;
    // Grey wins over either currency's colour.
    label->set_color(g ? Color::rgb8(140, 134, 128) : gold ? Color::rgb8(150, 104, 10) : Color::rgb8(176, 84, 26));
}

Vec2 PriceTag::_get_minimum_size() const {
    Vec2 t = label->combined_minimum_size();
    return {PAD_X * 2 + icon_side() + GAP + t.x, std::max(icon_side(), t.y) + PAD_Y * 2};
}

void PriceTag::_layout() {
    Vec2 t = label->combined_minimum_size();
    float inner = icon_side() + GAP + t.x;
    // The icon, gap and text are centred as one group, so a pill stretched beyond its minimum
    // keeps them together.
    float x = std::round((size().x - inner) * 0.5f);
    fit_child_in_rect(carrot, Rect2({x, (size().y - icon_side()) * 0.5f}, {icon_side(), icon_side()}));
    fit_child_in_rect(label, Rect2({x + icon_side() + GAP, 0}, {t.x, size().y}));
}

void PriceTag::_draw(Painter& p) {
    bool gold = carrot->type() == CarrotType::GOLD_CARROT;
    Color fill = greyed_ ? Color::rgb8(232, 228, 224) : gold ? Color::rgb8(255, 238, 170) : Color::rgb8(255, 226, 196);
    Color rim = greyed_ ? Color::rgb8(200, 194, 188) : gold ? Color::rgb8(232, 190, 70) : Color::rgb8(240, 160, 100);
    Rect2 r({0, 0}, size());
    float radius = size().y * 0.5f;
    p.rounded_rect(r, radius, rim);
    // The fill lies over the rim, and its radius shrinks by the same 2.5 as its inset, leaving a
    // rim of even width.
    p.rounded_rect(r.grown(-2.5f), radius - 2.5f, fill);
}
