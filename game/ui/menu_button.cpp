/*
 * Draws a button with an outline around its picture and animates it through one shared tween.
 * Hover, touch and code all end in set_outline, and manual_override makes the first two stand back
 * while code holds the outline. A press arms can_do_action in the input handler, a drag disarms
 * it, and the pressed handler spends it on the sound. The scale animations work about the pivot,
 * which is put at the centre on ready and on resize.
 */
#include "game/ui/menu_button.h"

#include <cmath>

#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "game/ui/ui.h"

using namespace eng;

Menu_Button::Menu_Button(std::string name) : BaseButton(std::move(name)) {
    tween = add<Tween>("Tween");
    press_sound = add<SoundEffect>("PressSound", "button_press");
    mouse_entered.connect(this, &Menu_Button::_on_Menu_Button_mouse_entered);
    mouse_exited.connect(this, &Menu_Button::_on_Menu_Button_mouse_exited);
    pressed.connect(this, &Menu_Button::_on_Menu_Button_pressed);
    gui_input.connect(this, &Menu_Button::_on_gui_input);
    resized.connect(this, &Menu_Button::_on_resized);
}

bool Menu_Button::touch_screen() const { return tree() && tree()->is_touchscreen(); }

void Menu_Button::_on_resized() {
    set_pivot_offset(size() * 0.5f);
    picture_.invalidate();
}

// Here the picture is marked stale only as the outline goes from off to on, so repeated calls
// while it shows do not render it again.
void Menu_Button::set_outline(bool on) {
    if (!has_outline) return;
    if (on && !outline_on_) picture_.invalidate();
    outline_on_ = on;
}

void Menu_Button::enable_outline() {
    if (is_disabled()) return;
    manual_override = true;
    set_outline(true);
}

// Also ends the pin, so hover and touch steer the outline again. A disabled button keeps both its
// pin and its outline.
void Menu_Button::disable_outline() {
    if (is_disabled()) return;
    manual_override = false;
    set_outline(false);
}

void Menu_Button::_on_Menu_Button_mouse_entered() {
    if (is_disabled() || manual_override || touch_screen()) return;
    set_outline(true);
}

void Menu_Button::_on_Menu_Button_mouse_exited() {
    if (is_disabled() || manual_override || touch_screen()) return;
    set_outline(false);
}

void Menu_Button::_on_gui_input(InputEvent& e) {
    if (is_disabled()) return;
    if (e.is_action_pressed("ui_touch")) {
        if (!manual_override) set_outline(true);
        can_do_action = true;
    } else if (can_do_action && e.is_motion() &&
               (std::abs(e.relative.x) >= DRAG_SLOP || std::abs(e.relative.y) >= DRAG_SLOP)) {
        // One event has to reach DRAG_SLOP by itself: two moves of 5 leave the press armed, one of
        // 8 cancels it.
        if (!manual_override) set_outline(false);
        can_do_action = false;
    } else if (e.is_action_released("ui_touch")) {
        if (!manual_override) set_outline(false);
    }
}

Task Menu_Button::_on_Menu_Button_pressed() {
    if (is_disabled()) co_return;
    UI* ui = UI::get();
    bool focused = !ui || !ui->is_focus_out();
    if (focused && can_do_action) {
        press_sound->play_effect();
        can_do_action = false;
    }
    tween->interpolate_property(this, &Control::set_scale, Vec2{1, 1}, Vec2{1.2f, 1.2f}, 0.08, Trans::BACK, Ease::OUT);
    // The delay equals the first track's length, so the shrink starts where the swell ends, 0.16 s
    // in all.
    tween->interpolate_property(this, &Control::set_scale, Vec2{1.2f, 1.2f}, Vec2{1, 1}, 0.08, Trans::BACK, Ease::OUT,
                                0.08);
    tween->start();
    co_await *tween;
}

void Menu_Button::bounce_in() {
    tween->interpolate_property(this, &Control::set_scale, Vec2{0, 0}, Vec2{1.1f, 1.1f}, 0.3, Trans::BACK, Ease::OUT);
    tween->interpolate_property(this, &Control::set_scale, Vec2{1.1f, 1.1f}, Vec2{1, 1}, 0.3, Trans::ELASTIC,
                                Ease::OUT, 0.3);
    tween->start();
}

void Menu_Button::add_expand_and_shake_tracks(Tween& tween, Control& target) {
    Control* t = &target;
    tween.interpolate_property(t, &Control::set_scale, Vec2{1, 1}, Vec2{1.3f, 1.3f}, 0.1, Trans::BACK, Ease::OUT);
    tween.interpolate_property(t, &Control::set_scale, Vec2{1.3f, 1.3f}, Vec2{1, 1}, 0.1, Trans::BACK, Ease::OUT, 0.1);
    // Each pair is a start and an end angle, and each start equals the end before it: 0, 8, 0, -8,
    // 0, then the same again. Step i begins at 0.08 * i, so the last one runs from 0.56 to 0.64 s.
    static const float steps[8][2] = {{0, 8}, {8, 0}, {0, -8}, {-8, 0}, {0, 8}, {8, 0}, {0, -8}, {-8, 0}};
    for (int i = 0; i < 8; ++i) {
        tween.interpolate_property(t, &Control::set_rotation_degrees, steps[i][0], steps[i][1], 0.08, Trans::BACK,
                                   Ease::OUT, 0.08 * i);
    }
    Color from = target.modulate();
    Color to(from.r + 0.4f, from.g + 0.4f, from.b + 0.4f, from.a);
    tween.interpolate_property(t, &CanvasItem::set_modulate, from, to, 0.3);
    tween.interpolate_property(t, &CanvasItem::set_modulate, to, from, 0.3, Trans::LINEAR, Ease::IN_OUT, 0.3);
}

Task Menu_Button::expand_and_shake() {
    // A running bounce or shake is left to finish, as new tracks would pull at the same scale.
    if (tween->is_active()) co_return;
    add_expand_and_shake_tracks(*tween, *this);
    tween->start();
    co_await *tween;
    if (reset_modulate()) set_modulate(Color::white());
}

void Menu_Button::_enter_tree() {
    BaseButton::_enter_tree();
    if (tween->track_count() > 0) tween->resume_all();
}

void Menu_Button::_ready() {
    BaseButton::_ready();
    set_pivot_offset(size() * 0.5f);
    if (animate_on_ready) {
        bounce_in();
        // Asks for _ready again, so that the button bounces in on its next showing too.
        request_ready();
    }
}

void Menu_Button::_exit_tree() {
    if (!manual_override) set_outline(false);
    BaseButton::_exit_tree();
}

void Menu_Button::_draw(Painter& p) {
    // The cache renders this same drawing to get the picture, so the outline is skipped while it
    // does, or the picture would ask for itself.
    if (outline_on_ && !picture_.rendering() && size().x > 0 && size().y > 0) {
        float s = tree() ? tree()->canvas_scale() : 1.0f;
        if (const TexturePtr& picture = picture_.get(p, *this, s)) {
            // A soft rim outside the white keeps it visible on pale cards too.
            p.texture_outline(*picture, Rect2({0, 0}, size()), Color(0.45f, 0.28f, 0.15f, 0.35f), OUTLINE_WIDTH + 2);
            // White covers the inner 4 of the rim's 6 pixels, so it has to be drawn second and 2
            // pixels of rim show outside it.
            p.texture_outline(*picture, Rect2({0, 0}, size()), Color::white(), OUTLINE_WIDTH);
        }
    }
    _draw_picture(p);
}
