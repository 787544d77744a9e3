// Signals, deferred calls, tasks and timers: the pieces every later system leans on.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/deferred.h"
#include "engine/core/scene_timers.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/core/thread.h"
#include "engine/scene/canvas_item.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/timer.h"
#include "engine/scene/tween.h"

using namespace eng;

namespace {

// Drives signals, queued calls, coroutine tasks, timers and tweens by hand, mostly through a
// SceneTree whose iterate(dt) supplies the frame time and whose idle_point() runs what was put
// off. Handlers and tasks leave their marks in counters and logs, so the checks see the order of
// events as well as their number. Many checks come in pairs around a step, first that nothing has
// run yet and then that it has. Worker is the node the task tests share: its coroutines wait on
// its own signals, on idle points and on time.
struct Receiver : Object {
    std::vector<int> got;
    int plain = 0;
    void on_value(int v) { got.push_back(v); }
    void on_plain() { ++plain; }
};

TEST(Signal, ConnectEmitDisconnectAndOneShot) {
    Signal<int> s;
    std::vector<int> seen;
    auto id = s.connect([&](int v) { seen.push_back(v); });
    s.connect([&](int v) { seen.push_back(v * 10); }, nullptr, CONNECT_ONE_SHOT);
    s.emit(1);
    s.emit(2);
    // Handlers run in the order they were connected: emitting 1 gives 1 and 10, then the one-shot
    // handler is gone and 2 reaches only the first.
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 2}));
    EXPECT_TRUE(s.disconnect(id));
    s.emit(3);
    EXPECT_EQ(seen.size(), 3u);
}

TEST(Signal, ReceiverConnectionsEndWithTheReceiver) {
    Signal<int> s;
    auto* r = new Receiver;
    s.connect(r, &Receiver::on_value);
    // A handler may take fewer arguments than the signal carries; on_plain is called without the
    // 5.
    s.connect(r, &Receiver::on_plain);
    s.emit(5);
    EXPECT_EQ(r->got, std::vector<int>{5});
    EXPECT_EQ(r->plain, 1);
    delete r;
    s.emit(6);  // must not touch the freed receiver
    // The count is read after an emit, so this holds whether the connections are dropped with the
    // receiver or at the next emit.
    EXPECT_EQ(s.connection_count(), 0u);
}

TEST(Signal, DuplicateMemberConnectIsRefused) {
    Signal<int> s;
    Receiver r;
    EXPECT_NE(s.connect(&r, &Receiver::on_value), 0u);
    log_set_stdout(false);
    // Id 0 stands for no connection. The refused duplicate leaves the first connection in place,
    // so the emit below reaches on_value once, not twice.
    EXPECT_EQ(s.connect(&r, &Receiver::on_value), 0u);
    log_set_stdout(true);
    EXPECT_TRUE(s.is_connected(&r, &Receiver::on_value));
    s.emit(1);
    EXPECT_EQ(r.got.size(), 1u);
    EXPECT_TRUE(s.disconnect(&r, &Receiver::on_value));
    EXPECT_FALSE(s.is_connected(&r, &Receiver::on_value));
}

TEST(Signal, HandlersMayDisconnectAndConnectDuringEmit) {
    Signal<> s;
    int a = 0, b = 0;
    // Captured by reference because the id is known only once the second handler is connected,
    // which happens after the first lambda is made but before any emit.
    ConnectionId second = 0;
    s.connect([&]() {
        ++a;
        s.disconnect(second);
        // A handler connected during an emit is not called by that emit, so b stays 0 at first.
        // The second emit runs it once and connects one more, which again has to wait.
        s.connect([&]() { ++b; });
    });
    second = s.connect([&]() { b += 100; });
    s.emit();  // the copy still holds `second`, but it was marked dead before its turn
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    s.emit();
    EXPECT_EQ(b, 1);
}

TEST(Signal, OneShotFiresOnceAcrossThreads) {
    Signal<> s;
    std::atomic<int> fired{0};
    s.connect([&]() { fired++; }, nullptr, CONNECT_ONE_SHOT);
    std::vector<std::thread> ts;
    // Eight threads race to emit. Whichever gets there first must claim the connection in one
    // step, because a separate check and removal would let two threads both call the handler.
    for (int i = 0; i < 8; ++i) ts.emplace_back([&]() { s.emit(); });
    for (auto& t : ts) t.join();
    EXPECT_EQ(fired.load(), 1);
}

TEST(Signal, DeferredConnectionRunsAtTheIdlePoint) {
    SceneTree tree;
    Signal<int> s;
    int got = 0;
    s.connect([&](int v) { got = v; }, nullptr, CONNECT_DEFERRED);
    s.emit(7);
    // The emit only queues the call along with its argument; the handler has not run until the
    // idle point flushes the queue.
    EXPECT_EQ(got, 0);
    tree.idle_point();
    EXPECT_EQ(got, 7);
}

TEST(Deferred, CallsFromOtherThreadsRunOnTheMainThreadInOrder) {
    SceneTree tree;
    std::vector<int> order;
    std::thread worker([&]() {
        // `i` is copied into each call because the loop has moved on by the time the call runs,
        // while `order` is a reference and outlives the flush.
        for (int i = 0; i < 5; ++i) call_deferred([&order, i]() {
            EXPECT_TRUE(is_main_thread());
            order.push_back(i);
        });
    });
    // Joining first means all five calls are queued before the frame runs, so the order checked is
    // that of the queue and not of thread timing.
    worker.join();
    EXPECT_TRUE(order.empty());
    tree.iterate(1.0 / 60);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(Deferred, GuardedCallIsSkippedWhenTargetDied) {
    SceneTree tree;
    int ran = 0;
    auto* r = new Receiver;
    call_deferred(r, [&]() { ++ran; });
    delete r;
    call_deferred([&]() {
        ++ran;
        call_deferred([&]() { ran += 10; });  // queued during the flush: runs in it
    });
    tree.idle_point();
    // The guarded call adds nothing, the plain one adds 1 and the nested one 10. A guarded call
    // that ran after its target's death would make it 12.
    EXPECT_EQ(ran, 11);
}

// --- tasks ---------------------------------------------------------------------------------

struct Worker : Node {
    std::vector<std::string> log;
    Signal<int> value;
    Signal<> go;
    // Passes through three kinds of wait in turn: a signal, an idle point and a time. The log
    // entry after each one shows how far the task has come.
    Task wait_value() {
        log.push_back("start");
        int v = co_await value;
        log.push_back("got " + std::to_string(v));
        co_await next_idle();
        log.push_back("idle");
        co_await wait_seconds(0.5);
        log.push_back("timer");
    }
    Task wait_go() {
        co_await go;
        log.push_back("go");
    }
    Task child() {
        co_await next_idle();
        log.push_back("child done");
    }
    Task parent_task() {
        co_await child();
        log.push_back("parent resumed");
    }
};

TEST(Task, StartsAtOnceAndResumesOnSignalIdleAndTimer) {
    SceneTree tree;
    auto* w = tree.root()->add<Worker>();
    Task t = w->wait_value();
    EXPECT_EQ(w->log, std::vector<std::string>{"start"});
    w->value.emit(3);
    EXPECT_EQ(w->log.back(), "got 3");
    EXPECT_FALSE(t.done());
    tree.iterate(0.1);  // idle point of this frame
    EXPECT_EQ(w->log.back(), "idle");
    // The 0.5 s wait began in the previous frame's idle point, so this frame falls short of it and
    // the next one, at 0.6 s, passes it.
    tree.iterate(0.3);
    EXPECT_EQ(w->log.back(), "idle");
    tree.iterate(0.3);
    EXPECT_EQ(w->log.back(), "timer");
    EXPECT_TRUE(t.done());
}

struct GuardedWaiter : Node {
    Signal<> go;
    std::vector<std::string> log;
    Task wait_guarded(double seconds) {
        // The wait gives true when the signal ended it and false when the time ran out.
        bool came = co_await wait_signal_or_seconds(go, seconds);
        log.push_back(came ? "signal" : "timeout");
    }
};

TEST(Task, GuardedSignalWaitEndsOnceOnTheSignalOrTheTimeout) {
    SceneTree tree;
    auto* w = tree.root()->add<GuardedWaiter>();
    // The signal first: the later timeout does not resume it again.
    Task a = w->wait_guarded(0.5);
    tree.iterate(0.1);
    w->go.emit();
    EXPECT_EQ(w->log, std::vector<std::string>{"signal"});
    // Passes the 0.5 s limit that the signal made pointless, and the emit after it tries the other
    // way in; neither may add a second log entry.
    tree.iterate(0.6);
    w->go.emit();
    EXPECT_EQ(w->log.size(), 1u);
    EXPECT_TRUE(a.done());
    // No signal: it ends after its time, and a late signal changes nothing.
    Task b = w->wait_guarded(0.5);
    tree.iterate(0.3);
    EXPECT_FALSE(b.done());
    tree.iterate(0.3);
    EXPECT_TRUE(b.done());
    w->go.emit();
    EXPECT_EQ(w->log, (std::vector<std::string>{"signal", "timeout"}));
}

TEST(Task, SignalFromAWorkerThreadResumesOnTheMainThread) {
    SceneTree tree;
    auto* w = tree.root()->add<Worker>();
    // The returned Task is dropped at once, yet the coroutine goes on waiting: its life does not
    // hang on that handle.
    w->wait_go();
    std::thread([w]() { w->go.emit(); }).join();
    EXPECT_EQ(w->log.size(), 0u);  // not resumed on the worker
    tree.idle_point();
    EXPECT_EQ(w->log, std::vector<std::string>{"go"});
}

TEST(Task, OwnerFreedWhileWaitingNeverResumes) {
    SceneTree tree;
    auto* w = tree.root()->add<Worker>();
    Signal<> external;
    struct Holder {
        // The signal lives outside the worker and is still there to be emitted after the worker is
        // gone, so only the end of the owner can stop this task from resuming.
        static Task wait_on(Worker& owner, Signal<>& s, bool& flag) {
            co_await s;
            flag = true;
            owner.log.push_back("should not happen");
        }
    };
    bool resumed = false;
    Holder::wait_on(*w, external, resumed);
    EXPECT_EQ(live_task_count(), 1u);
    w->queue_free();
    // queue_free() only marks the node; the idle point frees it. Without this step the emit below
    // would find the owner alive and resume the task.
    tree.idle_point();
    external.emit();
    EXPECT_FALSE(resumed);
    EXPECT_EQ(live_task_count(), 0u);  // its frame was destroyed instead
}

TEST(Task, AwaitingAnotherTaskResumesWhenItEnds) {
    SceneTree tree;
    auto* w = tree.root()->add<Worker>();
    Task t = w->parent_task();
    EXPECT_FALSE(t.done());
    tree.idle_point();
    // One idle point is enough for both: it resumes the child, and the child's end resumes the
    // parent straight away.
    EXPECT_EQ(w->log, (std::vector<std::string>{"child done", "parent resumed"}));
    EXPECT_TRUE(t.done());
}

TEST(Task, IdleWaiterAddedDuringTheIdlePointWaitsForTheNextFrame) {
    SceneTree tree;
    auto* w = tree.root()->add<Worker>();
    struct Twice {
        static Task run(Worker& owner) {
            co_await next_idle();
            owner.log.push_back("one");
            // Reached while the idle point is still running waiters. If it were served in the same
            // pass, a task looping on next_idle() would keep the frame from ending.
            co_await next_idle();
            owner.log.push_back("two");
        }
    };
    Twice::run(*w);
    tree.iterate(0.016);
    EXPECT_EQ(w->log, std::vector<std::string>{"one"});
    tree.iterate(0.016);
    EXPECT_EQ(w->log, (std::vector<std::string>{"one", "two"}));
}

TEST(Task, PendingFramesAreDestroyedWithTheTree) {
    {
        // The inner scope runs the tree's destructor before the last check. Nothing emits `go`, so
        // the waiting frame can only go away with the tree.
        SceneTree tree;
        auto* w = tree.root()->add<Worker>();
        w->wait_go();
        EXPECT_EQ(live_task_count(), 1u);
    }
    EXPECT_EQ(live_task_count(), 0u);
}

// --- timers and threads ----------------------------------------------------------------------

TEST(Timer, RepeatsOrFiresOnceWithTheFrameTime) {
    SceneTree tree;
    auto* repeat = tree.root()->add<Timer>("r", 0.5, false);
    auto* once = tree.root()->add<Timer>("o", 0.5, true);
    int r = 0, o = 0;
    repeat->timeout.connect([&]() { ++r; });
    once->timeout.connect([&]() { ++o; });
    repeat->start();
    once->start();
    // 0.125 is exact in binary, so four frames make exactly 0.5 s: the repeating timer fires after
    // frames 4 and 8, the other after frame 4 only.
    for (int i = 0; i < 10; ++i) tree.iterate(0.125);  // 1.25 s
    EXPECT_EQ(r, 2);
    EXPECT_EQ(o, 1);
    EXPECT_TRUE(once->is_stopped());
    EXPECT_FALSE(repeat->is_stopped());
}

TEST(Thread, JoinsOnceAndRefusesASecondStart) {
    Thread t;
    std::atomic<int> ran{0};
    EXPECT_TRUE(t.start([&]() { ran++; }));
    log_set_stdout(false);
    // Refused even if the first job has already finished, because a thread counts as started until
    // wait_to_finish() has joined it. A second join finds nothing to wait for and returns false.
    EXPECT_FALSE(t.start([&]() { ran++; }));
    EXPECT_TRUE(t.wait_to_finish());
    EXPECT_FALSE(t.wait_to_finish());
    log_set_stdout(true);
    EXPECT_EQ(ran.load(), 1);
}

// --- tweens ----------------------------------------------------------------------------------

struct Box : Node2D {};

TEST(Tween, ParallelTracksWithDelaysAndCompletion) {
    SceneTree tree;
    auto* box = tree.root()->add<Box>();
    auto* tw = box->add<Tween>();
    // Two tracks drive the same scale one after the other, the second held back by its last
    // argument, a 0.1 s delay. The alpha fade runs beside them and is over at 0.05 s.
    tw->interpolate_property(box, &Node2D::set_scale, Vec2{0, 0}, Vec2{1.15f, 1.15f}, 0.1, Trans::LINEAR, Ease::IN);
    tw->interpolate_property(box, &Node2D::set_scale, Vec2{1.15f, 1.15f}, Vec2{1, 1}, 0.1, Trans::LINEAR, Ease::IN, 0.1);
    tw->interpolate<float>(box, [box](float a) { box->set_modulate(box->modulate().with_alpha(a)); }, 0, 1, 0.05);
    int done = 0;
    tw->tween_all_completed.connect([&]() { ++done; });
    ASSERT_TRUE(tw->start());
    tree.iterate(0.05);
    EXPECT_NEAR(box->scale().x, 0.575f, 1e-4);
    EXPECT_FLOAT_EQ(box->modulate().a, 1.0f);
    tree.iterate(0.05);
    EXPECT_NEAR(box->scale().x, 1.15f, 1e-4);  // the delayed track has not touched it yet
    tree.iterate(0.05);
    // At 0.15 s the second track is halfway from 1.15 down to 1, which is 1.075.
    EXPECT_NEAR(box->scale().x, 1.075f, 1e-4);
    EXPECT_EQ(done, 0);
    // Runs to 0.21 s, past the end at 0.2 s; the scale must stop exactly at 1 and not carry on
    // beyond it.
    tree.iterate(0.06);
    EXPECT_FLOAT_EQ(box->scale().x, 1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tw->is_active());
}

TEST(Tween, EaseCurvesHitTheirEndsAndShapes) {
    const Trans all[] = {Trans::LINEAR, Trans::SINE, Trans::QUINT, Trans::QUART, Trans::QUAD, Trans::EXPO,
                         Trans::ELASTIC, Trans::CUBIC, Trans::CIRC, Trans::BOUNCE, Trans::BACK};
    for (Trans t : all) {
        for (Ease e : {Ease::IN, Ease::OUT, Ease::IN_OUT, Ease::OUT_IN}) {
            // A curve that missed 0 or 1 at its ends would make a tweened value jump on its first
            // or last frame.
            EXPECT_NEAR(ease_value(t, e, 0), 0, 1e-3) << int(t) << "/" << int(e);
            EXPECT_NEAR(ease_value(t, e, 1), 1, 1e-3) << int(t) << "/" << int(e);
        }
    }
    EXPECT_LT(ease_value(Trans::BACK, Ease::IN, 0.2f), 0);      // pulls back first
    EXPECT_GT(ease_value(Trans::BACK, Ease::OUT, 0.8f), 1);     // overshoots
    EXPECT_GT(ease_value(Trans::ELASTIC, Ease::OUT, 0.2f), 1);  // springs past
    // Easing in is slow at first and easing out is fast at first: halfway through, the quadratic
    // curves stand at 0.25 and 0.75.
    EXPECT_LT(ease_value(Trans::QUAD, Ease::IN, 0.5f), 0.5f);
    EXPECT_GT(ease_value(Trans::QUAD, Ease::OUT, 0.5f), 0.5f);
    EXPECT_NEAR(ease_value(Trans::BOUNCE, Ease::OUT, 1 / 2.75f), 1, 1e-4);  // first bounce lands
    EXPECT_LT(ease_value(Trans::EXPO, Ease::IN, 0.5f), 0.05f);
}

TEST(Tween, AwaitedTweenResumesTheTaskAndFreedTargetIsSkipped) {
    SceneTree tree;
    auto* holder = tree.root()->add<Worker>();
    // The tween hangs under the holder and not under its target, so freeing the target leaves the
    // tween alive to finish.
    auto* tw = holder->add<Tween>();
    auto* target = tree.root()->add<Box>();
    tw->interpolate_property(target, &Node2D::set_position, Vec2{0, 0}, Vec2{10, 0}, 0.2);
    tw->start();
    struct Waiter {
        static Task run(Worker& w, Tween& t) {
            co_await t;
            w.log.push_back("tween done");
        }
    };
    Waiter::run(*holder, *tw);
    tree.iterate(0.1);
    target->queue_free();
    // A frame of no length: it reaches the idle point that frees the target without moving the
    // tween on.
    tree.iterate(0.0);
    tree.iterate(0.2);  // the freed target's track just ends
    // The waiter must still be resumed, or a target that died early would leave the task hanging.
    EXPECT_EQ(holder->log, std::vector<std::string>{"tween done"});
}

}  // namespace
