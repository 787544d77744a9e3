#pragma once
// A small bar of round buttons hanging under one placed object (flip, remove, confirm; for
// structures also move and cancel). It is not on the UI root's modal stack: the UI root adds it
// to its layer of floating menus, it follows its object on screen within the island's bounds,
// and it closes itself: by a button, a tap outside or a key, another screen opening, a change of
// mode or a lost focus. Its states make every way out happen once.

#include <functional>
#include <string>

#include "engine/core/task.h"
#include "engine/scene/timer.h"
#include "game/ui/bouncy_menu.h"
#include "game/ui/menu_button.h"

class Prop;

// One round button of a floating menu with its drawn symbol.
class FloatingMenuButton : public Menu_Button {
public:
    enum Symbol : int { FLIP, REMOVE, CONFIRM, CANCEL, DEMOLISH };
    static constexpr float SIZE = 64;

    FloatingMenuButton(std::string name, Symbol symbol);
    Symbol symbol() const { return symbol_; }

protected:
    void _draw_picture(eng::Painter& p) override;

private:
    Symbol symbol_;
};

class FloatingButtonMenu : public BouncyMenu {
public:
    enum State : int { ACTIVE = 0, GOING_BUTTON_PRESSED = 1, GOING_CANCELLED_WORK = 2, GOING_REQUEST_DISABLE = 3 };
    // The pause before a tap outside confirms on touch screens (a second finger makes it a pinch).
    static constexpr double ZOOM_DELAY = 0.25;
    // Of the remaining way to its target, covered each frame.
    static constexpr float FOLLOW_WEIGHT = 0.4f;
    static constexpr float GAP = 10, PAD = 10;

    explicit FloatingButtonMenu(std::string name = "FloatingButtonMenu");

    eng::Handle<Prop> prop;
    eng::Vec2 target_position;
    unsigned collision_layer = 0;
    // Opening confines the camera near the object.
    bool box_mode = false;
    State state = ACTIVE;
    eng::Timer* zoom_delay_timer = nullptr;

    // Set before the menu enters the tree (the UI root does).
    void set_prop(Prop* p);
    Prop* get_prop() const;

    // Closing without the cancel work.
    eng::Task request_disable() override;
    // The cancel work (deselecting the object, or the subclass's own), then closing.
    void cancel_work_and_request_disable();
    // A tap outside or a key: after the zoom delay on touch screens, at once elsewhere.
    void close_menu();
    // The Confirm button, and what a tap outside ends in.
    virtual void _on_Confirm_pressed();

    eng::Task bounce_in() override;
    // Where the menu wants to be for its object now (its screen origin, the menu centred, kept
    // within the island's bounds on screen).
    eng::Vec2 wanted_position() const;
    FloatingMenuButton* button(FloatingMenuButton::Symbol symbol) const;

protected:
    // Adds a button at the end of the bar.
    FloatingMenuButton* add_button(const std::string& name, FloatingMenuButton::Symbol symbol,
                                   std::function<void()> handler);
    // The cancel work of this kind of menu (the base deselects the object).
    virtual void set_cancel_work();
    // A button press may act only while the menu is open and still.
    bool take_press();

    void _enter_tree() override;
    void _ready() override;
    void _input(eng::InputEvent& event) override;
    void _process(double dt) override;
    void _notification(int what) override;
    void _draw(eng::Painter& p) override;

private:
    void _on_zoom_delay_timeout();
    void _on_switch_active_UI();
    void layout_buttons();
    bool touch() const;

    std::vector<FloatingMenuButton*> buttons_;
    bool opened_ = false;
};
