#pragma once
// The saver: one worker thread that writes queued jobs one at a time, first in, first out,
// so an older copy of a record never lands after a newer one and the thread count stays at
// one. Jobs carry copies of what they write (taken on the main thread when asked for) and
// touch nothing else. The saver lock is held while any job writes; main-thread writes of the
// same files take it too. At shutdown the queue is written out and the thread joined.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/core/signal.h"
#include "engine/scene/node.h"

class Saver : public eng::Node {
public:
    Saver();
    ~Saver() override;

    // Any thread. After stop() a job runs at once on the calling thread.
    void push(std::function<void()> job);
    // Nothing queued and nothing being written.
    bool idle() const;
    // Blocks until idle.
    void wait_idle();
    // Writes out the queue, then joins the worker. Later jobs run on their caller's thread.
    void stop();
    // The saver lock.
    std::mutex& write_mutex() { return write_mutex_; }

    // On the main thread, each time the queue has run dry.
    eng::Signal<> drained;

protected:
    void _notification(int what) override;

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_cv_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    bool stopped_ = false;
    std::thread thread_;
    std::mutex write_mutex_;
};
