#pragma once
// The deferred-call queue: any thread may post a call; the main loop runs the calls on the
// main thread at the end of the frame (the idle point). A call guarded by a life block is
// skipped when its target died in the meantime. Calls posted during a flush run in it.

#include <functional>
#include <memory>

#include "engine/core/object.h"

namespace eng {

// The thread that runs the main loop. Set by the main loop (or a test) once at start.
void set_main_thread();
bool is_main_thread();

void call_deferred(std::function<void()> fn, LifePtr guard = nullptr);
inline void call_deferred(const Object* target, std::function<void()> fn) {
    call_deferred(std::move(fn), life_of(target));
}

// Runs every queued call (and those they queue) on the calling thread. Returns how many ran.
// A flush inside a flush does nothing and returns 0.
int flush_deferred();
bool has_deferred();
// Drops every queued call without running it (shutdown).
void clear_deferred();

}  // namespace eng
