/*
 * Holds posted calls in one mutex-guarded queue, which flush_deferred empties in posting order.
 * The lock covers only the queue itself and is released before a call runs, so a running call may
 * post more calls without deadlock.
 */
#include "engine/core/deferred.h"

#include <deque>
#include <mutex>
#include <thread>

namespace eng {
namespace {
struct Call {
    std::function<void()> fn;
    LifePtr guard;
    bool guarded;
};
std::mutex g_mutex;
std::deque<Call> g_queue;
std::thread::id g_main_thread = std::this_thread::get_id();
thread_local bool t_flushing = false;
}  // namespace

void set_main_thread() { g_main_thread = std::this_thread::get_id(); }
bool is_main_thread() { return std::this_thread::get_id() == g_main_thread; }

void call_deferred(std::function<void()> fn, LifePtr guard) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Recorded before guard is moved from. A null guard, as a null target gives, means the call
    // runs unconditionally.
    bool guarded = guard != nullptr;
    g_queue.push_back({std::move(fn), std::move(guard), guarded});
}

int flush_deferred() {
    if (t_flushing) return 0;
    t_flushing = true;
    int ran = 0;
    for (;;) {
        Call call;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            if (g_queue.empty()) break;
            call = std::move(g_queue.front());
            g_queue.pop_front();
        }
        if (call.guarded && !call.guard->is_alive()) continue;
        call.fn();
        ++ran;
    }
    t_flushing = false;
    return ran;
}

bool has_deferred() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return !g_queue.empty();
}

void clear_deferred() {
    // Swapped out so the closures are destroyed after the lock is released; a captured object
    // whose destructor posts a call would otherwise lock g_mutex twice.
    std::deque<Call> dropped;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        dropped.swap(g_queue);
    }
}

}  // namespace eng
