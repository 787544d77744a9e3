#include "game/state/saver.h"

#include "engine/core/deferred.h"

Saver::Saver() : eng::Node("Saver") {}

Saver::~Saver() { stop(); }

void Saver::push(std::function<void()> job) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!stopping_) {
            queue_.push_back(std::move(job));
            // Started on the first job: most runs of a test never save from here.
            if (!thread_.joinable()) thread_ = std::thread([this]() { run(); });
            wake_.notify_one();
            return;
        }
        // Still after everything queued before it.
        idle_cv_.wait(lock, [this]() { return stopped_; });
    }
    job();
}

bool Saver::idle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.empty() && !busy_;
}

void Saver::wait_idle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_cv_.wait(lock, [this]() { return queue_.empty() && !busy_; });
}

void Saver::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this]() { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and everything is written
        auto job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        if (queue_.empty()) {
            idle_cv_.notify_all();
            eng::call_deferred(this, [this]() { drained.emit(); });
        }
    }
}

void Saver::stop() {
    std::thread worker;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (stopping_) {
            idle_cv_.wait(lock, [this]() { return stopped_; });
            return;
        }
        stopping_ = true;
        wake_.notify_one();
        worker = std::move(thread_);
    }
    if (worker.joinable()) worker.join();
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    idle_cv_.notify_all();
}

void Saver::_notification(int what) {
    eng::Node::_notification(what);
    // Nothing may write after the tree is gone; what was asked for is still written.
    if (what == eng::NOTIFICATION_SHUTDOWN) stop();
}
