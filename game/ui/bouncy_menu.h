#pragma once
// Every screen the UI root shows over the island: it bounces in when shown and out when
// closed, closes once, and then asks the UI root to take it off the screen and the stack.
// The player's exits: the exit button, a tap outside a small menu, the top-right corner on
// touch screens, the cancel key, the menu's own hotkey and the system back request.

#include <functional>

#include "engine/core/signal.h"
#include "engine/scene/tween.h"
#include "game/ui/sound_effect.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_element.h"

class BouncyMenu : public UI_Element {
public:
    enum MenuState : int { ACTIVE = 0, GOING = 1, DISABLING = 2 };

    // Base delay of the staggered fade-in of cells inside menus.
    static constexpr double BOUNCE_IN_DELAY = 0.15;
    // The square at the top-right corner that acts as the exit button on touch screens.
    static constexpr float EXIT_CORNER = 80;
    // One motion event this long on either axis turns an outside tap into a drag.
    static constexpr float OUTSIDE_TAP_SLOP = 4;

    explicit BouncyMenu(std::string name = "BouncyMenu");

    // --- settings of each menu ----------------------------------------------------------------
    bool fullscreen = false;
    bool free_on_exit = false;
    bool defer_bounce_in = false;
    bool can_exit_via_back_button = true;
    bool ignore_parent_input_func = false;
    // One of the menu's own signals, emitted after the bounce-out (none when null).
    eng::Signal<>* exit_signal = nullptr;
    // Runs after the bounce-out, before the removal request.
    std::function<void()> cancel_work;

    MenuState menu_state = ACTIVE;
    bool ready_called = false;
    bool can_exit = false;

    eng::Tween* tw_bounceout = nullptr;
    eng::Tween* tw_bouncein = nullptr;
    eng::Tween* tw_highlight = nullptr;
    UI_Button* exit_button = nullptr;
    eng::Control* input_disabler = nullptr;
    SoundEffect* press_sound = nullptr;
    // A soft chime as the menu bounces in.
    SoundEffect* open_sound = nullptr;

    bool is_busy() const;
    virtual void stop_and_reset_all_tweens();
    // The look before a bounce-in: white at alpha 0, scale 0.3.
    void reset_to_pre_tween_values();
    virtual eng::Task bounce_out();
    virtual eng::Task bounce_in();
    // The scale the menu rests at while shown.
    virtual float rest_scale() const { return 1.0f; }
    eng::Task request_disable() override;
    eng::Task request_enable() override;
    // Grid menus answer whether one of their sub-menus is open.
    virtual bool is_submenus_empty() const { return true; }
    // Every exit gesture ends here: one exit, one sound.
    virtual void _on_ExitButton_pressed();
    // The cancel key (Escape, the desktop's back request) on the menu in front: its exit;
    // a question answers No instead.
    virtual void _on_cancel_pressed() { _on_ExitButton_pressed(); }

    eng::Signal<eng::Node*, bool> request_disable_UI_element;

protected:
    void _enter_tree() override;
    void _ready() override;
    void _exit_tree() override;
    void _input(eng::InputEvent& event) override;
    void _notification(int what) override;
    // Keeps the input blocker above controls that subclasses added.
    void raise_input_disabler();
    // Scaling centre of the bounces.
    void set_bounce_pivot();

private:
    void handle_exit_gestures(eng::InputEvent& event);
};
