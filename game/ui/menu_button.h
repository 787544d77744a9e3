#pragma once
// The animated picture button of the HUD and the menus: a white outline while the pointer
// hovers or a finger rests on it (or pinned by code), a bounce and a sound when pressed, and
// an attention shake. The outline is drawn around the button's own picture (its drawing and
// its children's), rendered once offscreen and dilated by the painter.

#include "engine/render/renderer.h"
#include "engine/scene/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/picture.h"
#include "game/ui/sound_effect.h"

class Menu_Button : public eng::BaseButton {
public:
    // A press followed by one motion event this long on either axis stays silent.
    static constexpr float DRAG_SLOP = 8;
    // Outline width in screen pixels.
    static constexpr int OUTLINE_WIDTH = 4;

    explicit Menu_Button(std::string name = "Menu_Button");

    eng::Tween* tween = nullptr;
    SoundEffect* press_sound = nullptr;
    // The outline is pinned by code; hover and touch leave it alone.
    bool manual_override = false;
    // Bounces in whenever it is shown.
    bool animate_on_ready = false;
    // A press began on the button and no drag cancelled it.
    bool can_do_action = false;
    // Buttons without the outline effect skip every outline step.
    bool has_outline = true;

    bool is_busy() const { return tween->is_active(); }
    bool outline_shown() const { return outline_on_; }
    virtual void enable_outline();
    virtual void disable_outline();
    void _on_Menu_Button_mouse_entered();
    void _on_Menu_Button_mouse_exited();
    eng::Task _on_Menu_Button_pressed();
    void bounce_in();
    eng::Task expand_and_shake();
    // The attention animation's tracks on any control (0.64 s): a swell, eight rocking steps
    // and a brief brightening.
    static void add_expand_and_shake_tracks(eng::Tween& tween, eng::Control& target);
    // Asked at the end of a shake: true ends it in plain white.
    virtual bool reset_modulate() { return false; }
    void _on_gui_input(eng::InputEvent& event);

    void _draw(eng::Painter& p) final;

protected:
    void _enter_tree() override;
    void _ready() override;
    void _exit_tree() override;
    // The button's own drawing under its children (faces, frames); none by default.
    virtual void _draw_picture(eng::Painter& /*p*/) {}
    // Shows or hides the outline; subclasses with another kind of highlight replace it.
    virtual void set_outline(bool on);
    // The picture changed (text, emoji): the outline is made again.
    void invalidate_picture() { picture_.invalidate(); }

private:
    void _on_resized();
    bool touch_screen() const;

    bool outline_on_ = false;
    eng::PictureCache picture_;
};
