#pragma once
// A tappable cell of a scrolling list that tells a tap from a scroll: a press arms it, one
// motion of 4 px or more on either axis (or the list being dragged under it) disarms it, and
// a release while armed is a tap. A cell may also act on a long press (its timer's wait
// time). Subclasses fill the six hooks, which do nothing here.

#include "engine/scene/timer.h"
#include "engine/scene/tween.h"
#include "engine/ui/control.h"
#include "game/ui/sound_effect.h"

class ScrollableSlot : public eng::Control {
public:
    // One motion event this long on either axis means the list is being scrolled.
    static constexpr float SCROLL_SLOP = 4;

    explicit ScrollableSlot(std::string name = "ScrollableSlot");

    // Gives sound feedback (off while the cell has nothing to act on).
    bool slot_active = true;
    // A press began on the cell and was not cancelled yet.
    bool can_do_action = false;
    // Acts on a long press of `timer`'s wait time.
    bool action_on_timer_timeout = false;

    eng::Tween* tween = nullptr;
    eng::Timer* timer = nullptr;
    SoundEffect* press_sound = nullptr;

    bool is_busy() const { return tween->is_active(); }

protected:
    virtual void _on_slot_timer_timeout() {}
    virtual void _on_slot_select() {}
    virtual void _on_slot_deselect() {}
    virtual void _on_slot_release() {}
    virtual void _on_mouse_exited() {}
    virtual void _on_mouse_entered() {}

    void _gui_input(eng::InputEvent& event) override;
    void _ready() override;

private:
    void _on_timer_timeout();
    void _on_pointer_entered();
    void _on_pointer_exited();
    // The scroll box holding the cell moved the list since the press.
    bool list_was_dragged() const;
};
