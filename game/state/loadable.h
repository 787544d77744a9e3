#pragma once
// Staged loading: a current stage that only grows, announced on every assignment (on the
// thread that assigns it), and a wait that resumes on the main thread at the end of a frame
// once this loader and Globals have reached the stages asked for. Base of Globals, the menu
// loader and the island.

#include <atomic>
#include <mutex>
#include <vector>

#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/core/thread.h"
#include "engine/scene/canvas_item.h"

class LoadingScreen;

class Loadable : public eng::Node2D {
public:
    explicit Loadable(std::string name = {}) : eng::Node2D(std::move(name)) {}

    int load_stage() const { return load_stage_.load(std::memory_order_acquire); }
    // Stores the stage, then emits load_progress on the calling thread.
    void set_load_stage(int stage);
    // True once the stage is reached or passed (skipped stages count as finished).
    bool is_load_stage_finished(int stage) const { return load_stage() >= stage; }

    // Completes once this loader has reached `target` and Globals `target_globals`, always on
    // the main thread at the end of a frame (never in the frame of the call, even when both
    // are reached already). With `show_load_bun`, the loading notice shows while it waits.
    eng::Task wait_for_load(int target, bool show_load_bun = false, int target_globals = 0);

    // Runs load_second_stage on a new worker thread that the stage hands back for joining.
    void launch_second_stage_load();
    // Joins the second stage's thread on the main thread.
    void load_second_stage_finish(eng::Thread* thread);

    virtual void load_first_stage(LoadingScreen* /*caller*/) {}
    virtual void load_second_stage(eng::Thread* /*thread*/) {}
    // Name used in log lines.
    virtual std::string loader_name() const { return name(); }

    eng::Signal<> load_progress;
    eng::Signal<> load_done;

protected:
    void _notification(int what) override;

private:
    std::atomic<int> load_stage_{0};
    // Second-stage threads not joined yet; joined at shutdown so none outlives the tree.
    std::mutex threads_mutex_;
    std::vector<eng::Thread*> threads_;
};

// Waits for `loader` to reach `stage` without losing a stage set by another thread between
// the test and the wait. Resumes on the main thread.
struct StageAwaiter {
    const Loadable& loader;
    int stage;
    bool await_ready() const { return loader.is_load_stage_finished(stage); }
    bool await_suspend(eng::Task::Handle h);
    void await_resume() const {}
};
