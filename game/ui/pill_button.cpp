/*
 * Sizes, places and paints a rounded button whose label and optional icon, when changed, refresh
 * both the minimum size and the picture.
 */
#include "game/ui/pill_button.h"

#include <algorithm>

#include "game/ui/button_face.h"
#include "game/ui/theme.h"

using namespace eng;

namespace {
constexpr float PAD_X = 34, PAD_Y = 12, MIN_WIDTH = 150;
}

PillButton::PillButton(std::string name, Color face_color) : Menu_Button(std::move(name)), face(face_color) {
    label_ = add<Label>("Label", "", theme::button_text());
    label_->set_align(HAlign::CENTER);
}

void PillButton::set_text(const std::string& t) {
    label_->set_text(t);
    update_minimum_size();
    invalidate_picture();
}

void PillButton::set_icon(const std::string& emoji) {
    if (!icon_) icon_ = add<TextureRect>("Icon");
    icon_->set_emoji(emoji);
    update_minimum_size();
    invalidate_picture();
}

Vec2 PillButton::_get_minimum_size() const {
    Vec2 m = label_->combined_minimum_size();
    // A label 100 wide and 30 high gets a 33 wide icon and a gap of 8, so the width is 100 + 41 +
    // 68 = 209; without the icon it is 168. Widths below 150 are raised. The 1.1 and the 8 must
    // match _layout.
    float icon_w = icon_ ? m.y * 1.1f + 8 : 0;
    return {std::max(MIN_WIDTH, m.x + icon_w + PAD_X * 2), m.y + PAD_Y * 2};
}

void PillButton::_layout() {
    if (!icon_) {
        fit_child_in_rect(label_, Rect2({0, 0}, size()));
        return;
    }
    // Icon and label side by side, centred together on the face.
    Vec2 m = label_->combined_minimum_size();
    float icon_w = m.y * 1.1f;
    float total = icon_w + 8 + m.x;
    float x = std::round((size().x - total) / 2);
    // The bottom 5 units are left out of the centring.
    float face_h = size().y - 5;
    fit_child_in_rect(icon_, Rect2(x, (face_h - icon_w) / 2, icon_w, icon_w));
    fit_child_in_rect(label_, Rect2(x + icon_w + 8, 0, m.x, face_h));
}

void PillButton::_draw_picture(Painter& p) { draw_button_face(p, Rect2({0, 0}, size()), face, size().y * 0.5f); }
