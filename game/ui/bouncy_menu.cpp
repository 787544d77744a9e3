/*
 * Shows a menu with a grow-and-fade animation and closes it on the exit button, a key, a tap
 * outside, a tap in the top right corner or a back request. menu_state goes from ACTIVE to GOING
 * to DISABLING, which keeps one closing from starting twice, and entering the tree sets it back to
 * ACTIVE. The input disabler covers the menu until the opening animation has ended and again from
 * the start of the closing one. The actual removal is left to the UI, asked for by signal.
 */
#include "game/ui/bouncy_menu.h"

#include <cmath>

#include "engine/input/input_map.h"
#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "game/state/globals.h"
#include "game/ui/ui.h"

using namespace eng;

namespace {

// A round red button with a white cross.
class ExitButton : public UI_Button {
public:
    ExitButton() : UI_Button("ExitButton") {}
    void _draw(Painter& p) override {
        Vec2 c = size() * 0.5f;
        float r = std::min(size().x, size().y) * 0.5f;
        p.circle(c + Vec2{0, 3}, r, Color(0.3f, 0.1f, 0.05f, 0.25f));
        p.circle(c, r, Color::rgb8(214, 96, 84));
        p.circle(c, r - 4, Color::rgb8(242, 128, 112));
        // Half the extent of the cross: a 56 by 56 button has r = 28 and k of about 10, well
        // inside the circle.
        float k = r * 0.36f;
        p.line(c - Vec2{k, k}, c + Vec2{k, k}, Color::white(), 6);
        p.line(c + Vec2{-k, k}, c + Vec2{k, -k}, Color::white(), 6);
    }
};

bool pointer_held() { return InputMap::get().is_action_pressed("ui_touch"); }

}  // namespace

BouncyMenu::BouncyMenu(std::string name) : UI_Element(std::move(name)) {
    exit_button = add<ExitButton>();
    exit_button->set_size({56, 56});
    exit_button->set_anchors_preset(LayoutPreset::TOP_RIGHT, 12);
    press_sound = add<SoundEffect>("PressSound", "menu_exit");
    open_sound = add<SoundEffect>("OpenSound", "menu_open");
    tw_bounceout = add<Tween>("TwBounceOut");
    tw_bouncein = add<Tween>("TwBounceIn");
    tw_highlight = add<Tween>("TwHighlight");
    input_disabler = add<Control>("InputDisabler");
    input_disabler->set_anchors_preset(LayoutPreset::FULL_RECT);
    // While shown, this full-size control stops pointer input from reaching the menu's controls
    // beneath it.
    input_disabler->set_mouse_filter(MouseFilter::STOP);
}

bool BouncyMenu::is_busy() const {
    return tw_bouncein->is_active() || tw_bounceout->is_active() || tw_highlight->is_active();
}

void BouncyMenu::stop_and_reset_all_tweens() {
    tw_bouncein->remove_all();
    tw_bounceout->remove_all();
    tw_highlight->remove_all();
}

void BouncyMenu::reset_to_pre_tween_values() {
    // The menu waits transparent and small, so it does not flash at full size before bounce_in()
    // starts.
    set_modulate(Color(1, 1, 1, 0));
    set_scale({0.3f, 0.3f});
}

void BouncyMenu::set_bounce_pivot() {
    // The layout must be settled first, since the pivot is computed from size and position. The
    // fullscreen pivot is the screen centre in the menu's own coordinates: with 800 visible and
    // the menu at x = 100, it is 400 - 100 = 300.
    settle_layout();
    if (fullscreen && tree())
        set_pivot_offset(tree()->visible_size() * 0.5f - position());
    else
        set_pivot_offset(size() * 0.5f);
}

void BouncyMenu::raise_input_disabler() {
    // The constructor adds the disabler before a derived menu can add its own children, so it has
    // to be moved to the end to cover them.
    if (input_disabler->parent() == this) move_child(input_disabler, child_count() - 1);
}

Task BouncyMenu::bounce_in() {
    open_sound->play_effect();
    set_bounce_pivot();
    const float r = rest_scale();
    // Scales are relative to the resting scale: with r = 0.8 the menu grows from 0.24 to 0.8. BACK
    // with OUT overshoots the target slightly before settling.
    tw_bouncein->interpolate_property(this, &Control::set_scale, Vec2{0.3f, 0.3f} * r, Vec2{r, r}, 0.2, Trans::BACK,
                                      Ease::OUT);
    tw_bouncein->interpolate_alpha(this, 0.0f, 1.0f, 0.2);
    tw_bouncein->start();
    co_await *tw_bouncein;
    // Lifted only after the tween has ended, so nothing in the menu can be pressed while it still
    // grows.
    input_disabler->hide();
}

Task BouncyMenu::bounce_out() {
    input_disabler->show();
    set_bounce_pivot();
    const float r = rest_scale();
    tw_bounceout->interpolate_property(this, &Control::set_scale, Vec2{r, r}, Vec2{0.3f, 0.3f} * r, 0.2);
    // The fade takes half as long as the shrinking, so the menu is already invisible when it
    // reaches its smallest size.
    tw_bounceout->interpolate_alpha(this, 1.0f, 0.0f, 0.1);
    tw_bounceout->start();
    co_await *tw_bounceout;
}

Task BouncyMenu::request_disable() {
    // Only DISABLING is refused here, because the exit button handler has already set GOING when
    // it calls this.
    if (menu_state == DISABLING) co_return;
    menu_state = DISABLING;
    co_await bounce_out();
    if (exit_signal) exit_signal->emit();
    if (cancel_work) cancel_work();
    // Kept last, after the animation and both callbacks: a handler may free the menu, and nothing
    // here touches a member afterwards.
    request_disable_UI_element.emit(this, free_on_exit);
}

Task BouncyMenu::request_enable() { co_await bounce_in(); }

void BouncyMenu::_on_ExitButton_pressed() {
    // A second press during the closing animation neither replays the sound nor starts another
    // closing.
    if (menu_state >= GOING) return;
    menu_state = GOING;
    press_sound->play_effect();
    request_disable();
}

void BouncyMenu::_enter_tree() {
    UI_Element::_enter_tree();
    reset_to_pre_tween_values();
    menu_state = ACTIVE;
}

void BouncyMenu::_ready() {
    UI_Element::_ready();
    // request_ready() below makes this method run again for a kept menu, so both connections are
    // made only if they do not exist yet.
    if (!exit_button->pressed.is_connected(this, &BouncyMenu::_on_ExitButton_pressed))
        exit_button->pressed.connect(this, &BouncyMenu::_on_ExitButton_pressed);
    if (UI* ui = UI::get(); ui && !request_disable_UI_element.is_connected(ui, &UI::disable_UI_element))
        request_disable_UI_element.connect(ui, &UI::disable_UI_element);
    // A kept menu runs this again every time it is shown.
    request_ready();
    raise_input_disabler();
    // With defer_bounce_in set, the menu stays transparent and covered by the disabler until
    // bounce_in() is run from elsewhere.
    if (!defer_bounce_in) bounce_in();
}

void BouncyMenu::_exit_tree() {
    // Leaves a kept menu ready for its next showing: transparent, small, covered, and with no
    // half-finished exit tap.
    reset_to_pre_tween_values();
    input_disabler->show();
    can_exit = false;
    UI_Element::_exit_tree();
}

void BouncyMenu::_input(InputEvent& e) {
    handle_exit_gestures(e);
    UI_Element::_input(e);
}

void BouncyMenu::handle_exit_gestures(InputEvent& e) {
    if (ignore_parent_input_func || e.handled) return;
    if (Globals* g = Globals::get(); g && g->dragging_in_progress) return;
    UI* ui = UI::get();
    // Only the topmost menu with no submenu open reacts, so one gesture does not close several
    // layers.
    if (!ui || !ui->is_UI_topmost(this) || !is_submenus_empty()) return;

    const bool press = e.is_action_pressed("ui_touch");
    const bool release = e.is_action_released("ui_touch");
    // Brought into the menu's own coordinates, so scale and position are already accounted for in
    // the comparisons with size() below.
    Vec2 local = e.is_pointer() ? get_screen_transform().xform_inv(e.position) : Vec2{};
    const bool outside = e.is_pointer() && !has_point(local);

    if (!fullscreen) {
        if (press && outside) {
            // A tap outside needs two steps: the press arms can_exit and the release closes. A
            // motion event that reaches the slop on either axis while the pointer is held disarms
            // it, so a drag does not close the menu.
            can_exit = true;
        } else if (e.is_motion() && pointer_held() &&
                   (std::abs(e.relative.x) >= OUTSIDE_TAP_SLOP || std::abs(e.relative.y) >= OUTSIDE_TAP_SLOP)) {
            can_exit = false;
        }
    }
    // An event that matches both actions is treated as a cancel. It is consumed even when the menu
    // is already closing.
    if (e.is_action_pressed("ui_cancel") || (!hotkey.empty() && e.is_action_pressed(hotkey))) {
        if (menu_state < GOING) {
            if (e.is_action_pressed("ui_cancel"))
                _on_cancel_pressed();
            else
                _on_ExitButton_pressed();
        }
        can_exit = false;
        // Taken: the same key must not also become a back request for the screens below.
        e.handled = true;
        return;
    }
    if (!fullscreen && release && outside) {
        if (can_exit && menu_state < GOING) _on_ExitButton_pressed();
        // Disarmed whether or not the menu closed, so the next tap has to begin with its own
        // press.
        can_exit = false;
        return;
    }
    if (tree() && tree()->is_touchscreen() && exit_button->is_visible()) {
        // A square of side EXIT_CORNER at the menu's top right. Press and release must both fall
        // inside it; a release elsewhere disarms. Fullscreen menus use this path too.
        const bool in_corner =
            local.x >= size().x - EXIT_CORNER && local.x <= size().x && local.y >= 0 && local.y <= EXIT_CORNER;
        if (press && in_corner) {
            can_exit = true;
        } else if (release) {
            if (in_corner && can_exit) {
                e.handled = true;  // the exit button itself must not fire as well
                can_exit = false;
                if (menu_state < GOING) _on_ExitButton_pressed();
            } else {
                can_exit = false;
            }
        }
    }
}

void BouncyMenu::_notification(int what) {
    if (what == NOTIFICATION_WM_GO_BACK_REQUEST && can_exit_via_back_button && menu_state < GOING) {
        UI* ui = UI::get();
        // A menu beneath another ignores the request, but the base class is still notified in
        // every case.
        if (ui && ui->is_UI_topmost(this)) {
            _on_ExitButton_pressed();
            can_exit = false;
        }
    }
    UI_Element::_notification(what);
}
