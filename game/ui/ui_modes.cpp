// The UI root's modes, shortcuts and bottom-bar fade: arrange and construction modes with
// their buttons' looks, the keyboard shortcuts, the clock's tap, the menu bar's side, and
// what a return of the window's focus refreshes.
#include "engine/core/log.h"
#include "engine/input/input_map.h"
#include "game/state/globals.h"
#include "game/state/loading_screen.h"
#include "game/state/settings.h"
#include "game/ui/hud/bottom_bar.h"
#include "game/ui/hud/carrot_counter.h"
#include "game/ui/hud/clock.h"
#include "game/ui/hud/menu.h"
#include "game/ui/hud/notifs.h"
#include "game/ui/ui.h"

using namespace eng;

namespace {
// The mode tint: "#ff9e7f" brightened by 0.4 in each of red, green and blue.
Color mode_tint() {
    Color c = Color::html("#ff9e7f");
    // Each channel is raised on its own and nothing clamps the sum here: red becomes 1.0 + 0.4 =
    // 1.4, green about 0.62 + 0.4 = 1.02 and blue about 0.50 + 0.4 = 0.90. Alpha is fixed at 1.
    return Color(c.r + 0.4f, c.g + 0.4f, c.b + 0.4f, 1);
}
}  // namespace

// Null as long as there is no bottom bar, so callers test the result before they use it. The same
// goes for the carrot counter below.
Notifs* UI::notifs() const { return hud_bottom_bar_ ? hud_bottom_bar_->notifs() : nullptr; }
CarrotCounter* UI::carrot_counter() const { return hud_bottom_bar_ ? hud_bottom_bar_->carrot_counter() : nullptr; }

void UI::connect_hud() {
    // The one connection to menu_bar_hidden stands for the whole set made below, so a second call
    // returns here and no button gets its opener twice. Without a menu nothing is connected, and a
    // later call can still do the work.
    if (!menu_ || menu_->menu_bar_hidden.is_connected(this, &UI::_on_menu_bar_hidden)) return;
    struct Link {
        const char* key;
        std::function<void()> open;
    };
    const Link links[] = {
        {"achievements", [this]() { _on_open_achievements_menu(); }},
        {"bunbook", [this]() { _on_open_bunbook(); }},
        {"tips", [this]() { _on_open_tips_menu(); }},
        {"photoalbum", [this]() { _on_open_photo_album(); }},
        {"camera", [this]() { _on_open_camera_select_menu(); }},
        {"inventory", [this]() { _on_open_inventory_menu(); }},
        {"shop", [this]() { _on_open_shop_menu(); }},
        {"drag_mode", [this]() { _on_toggle_drag_mode(); }},
        {"construction_mode", [this]() { _on_toggle_construction_mode(); }},
        {"settings", [this]() { _on_open_settings_menu(); }},
    };
    // A key the menu has no button for is passed over, and the remaining buttons are still linked.
    for (const Link& l : links)
        if (HudButton* b = menu_->button(l.key)) b->pressed.connect(l.open, this);
    menu_->menu_bar_hidden.connect(this, &UI::_on_menu_bar_hidden);
    if (::Clock* c = hud_bottom_bar_->clock()) c->hide_bottom_bar.connect(this, &UI::_on_hide_bottom_bar);
    // Started without being awaited: the wait for the settings inside it does not hold up the HUD.
    follow_menu_side_setting();
}

Task UI::follow_menu_side_setting() {
    Globals* g = Globals::get();
    if (!g) co_return;
    // The settings object is asked for only once its load stage is finished, and it is tested even
    // then.
    if (!g->is_load_stage_finished(Globals::SETTINGS)) co_await g->wait_for_load(Globals::SETTINGS);
    if (auto s = g->settings()) s->right_menu_bar_changed.connect(this, &UI::set_right_menu_bar);
}

// --- modes -----------------------------------------------------------------------------------------

void UI::set_mode_button_look(const std::string& key, bool active) {
    HudButton* b = menu_ ? menu_->button(key) : nullptr;
    // A missing menu or button costs only the look; the callers switch the mode in Globals
    // regardless.
    if (!b) return;
    if (active) {
        b->enable_outline();
        b->set_modulate(mode_tint());
    } else {
        b->disable_outline();
        b->set_modulate(Color::white());
    }
}

void UI::activate_drag_mode() {
    Globals* g = Globals::get();
    // Does nothing when the mode is already on, so callers may ask for it without checking first.
    // The three functions below guard themselves in the same way.
    if (!g || g->dragging_mode()) return;
    set_mode_button_look("drag_mode", true);
    g->set_dragging_mode(true);
}

void UI::deactivate_drag_mode() {
    Globals* g = Globals::get();
    if (!g || !g->dragging_mode()) return;
    set_mode_button_look("drag_mode", false);
    g->set_dragging_mode(false);
}

void UI::activate_construction_mode() {
    Globals* g = Globals::get();
    if (!g || g->construction_mode()) return;
    g->set_construction_mode(true);
    set_mode_button_look("construction_mode", true);
}

void UI::deactivate_construction_mode() {
    Globals* g = Globals::get();
    if (!g || !g->construction_mode()) return;
    g->set_construction_mode(false);
    set_mode_button_look("construction_mode", false);
}

void UI::_on_toggle_drag_mode() {
    Globals* g = Globals::get();
    if (!g || UI_is_busy()) return;
    // Read before anything is switched. Arrange mode is toggled from this value, while
    // construction mode is ended either way: with both on, one press turns both off.
    bool was_on = g->dragging_mode();
    deactivate_construction_mode();
    if (was_on)
        deactivate_drag_mode();
    else
        activate_drag_mode();
}

void UI::_on_toggle_construction_mode() {
    Globals* g = Globals::get();
    if (!g || UI_is_busy()) return;
    // Construction mode takes arrange mode along in both directions. If arrange mode was already
    // on by itself, the activation below leaves it on.
    if (g->construction_mode()) {
        deactivate_construction_mode();
        deactivate_drag_mode();
    } else {
        activate_construction_mode();
        activate_drag_mode();
    }
}

bool UI::mode_is_active() const {
    Globals* g = Globals::get();
    // A drag under way counts too, even if neither mode is on. Without Globals the answer is
    // false.
    return g && (g->construction_mode() || g->dragging_in_progress || g->dragging_mode());
}

void UI::_on_menu_bar_hidden() { clear_all_modes(); }

void UI::indicate_game_busy() {
    if (menu_) menu_->indicate_game_busy();
}

void UI::set_right_menu_bar(bool value) {
    if (menu_) menu_->set_right_menu_bar(value);
}

// --- the bottom bar ---------------------------------------------------------------------------------

void UI::_on_hide_bottom_bar() {
    // A tap during a running fade is dropped, so two fades never compete for the bar's alpha.
    if (hud_tween_->is_active()) return;
    CarrotCounter* counter = carrot_counter();
    Notifs* strip = notifs();
    // The direction comes from the bar's real alpha and not from bottom_bar_hidden: only a fully
    // opaque bar fades out, and one at 0.6, say, goes from 0.6 back up to 1.
    if (bottom_bar_->modulate().a >= 1.0f) {
        hud_tween_->interpolate_alpha(bottom_bar_, 1.0f, 0.0f, 0.1);
        // Input changes along with the start of the fade, so the counter and the strip stop taking
        // input while they are still partly visible.
        if (counter) counter->disable_input();
        if (strip) strip->disable_input();
        bottom_bar_hidden = true;
    } else {
        hud_tween_->interpolate_alpha(bottom_bar_, bottom_bar_->modulate().a, 1.0f, 0.1);
        if (counter) counter->enable_input();
        if (strip) strip->enable_input();
        bottom_bar_hidden = false;
    }
    hud_tween_->start();
}

// --- shortcuts ---------------------------------------------------------------------------------------

bool UI::handle_hotkey(InputEvent& e) {
    // Only the first press of a key counts; releases and the repeats of a held key are left for
    // others.
    if (e.type != InputType::KEY || !e.pressed || e.echo) return false;
    if (UI_is_busy()) return false;
    // Not behind the loading screen either.
    if (LoadingScreen* ls = LoadingScreen::get(); ls && !ls->finished()) return false;
    // Only the first matching action counts, in this order.
    static const char* const order[] = {"inventory", "shop", "drag_mode", "camera", "menu", "tipsmenu"};
    // A key bound to both "shop" and "camera" opens the shop, because the loop returns at its
    // first match.
    for (const char* action : order) {
        if (!e.is_action_pressed(action)) continue;
        std::string a = action;
        // The last branch of this chain serves "menu" without naming it. An action added to the
        // order above needs its own branch, or it would press the menu button.
        if (a == "inventory")
            _on_open_inventory_menu();
        else if (a == "shop")
            _on_open_shop_menu();
        else if (a == "drag_mode")
            _on_toggle_drag_mode();
        else if (a == "camera")
            _on_open_camera_select_menu();
        else if (a == "tipsmenu")
            _on_open_tips_menu();
        else if (menu_)
            menu_->_on_MenuButton_pressed();
        // Marked as handled whatever the opener then does, even if its own gates turn the request
        // down.
        e.handled = true;
        return true;
    }
    return false;
}

void UI::_input(InputEvent& e) {
    CanvasLayer::_input(e);
    // The base class sees the event first, and one it has handled triggers no shortcut.
    if (!e.handled) handle_hotkey(e);
}

Task UI::wait_for_hud_shown(double limit) {
    double left = limit;
    // The state is tested again after each wake-up, and each round costs a full 0.25 of the limit
    // even if the signal came sooner. A limit of 0.6 allows waits of up to 0.25, 0.25 and 0.1
    // seconds.
    while ((ui_state_ == HIDDEN || ui_state_ == UNHIDING) && left > 0) {
        // Shown by nobody (already hidden for good): give up after the limit rather than hang.
        co_await wait_signal_or_seconds(UI_finish_unhide, std::min(left, 0.25));
        left -= 0.25;
    }
}

// --- focus ----------------------------------------------------------------------------------------------

void UI::on_focus_in() {
    Globals* g = Globals::get();
    // A return of the focus counts only in a fully loaded game, outside the tutorial and with a
    // shop menu already made.
    if (!g || !g->is_load_stage_finished(Globals::DONE) || g->tutorial_mode() || !shop_menu()) return;
    log_info("App resumed, refreshing stock");
    app_resumed.emit();
}
