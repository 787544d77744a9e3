#include "engine/scene/timer.h"

namespace eng {

void Timer::_ready() {
    if (autostart_ || started_outside_tree_) {
        if (!running_) start();
        started_outside_tree_ = false;
    }
}

void Timer::start(double time) {
    if (time > 0) wait_time_ = time;
    time_left_ = wait_time_;
    running_ = true;
    if (!is_inside_tree()) started_outside_tree_ = true;
    set_process(true);
}

void Timer::stop() {
    running_ = false;
    started_outside_tree_ = false;
    set_process(false);
}

void Timer::_exit_tree() {
    // A timer outside the tree does not count down; it resumes when it comes back.
    Node::_exit_tree();
}

void Timer::_process(double dt) {
    if (!running_ || paused_) return;
    time_left_ -= dt;
    if (time_left_ > 0) return;
    if (one_shot_) {
        stop();
    } else {
        time_left_ += wait_time_;
        if (time_left_ <= 0) time_left_ = wait_time_;
    }
    timeout.emit();
}

}  // namespace eng
