#pragma once
// A worker thread that is started once and joined once, on the main thread, by whoever
// holds it. Results come back through the deferred queue, never by touching the tree.

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace eng {

class Thread {
public:
    Thread() = default;
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Returns false (and logs) when the thread was already started.
    bool start(std::function<void()> fn);
    // Waits for the thread to end. Only a started, not yet joined thread can be joined.
    bool wait_to_finish();
    bool is_started() const { return started_; }
    // Started and its function has not returned yet.
    bool is_alive() const { return started_ && running_.load(); }
    bool is_joinable() const { return thread_.joinable(); }

private:
    std::thread thread_;
    bool started_ = false;
    std::atomic<bool> running_{false};
};

}  // namespace eng
