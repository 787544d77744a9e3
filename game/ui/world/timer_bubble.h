#pragma once
// The countdown over a structure under construction: a small bubble that follows the
// structure's countdown marker and shows the time left in hours and minutes, minutes and
// seconds, or seconds, reading the finish time afresh at every one-second tick.

#include <functional>
#include <limits>
#include <string>

#include "engine/core/task.h"
#include "engine/scene/timer.h"
#include "engine/scene/tween.h"
#include "game/ui/world/follow_element.h"

class TimerBubble : public FollowElement {
public:
    TimerBubble();

    // The finish time in whole Unix seconds; set before the bubble enters the tree.
    double target_time = std::numeric_limits<double>::infinity();
    long long seconds_left = 0;
    // The structure's countdown marker; the structure answers its finish time.
    eng::Handle<eng::Node> follow_position2D;
    std::function<double()> construction_finish_time;

    void set_follow_position(eng::Node* marker);
    void set_target_time(double t) { target_time = double(static_cast<long long>(t)); }
    void refresh_follow_position() override;
    eng::Vec2 get_rect_size() const override { return size(); }
    void disable_bubble() {}
    void enable_bubble() {}
    eng::Task bounce_out();
    const std::string& label_text() const { return text_; }
    bool ticking() const { return !tick_->is_stopped(); }
    // "1h 2m", "2m 5s" or "59s".
    static std::string format_time_left(long long seconds);
    void tick();

    void _draw(eng::Painter& p) override;

protected:
    void _ready() override;

    // The bubble has popped in and ticks (it waits for the player's records first).
    bool started() const { return pop_in_done_; }

private:
    eng::Task start_when_loaded();
    eng::Timer* tick_ = nullptr;
    eng::Tween* tween_ = nullptr;
    std::string text_;
    bool started_ = false;
    bool pop_in_done_ = false;
};
