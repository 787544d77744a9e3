#pragma once
// A vertical scroll box: it clips one content control (its first child control) to its own
// rectangle and moves it up and down. The mouse wheel scrolls by `scroll_step`; a press and
// a drag anywhere inside it scroll by hand, and a quick drag glides on for a moment. Events
// reach it after the controls under the pointer (so they should let them pass): a cell
// sees the press first and can tell from `drag_scrolled` that the list moved under it.

#include "engine/ui/control.h"

namespace eng {

class ScrollContainer : public Control {
public:
    // A press becomes a drag of the list once the pointer has moved this far from it.
    static constexpr float DRAG_THRESHOLD = 12;
    // Width of the drawn scroll bar.
    static constexpr float BAR_WIDTH = 8;

    explicit ScrollContainer(std::string name = {});

    float scroll_vertical() const { return scroll_; }
    // Clamped to the content; emits `scrolled` when it moved.
    void set_scroll_vertical(float y);
    float max_scroll() const;
    float scroll_step() const { return step_; }
    void set_scroll_step(float s) { step_ = s; }
    // The content control (null when there is none).
    Control* content() const;
    // The pointer has moved the list since the last press.
    bool drag_scrolled() const { return drag_scrolled_; }
    bool is_dragging() const { return dragging_; }
    // Stops a glide and any drag in progress.
    void stop_motion();

    Color bar_color = Color(0.45f, 0.3f, 0.2f, 0.35f);
    Signal<float> scrolled;

    void _draw(Painter& p) override;

protected:
    Vec2 _get_minimum_size() const override;
    void _layout() override;
    void _gui_input(InputEvent& e) override;
    void _process(double dt) override;
    void _exit_tree() override;

private:
    void place_content();

    float scroll_ = 0;
    float step_ = 50;
    bool pressed_ = false;
    bool dragging_ = false;
    bool drag_scrolled_ = false;
    Vec2 press_at_;
    float press_scroll_ = 0;
    float velocity_ = 0;   // units per second, for the glide after a drag
    double last_motion_time_ = 0;
    double clock_ = 0;
};

}  // namespace eng
