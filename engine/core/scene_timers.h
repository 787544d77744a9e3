#pragma once
// One-shot timers and idle-point waiters that belong to no node, stepped by the main loop.
// Main thread only.

#include <functional>
#include <memory>

#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace eng {

struct TaskToken;

// Runs `fn` once `seconds` of game time have passed, unless `guard` died first.
void add_scene_timer(double seconds, std::function<void()> fn, LifePtr guard = nullptr);
// A timer with a signal, for code that wants to connect rather than wait.
struct SceneTimer {
    Signal<> timeout;
    double time_left = 0;
};
std::shared_ptr<SceneTimer> create_scene_timer(double seconds);

void add_idle_waiter(const std::shared_ptr<TaskToken>& token, int frames);

// Main-loop hooks.
void advance_scene_timers(double dt);
// Resumes the waiters whose idle point this is. Waiters added while this runs wait for the
// next idle point.
void run_idle_waiters();
void clear_scene_timers();
std::size_t pending_scene_timers();

}  // namespace eng
