#pragma once
// Coroutine tasks: long operations written as straight code that waits for a signal, the
// next idle point, a timer, a tween or another task. A task starts at once and runs until
// its first wait. It always resumes on the main thread. A task whose owner (the object of a
// member coroutine, or one bound with `co_await eng::bind_owner(obj)`) is destroyed never
// resumes: its frame is destroyed instead.
//
// Careful: a capturing lambda coroutine keeps its captures in the lambda object, which is
// gone after the call returns. Write tasks as member functions or pass values as parameters.

#include <coroutine>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>

#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace eng {

class Task;
struct TaskToken;
using TaskTokenPtr = std::shared_ptr<TaskToken>;

// Resumes a suspended task, on the main thread (posting itself there when called elsewhere),
// unless the task or its owner is gone.
void resume_task(const TaskTokenPtr& token);
// Destroys every suspended task frame (shutdown, and between tests).
void destroy_all_tasks();
std::size_t live_task_count();

class Task {
public:
    struct State {
        bool done = false;
        TaskTokenPtr continuation;
    };
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(std::shared_ptr<State> s) : state_(std::move(s)) {}
    bool done() const { return !state_ || state_->done; }
    bool valid() const { return state_ != nullptr; }

    // Awaiting a task resumes the waiter when it completes (or at once when it already has).
    bool await_ready() const noexcept { return done(); }
    void await_suspend(Handle waiter);
    void await_resume() const noexcept {}

private:
    std::shared_ptr<State> state_;
};

struct TaskToken : Life {
    Task::Handle handle;
};

struct Task::promise_type {
    TaskTokenPtr token;
    std::shared_ptr<State> state = std::make_shared<State>();
    LifePtr owner;

    promise_type() { init(); }
    // Member coroutines receive their object first: it becomes the owner.
    template <class First, class... Rest>
    promise_type(First& first, Rest&...) {
        init();
        if constexpr (std::is_base_of_v<Object, std::remove_cvref_t<First>>) owner = first.life();
    }
    template <class First, class... Rest>
    promise_type(First* first, Rest&...) {
        init();
        if constexpr (std::is_base_of_v<Object, std::remove_cvref_t<First>>) {
            if (first) owner = first->life();
        }
    }
    ~promise_type();

    Task get_return_object() { return Task(state); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        void await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

private:
    void init();
};

// --- awaitables --------------------------------------------------------------------------

// Resumes at the main loop's next idle point (the end of the current frame).
struct IdleAwaiter {
    int frames = 1;
    bool await_ready() const noexcept { return frames <= 0; }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};
inline IdleAwaiter next_idle() { return {1}; }
// Resumes at the idle point `n` frames from now (1 = this frame's).
inline IdleAwaiter wait_frames(int n) { return {n}; }

// Resumes once `seconds` of game time have passed (timers advance with the frame time).
struct TimerAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};
inline TimerAwaiter wait_seconds(double s) { return {s}; }

// Resumes on the signal or once `seconds` have passed, whichever comes first; the result
// says whether the signal came. For waits on a signal that some path might never send.
struct SignalOrTimeoutAwaiter {
    Signal<>& signal;
    double seconds;
    // 0 still waiting, 1 the signal came, 2 the time ran out.
    std::shared_ptr<int> outcome = std::make_shared<int>(0);

    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h);
    bool await_resume() const noexcept { return *outcome == 1; }
};
inline SignalOrTimeoutAwaiter wait_signal_or_seconds(Signal<>& signal, double seconds) {
    return {signal, seconds};
}

// Makes `object` the owner of the running task without suspending.
struct BindOwner {
    LifePtr life;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Task::Handle h) noexcept {
        h.promise().owner = life;
        return false;  // continue at once
    }
    void await_resume() const noexcept {}
};
inline BindOwner bind_owner(const Object* o) { return {life_of(o)}; }

template <class... Args>
struct SignalAwaiter {
    Signal<Args...>& signal;
    std::shared_ptr<std::optional<std::tuple<Args...>>> result =
        std::make_shared<std::optional<std::tuple<Args...>>>();

    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) {
        TaskTokenPtr token = h.promise().token;
        auto res = result;
        signal.connect_guarded(
            [token, res](Args... a) {
                *res = std::make_tuple(a...);
                resume_task(token);
            },
            token, CONNECT_ONE_SHOT);
    }
    auto await_resume() {
        if constexpr (sizeof...(Args) == 0) {
            return;
        } else if constexpr (sizeof...(Args) == 1) {
            return std::get<0>(std::move(**result));
        } else {
            return std::move(**result);
        }
    }
};

template <class... Args>
SignalAwaiter<Args...> operator co_await(Signal<Args...>& s) {
    return SignalAwaiter<Args...>{s};
}

}  // namespace eng
