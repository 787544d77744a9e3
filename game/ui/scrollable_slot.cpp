/*
 * Follows a finger or pointer on one list cell and turns it into calls of the subclass hooks.
 * _gui_input() arms can_do_action on a press, and a scroll, a release or the long-press timer
 * clears it, so one press leads to at most one action. action_on_timer_timeout must be set before
 * _ready() runs, because the timer gets connected there.
 */
#include "game/ui/scrollable_slot.h"

#include <cmath>

#include "engine/input/input_map.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/scroll_container.h"

using namespace eng;

ScrollableSlot::ScrollableSlot(std::string name) : Control(std::move(name)) {
    // Presses and drags go on to the scroll box behind the cell.
    set_mouse_filter(MouseFilter::PASS);
    tween = add<Tween>("Tween");
    timer = add<Timer>("Timer", 0.5, true);
    press_sound = add<SoundEffect>("PressSound", "slot_press");
}

void ScrollableSlot::_ready() {
    Control::_ready();
    if (action_on_timer_timeout && !timer->timeout.is_connected(this, &ScrollableSlot::_on_timer_timeout))
        timer->timeout.connect(this, &ScrollableSlot::_on_timer_timeout);
    if (tree() && !tree()->is_touchscreen() && !mouse_entered.is_connected(this, &ScrollableSlot::_on_pointer_entered)) {
        mouse_entered.connect(this, &ScrollableSlot::_on_pointer_entered);
        mouse_exited.connect(this, &ScrollableSlot::_on_pointer_exited);
    }
}

void ScrollableSlot::_on_pointer_entered() { _on_mouse_entered(); }
void ScrollableSlot::_on_pointer_exited() { _on_mouse_exited(); }

bool ScrollableSlot::list_was_dragged() const {
    for (Node* n = parent(); n; n = n->parent())
        if (auto* s = dynamic_cast<ScrollContainer*>(n)) return s->drag_scrolled();
    return false;
}

void ScrollableSlot::_gui_input(InputEvent& e) {
    if (is_busy()) return;
    if (e.is_action_pressed("ui_touch")) {
        // A second press while the cell is armed changes nothing, so the long-press wait is not
        // started anew.
        if (can_do_action) return;
        can_do_action = true;
        _on_slot_select();
        if (action_on_timer_timeout) timer->start();
    } else if (e.is_motion() && InputMap::get().is_action_pressed("ui_touch") &&
               (std::abs(e.relative.x) >= SCROLL_SLOP || std::abs(e.relative.y) >= SCROLL_SLOP)) {
        // The slop is compared with one event's movement, not a sum: steps of 3 px pass here and
        // are left to list_was_dragged() at release.
        can_do_action = false;
        _on_slot_deselect();
        if (action_on_timer_timeout) timer->stop();
    } else if (e.is_action_released("ui_touch")) {
        // Deselecting comes before the armed check, so a release after a long press has acted
        // still undoes _on_slot_select().
        _on_slot_deselect();
        if (!can_do_action) return;
        can_do_action = false;
        if (action_on_timer_timeout) timer->stop();
        // A slow drag of the list under the finger is a scroll, not a tap.
        if (list_was_dragged()) return;
        if (!action_on_timer_timeout && slot_active) press_sound->play_effect();
        _on_slot_release();
    }
}

void ScrollableSlot::_on_timer_timeout() {
    if (!can_do_action) return;
    can_do_action = false;
    if (slot_active) press_sound->play_effect();
    _on_slot_timer_timeout();
}
