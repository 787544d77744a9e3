#include "engine/core/thread.h"

#include "engine/core/log.h"

namespace eng {

Thread::~Thread() {
    // Never leave a running thread behind: its function may still use what it was given.
    if (thread_.joinable()) thread_.join();
}

bool Thread::start(std::function<void()> fn) {
    if (started_) {
        log_error("Thread: start of a thread that was already started");
        return false;
    }
    started_ = true;
    running_ = true;
    thread_ = std::thread([this, fn = std::move(fn)]() {
        fn();
        running_ = false;
    });
    return true;
}

bool Thread::wait_to_finish() {
    if (!thread_.joinable()) {
        log_error("Thread: wait_to_finish of a thread that is not joinable");
        return false;
    }
    thread_.join();
    return true;
}

}  // namespace eng
