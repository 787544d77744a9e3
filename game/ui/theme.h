#pragma once
// The game's look in one place: warm cream cards, carrot-orange buttons, rounded type.

#include <algorithm>

#include "engine/ui/controls.h"

namespace theme {

inline eng::Color ink() { return eng::Color::rgb8(96, 64, 44); }
inline eng::Color cream() { return eng::Color::rgb8(255, 249, 238); }

inline eng::PanelStyle card_style() {
    eng::PanelStyle s;
    s.bg = cream();
    s.radius = 28;
    s.border = eng::Color::rgb8(236, 196, 150);
    s.border_width = 5;
    s.shadow = eng::Color(0.25f, 0.15f, 0.1f, 0.22f);
    s.shadow_offset = {0, 8};
    s.padding = 32;
    return s;
}

inline eng::TextStyle body_text(int size = 22) {
    eng::TextStyle t;
    t.role = eng::FontRole::BODY;
    t.size = size;
    t.color = ink();
    t.bold = true;
    return t;
}

inline eng::TextStyle title_text(int size = 40) {
    eng::TextStyle t;
    t.role = eng::FontRole::DISPLAY;
    t.size = size;
    t.color = eng::Color::rgb8(255, 255, 255);
    t.bold = true;
    t.outline = 4;
    t.outline_color = eng::Color::rgb8(214, 120, 60);
    return t;
}

// Frames of popups and notices.
inline eng::Color frame_border() { return eng::Color::rgb8(236, 196, 150); }
inline eng::Color frame_shadow() { return eng::Color(0.25f, 0.15f, 0.1f, 0.22f); }
// The dimmer laid over the world behind screens.
inline eng::Color dimmer() { return eng::Color(0.1f, 0.08f, 0.18f, 0.5f); }
// Laid over a grid menu behind its sub-menus.
inline eng::Color grid_menu_overlay() { return eng::Color(0.42f, 0.38f, 0.44f, 0.62f); }

// How many canvas units a full-screen menu's unit takes: its layouts are made for a short
// side of 720 units, so a longer one (a portrait window's) shows them at their landscape
// size on screen, and a shorter one (a narrow window's) shrinks them whole instead of
// cutting them off.
inline float content_scale(eng::Vec2 view) {
    float short_side = std::min(view.x, view.y);
    return short_side > 0 ? short_side / 720.0f : 1.0f;
}

// Faces of the answer buttons of popups.
inline eng::Color yes_face() { return eng::Color::rgb8(126, 196, 110); }
inline eng::Color no_face() { return eng::Color::rgb8(242, 128, 112); }
inline eng::Color ok_face() { return eng::Color::rgb8(255, 183, 77); }

inline eng::TextStyle button_text(int size = 26) {
    eng::TextStyle t;
    t.role = eng::FontRole::DISPLAY;
    t.size = size;
    t.color = eng::Color::white();
    t.bold = true;
    t.outline = 3;
    t.outline_color = eng::Color(0.45f, 0.25f, 0.12f, 0.55f);
    return t;
}

inline eng::ButtonStyle secondary_button_style() {
    eng::ButtonStyle b;
    b.normal = {eng::Color::rgb8(170, 210, 160), 18, eng::Color::rgb8(110, 160, 100), 3};
    b.hover = {eng::Color::rgb8(185, 222, 175), 18, eng::Color::rgb8(110, 160, 100), 3};
    b.pressed = {eng::Color::rgb8(150, 195, 140), 18, eng::Color::rgb8(100, 150, 90), 3};
    return b;
}

inline eng::ButtonStyle link_button_style() {
    eng::ButtonStyle b;
    b.text = body_text(20);
    b.text.color = eng::Color::rgb8(70, 120, 220);
    b.padding = {8, 4};
    return b;
}

}  // namespace theme
