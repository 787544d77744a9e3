/*
 * Parks coroutine frames and brings them back on the main thread. Each awaiter hands the frame's
 * shared token to a signal, a timer, the idle queue or another task's state, and the wake-up goes
 * through resume_task. The token can outlive its frame, so a late wake-up finds it dead and does
 * nothing.
 */
#include "engine/core/task.h"

#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/core/scene_timers.h"

namespace eng {
namespace {
// Every task frame that has not finished. Frames are made and destroyed on the main thread.
std::unordered_set<TaskToken*>& live_tasks() {
    static std::unordered_set<TaskToken*> set;
    return set;
}
}  // namespace

void Task::promise_type::init() {
    token = std::make_shared<TaskToken>();
    token->handle = Handle::from_promise(*this);
    live_tasks().insert(token.get());
}

Task::promise_type::~promise_type() {
    token->kill();
    live_tasks().erase(token.get());
}

void Task::promise_type::unhandled_exception() {
    log_error("Task: unhandled exception in a coroutine");
    std::abort();
}

void Task::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    // This copy keeps the state alive past h.destroy(), which destroys the promise and its own
    // pointer. The waiter is resumed last, when this frame is already gone.
    auto state = h.promise().state;
    state->done = true;
    TaskTokenPtr next = std::move(state->continuation);
    h.destroy();
    if (next) resume_task(next);
}

void Task::await_suspend(Handle waiter) { state_->continuation = waiter.promise().token; }

void resume_task(const TaskTokenPtr& token) {
    if (!token || !token->is_alive()) return;
    if (!is_main_thread()) {
        call_deferred([token]() { resume_task(token); });
        return;
    }
    auto& promise = token->handle.promise();
    if (promise.owner && !promise.owner->is_alive()) {
        token->handle.destroy();
        return;
    }
    token->handle.resume();
}

void destroy_all_tasks() {
    // Destroying one frame can destroy others (a frame holding the last handle of a child),
    // so take them one at a time.
    while (!live_tasks().empty()) {
        // The promise destructor erases the token from the set, which is what lets the loop end.
        TaskToken* t = *live_tasks().begin();
        t->handle.destroy();
    }
}

std::size_t live_task_count() { return live_tasks().size(); }

void IdleAwaiter::await_suspend(Task::Handle h) { add_idle_waiter(h.promise().token, frames); }

void TimerAwaiter::await_suspend(Task::Handle h) {
    TaskTokenPtr token = h.promise().token;
    add_scene_timer(seconds, [token]() { resume_task(token); }, token);
}

void SignalOrTimeoutAwaiter::await_suspend(Task::Handle h) {
    TaskTokenPtr token = h.promise().token;
    // Both callbacks share this flag. If the signal comes first it writes 1, and the timer then
    // sees a non-zero value and returns, so one wait resumes the task once.
    auto out = outcome;
    signal.connect_guarded(
        [token, out]() {
            if (*out != 0) return;
            *out = 1;
            resume_task(token);
        },
        token, CONNECT_ONE_SHOT);
    add_scene_timer(
        seconds,
        [token, out]() {
            if (*out != 0) return;
            *out = 2;
            resume_task(token);
        },
        token);
}

}  // namespace eng
