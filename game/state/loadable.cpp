/*
 * Announces loading stages, lets coroutines wait for them and looks after the second stage's
 * worker threads. Setting a stage emits load_progress, which wakes the waiters that StageAwaiter
 * connected; wait_for_load chains two such waits and ends on the main thread. Launched threads sit
 * in threads_ until load_second_stage_finish or the shutdown takes them out, and whichever removes
 * a thread joins and deletes it.
 */
#include "game/state/loadable.h"

#include <algorithm>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "game/state/globals.h"
#include "game/ui/ui.h"

void Loadable::set_load_stage(int stage) {
    // Stored before the signal, so that handlers testing the stage see the new value.
    load_stage_.store(stage, std::memory_order_release);
    load_progress.emit();
}

bool StageAwaiter::await_suspend(eng::Task::Handle h) {
    auto token = h.promise().token;
    // Shared by the callback and the test below. The exchange lets just one of them resume the
    // task, as resuming a coroutine twice is undefined.
    auto fired = std::make_shared<std::atomic<bool>>(false);
    const Loadable* l = &loader;
    int target = stage;
    // Every progress wakes the waiter to test again, like a loop over load_progress.
    const_cast<Loadable&>(loader).load_progress.connect_guarded(
        [token, fired, l, target]() {
            if (l->is_load_stage_finished(target) && !fired->exchange(true)) eng::resume_task(token);
        },
        token);
    if (loader.is_load_stage_finished(stage) && !fired->exchange(true)) {
        // Reached between the test and the connect: hand over to the main thread as usual.
        eng::call_deferred([token]() { eng::resume_task(token); });
    }
    return true;
}

eng::Task Loadable::wait_for_load(int target, bool show_load_bun, int target_globals) {
    Globals* g = Globals::get();
    // Without Globals, that half of the wait counts as done.
    bool globals_ok = !g || g->is_load_stage_finished(target_globals);
    if (is_load_stage_finished(target) && globals_ok) {
        co_await eng::next_idle();
        co_return;
    }
    eng::Handle<eng::Node> popup;
    if (show_load_bun) {
        if (UI* ui = UI::get()) popup = ui->open_load_notification();
    }
    co_await StageAwaiter{*this, target};
    if (g) co_await StageAwaiter{*g, target_globals};
    // Hand back to the main thread's idle point before the caller goes on.
    co_await eng::next_idle();
    // The handle is asked again, since the notice may have gone during the wait.
    if (eng::Node* p = popup.get()) {
        if (UI* ui = UI::get()) ui->disable_UI_element(p, true);
    }
}

void Loadable::launch_second_stage_load() {
    auto* thread = new eng::Thread();
    {
        std::lock_guard<std::mutex> lock(threads_mutex_);
        // Listed before it starts, so even a worker that ends at once is found when it's handed
        // back.
        threads_.push_back(thread);
    }
    thread->start([this, thread]() { load_second_stage(thread); });
}

void Loadable::_notification(int what) {
    eng::Node2D::_notification(what);
    if (what != eng::NOTIFICATION_SHUTDOWN) return;
    std::vector<eng::Thread*> left;
    {
        std::lock_guard<std::mutex> lock(threads_mutex_);
        // Taken out under the lock but joined outside it, so a worker needing the mutex can't
        // block the join.
        left.swap(threads_);
    }
    for (eng::Thread* t : left) {
        if (t->is_joinable()) t->wait_to_finish();
        delete t;
    }
}

void Loadable::load_second_stage_finish(eng::Thread* thread) {
    if (!thread || !thread->is_joinable()) {
        eng::log_error("load_second_stage_finish: the thread was not started or was joined already");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(threads_mutex_);
        auto it = std::find(threads_.begin(), threads_.end(), thread);
        if (it == threads_.end()) return;  // joined at shutdown already
        threads_.erase(it);
    }
    thread->wait_to_finish();
    delete thread;
    eng::log_info("load_second_stage successful wait_to_finish " + loader_name());
}
