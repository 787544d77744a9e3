#pragma once
// A countdown node: emits `timeout` when its time runs out; repeats unless one-shot.
// Time advances with the frame time, so tests step it exactly.

#include "engine/scene/node.h"

namespace eng {

class Timer : public Node {
public:
    explicit Timer(std::string name = {}, double wait_time = 1.0, bool one_shot = false)
        : Node(std::move(name)), wait_time_(wait_time), one_shot_(one_shot) {}

    double wait_time() const { return wait_time_; }
    void set_wait_time(double t) { wait_time_ = t; }
    bool one_shot() const { return one_shot_; }
    void set_one_shot(bool v) { one_shot_ = v; }
    void set_autostart(bool v) { autostart_ = v; }
    bool paused() const { return paused_; }
    void set_paused(bool p) { paused_ = p; }

    // Starts (or restarts) with `time` seconds, or the wait time when not given.
    void start(double time = -1);
    void stop();
    bool is_stopped() const { return !running_; }
    double time_left() const { return running_ ? time_left_ : 0; }

    Signal<> timeout;

protected:
    void _ready() override;
    void _process(double dt) override;
    void _exit_tree() override;

private:
    double wait_time_;
    bool one_shot_;
    bool autostart_ = false;
    bool paused_ = false;
    bool running_ = false;
    bool started_outside_tree_ = false;
    double time_left_ = 0;
};

}  // namespace eng
