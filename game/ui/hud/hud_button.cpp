/*
 * Draws a badge with an icon in it and, when asked, a breathing glow behind it. The draw step
 * works from the current size and leaves the icon to _draw_icon, which subclasses replace to put
 * their own picture in the same inset box.
 */
#include "game/ui/hud/hud_button.h"

#include <cmath>

#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "game/ui/hud/hud_art.h"

using namespace eng;

HudButton::HudButton(std::string name, std::string icon_emoji, float side)
    : Menu_Button(std::move(name)), icon_(std::move(icon_emoji)), side_(side) {
    set_custom_minimum_size({side, side});
    set_size({side, side});
}

void HudButton::set_icon(const std::string& emoji) {
    if (emoji == icon_) return;
    icon_ = emoji;
    invalidate_picture();
}

void HudButton::set_shine(bool on, float thickness) {
    shine_ = on;
    shine_thickness_ = thickness;
}

void HudButton::_draw_picture(Painter& p) {
    Rect2 r({0, 0}, size());
    // The pulse swings between 0.1 and 1. At thickness 3.5 the inner ring therefore reaches 5.95
    // to 9.1 units past the badge's radius, outside the button's own box.
    if (shine_) {
        double t = tree() ? tree()->elapsed() : 0;
        float pulse = 0.55f + 0.45f * float(std::sin(t * 5.0));
        float rad = std::min(r.size.x, r.size.y) * 0.5f;
        float w = shine_thickness_ * (1.6f + pulse);
        p.circle(r.center(), rad + w + 2, Color(1.0f, 0.93f, 0.62f, 0.35f * pulse));
        p.circle(r.center(), rad + w, Color(1, 1, 1, 0.55f + 0.35f * pulse));
    }
    bool down = is_pressed_down() && !is_disabled();
    hud_art::badge(p, r, down);
    float inset = r.size.x * 0.22f;
    Rect2 icon_box(r.position + Vec2{inset, inset + (down ? 2.5f : 0.0f)}, r.size - Vec2{inset * 2, inset * 2});
    _draw_icon(p, icon_box);
}

void HudButton::_draw_icon(Painter& p, const Rect2& box) {
    if (!icon_.empty()) hud_art::emoji(p, icon_, box);
}
