/*
 * Keeps two lists: timers counted down in seconds and task waiters counted down in idle points.
 * Both steppers take what is due out of the list before running any of it, because a callback may
 * add entries and so reallocate the vector being walked.
 */
#include "engine/core/scene_timers.h"

#include <vector>

#include "engine/core/task.h"

namespace eng {
namespace {
struct PendingTimer {
    double time_left;
    std::function<void()> fn;
    LifePtr guard;
};
std::vector<PendingTimer>& timers() {
    static std::vector<PendingTimer> v;
    return v;
}
struct IdleWaiter {
    TaskTokenPtr token;
    int frames;
};
std::vector<IdleWaiter>& idle_waiters() {
    static std::vector<IdleWaiter> v;
    return v;
}
}  // namespace

void add_scene_timer(double seconds, std::function<void()> fn, LifePtr guard) {
    timers().push_back({seconds, std::move(fn), std::move(guard)});
}

std::shared_ptr<SceneTimer> create_scene_timer(double seconds) {
    auto t = std::make_shared<SceneTimer>();
    t->time_left = seconds;
    std::weak_ptr<SceneTimer> weak = t;
    // The closure holds only a weak pointer, so the caller must keep the returned timer; once it
    // is dropped, timeout is not emitted.
    add_scene_timer(seconds, [weak]() {
        if (auto s = weak.lock()) {
            s->time_left = 0;
            s->timeout.emit();
        }
    });
    return t;
}

void add_idle_waiter(const TaskTokenPtr& token, int frames) { idle_waiters().push_back({token, frames}); }

void advance_scene_timers(double dt) {
    auto& list = timers();
    if (list.empty()) return;
    std::vector<std::function<void()>> due;
    for (auto it = list.begin(); it != list.end();) {
        it->time_left -= dt;
        // Due timers run in the order they were added, not by how far they overshot. A timer of 0
        // seconds waits for the next advance.
        if (it->time_left <= 0) {
            if (!it->guard || it->guard->is_alive()) due.push_back(std::move(it->fn));
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& fn : due) fn();
}

void run_idle_waiters() {
    auto& list = idle_waiters();
    if (list.empty()) return;
    std::vector<IdleWaiter> current;
    current.swap(list);
    std::vector<TaskTokenPtr> ready;
    for (auto& w : current) {
        // A count of 1 resumes at the next idle point and 3 at the third; 0 acts like 1.
        if (--w.frames <= 0)
            ready.push_back(w.token);
        else
            list.push_back(w);
    }
    for (auto& t : ready) resume_task(t);
}

void clear_scene_timers() {
    timers().clear();
    idle_waiters().clear();
}

std::size_t pending_scene_timers() { return timers().size(); }

}  // namespace eng
