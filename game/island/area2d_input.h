#pragma once
// Base of every world object the player can touch (placed objects, buns, shopkeepers): turns
// the pointer events the engine picks for it into taps (a press and a release on the object
// within 0.2 s), keeps them away while the game is busy, lets the first object that takes an
// event consume it, outlines the object under the mouse, and decides which of several
// overlapping objects is in front.

#include <functional>

#include "engine/physics/area2d.h"
#include "engine/scene/timer.h"

namespace eng {
struct InputEvent;
}

// What the hover and selection outline of an object is drawn with (its "material").
struct OutlineMaterial {
    bool outline_shader = false;  // the white-outline look is on the object
    bool enabled = false;
    int line_thickness = 3;
};

class Area2DInput : public eng::Area2D {
public:
    static constexpr double TAP_TIME = 0.2;

    explicit Area2DInput(std::string name = {});

    // The tap work: called with the release of a tap (and with the press too when
    // perform_work_on_touch is set). An object without one ignores pointer events.
    std::function<void(eng::InputEvent&, int)> input_event_work;
    bool perform_work_on_touch = false;
    bool can_perform_work_on_release = false;
    OutlineMaterial material;
    // Set by objects whose rest look is another effect (swaying plants); false: no effect.
    bool original_shader = false;
    eng::Timer* touch_timer = nullptr;

    // A drag, a structure move, a camera drag or pinch, or a screen on the modal stack.
    virtual bool is_game_busy() const;
    // area1 is visible and in front of area2 (lower on screen; ties broken strictly).
    virtual bool is_area_on_top(const eng::Area2D* area1, const eng::Area2D* area2) const;
    // area2d is among the areas of `collision_layer` at the world point and no other visible
    // one there is in front of it.
    virtual bool is_area2d_topmost_under_mouse(const eng::Area2D* area2d, eng::Vec2 global_event_position,
                                               unsigned collision_layer) const;
    virtual void enable_outline();
    virtual void disable_outline();
    virtual bool can_mouseover() const { return false; }
    virtual void _on_mouse_entered_work() { enable_outline(); }
    virtual void _on_mouse_exited_work() { disable_outline(); }
    void _on_mouse_entered();
    void _on_mouse_exited();
    void _on_touch_timer_timeout() { can_perform_work_on_release = false; }

    // The pointer hook: tap recognition. Subclasses override it and may chain to it.
    virtual void _on_input_event(eng::InputEvent& event, int shape_idx);
    void _input_event(eng::InputEvent& event, int shape_idx) final { _on_input_event(event, shape_idx); }

    // The world point under an event's screen position.
    static eng::Vec2 event_world_position(const eng::InputEvent& event);

protected:
    void _ready() override;
};
