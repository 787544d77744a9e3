/*
 * Draws a raised button with an optional emoji and word. The face and the emoji go into the
 * picture painted by _draw_picture, while the word is a child label, so a change of text or grey
 * state has to invalidate the picture as well as update the label. Measuring, layout and drawing
 * each work out the same centred group of icon, gap and text, and must be changed together.
 */
#include "game/shop/shop_button.h"

#include <algorithm>

#include "game/catalog/catalog_art.h"
#include "game/ui/button_face.h"
#include "game/ui/theme.h"

using namespace eng;

namespace {
constexpr float PAD_X = 22, PAD_Y = 10, GAP = 8, FACE_DEPTH = 5;
}

ShopButton::ShopButton(std::string name, Color face_color, std::string emoji, std::string text)
    : Menu_Button(std::move(name)), face(face_color), emoji_(std::move(emoji)) {
    label_ = add<Label>("Label", text, theme::button_text(24));
    label_->set_visible(!text.empty());
}

void ShopButton::_ready() {
    Menu_Button::_ready();
    // Set after the base class's _ready, so this value is the one that stands.
    manual_override = true;
}

void ShopButton::set_text(const std::string& t) {
    label_->set_text(t);
    // A hidden label counts as zero width in the sums below, which also drops the gap.
    label_->set_visible(!t.empty());
    update_minimum_size();
    // The emoji's place depends on the text's width, so the painted picture is out of date too.
    invalidate_picture();
}

void ShopButton::set_greyed(bool g) {
    if (g == greyed_) return;
    greyed_ = g;
    label_->set_modulate(g ? Color(0.92f, 0.92f, 0.92f, 0.9f) : Color::white());
    invalidate_picture();
}

float ShopButton::icon_side() const { return emoji_.empty() ? 0.0f : 34.0f; }

Vec2 ShopButton::_get_minimum_size() const {
    Vec2 text = label_->is_visible() ? label_->combined_minimum_size() : Vec2{};
    // The gap counts only between two things: a 34 icon and a 60 wide word make 34 + 8 + 60 = 102,
    // and 146 with the padding.
    float inner = icon_side() + (text.x > 0 && icon_side() > 0 ? GAP : 0) + text.x;
    float h = std::max(icon_side(), text.y) + PAD_Y * 2 + FACE_DEPTH;
    // Icon-only buttons are round.
    return {std::max(inner + PAD_X * 2, h), h};
}

void ShopButton::_layout() {
    Vec2 text = label_->is_visible() ? label_->combined_minimum_size() : Vec2{};
    float inner = icon_side() + (text.x > 0 && icon_side() > 0 ? GAP : 0) + text.x;
    float x = std::round((size().x - inner) * 0.5f) + icon_side() + (icon_side() > 0 ? GAP : 0);
    // The label leaves out the bottom FACE_DEPTH, so the word is centred on the raised face and
    // not on its edge.
    fit_child_in_rect(label_, Rect2({x, 0}, {text.x, size().y - FACE_DEPTH}));
}

void ShopButton::_draw_picture(Painter& p) {
    Color f = greyed_ ? Color::rgb8(196, 192, 188) : face;
    draw_button_face(p, Rect2({0, 0}, size()), f, size().y * 0.5f, FACE_DEPTH);
    if (emoji_.empty()) return;
    Vec2 text = label_->is_visible() ? label_->combined_minimum_size() : Vec2{};
    float inner = icon_side() + (text.x > 0 ? GAP : 0) + text.x;
    // The emoji starts where the centred group starts: in a button 146 wide with a 60 wide word it
    // begins at 22 and the word at 64.
    float x = std::round((size().x - inner) * 0.5f);
    float y = (size().y - FACE_DEPTH - icon_side()) * 0.5f;
    Color tint = greyed_ ? Color(0.75f, 0.75f, 0.75f, 0.6f) : Color::white();
    CatalogArt::draw_emoji(p, emoji_, Rect2({x, y}, {icon_side(), icon_side()}), tint);
}
