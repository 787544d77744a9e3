#pragma once
// The random source: seeded, repeatable, and replaceable by a scripted one in tests so that
// every draw (tips, spawn times, picks) can be fixed exactly. Every draw is atomic, so any
// thread may draw; work that runs beside the main thread keeps a whole run replayable by
// drawing from a stream of its own (`fork`, taken at a fixed point of the main sequence).

#include <cstdint>
#include <deque>
#include <mutex>

namespace eng {

class Rng {
public:
    explicit Rng(std::uint64_t seed = 0x5eed) { set_seed(seed); }
    virtual ~Rng() = default;
    Rng(const Rng&) = delete;
    Rng& operator=(const Rng&) = delete;
    void set_seed(std::uint64_t seed);
    std::uint64_t seed() const;

    // A new generator seeded by one draw of this one: its own sequence, replayable from
    // this one's seed as long as it is taken at the same point of this one's sequence.
    std::uint64_t fork_seed();

    virtual std::uint32_t randi();
    // A float in [0, 1).
    virtual double randf();
    // An integer in [from, to], both included.
    virtual std::int64_t randi_range(std::int64_t from, std::int64_t to);
    virtual double randf_range(double from, double to);

protected:
    std::uint64_t next();
    // Held around every draw (and the scripted queues).
    mutable std::mutex mutex_;

private:
    std::uint64_t next_locked();
    std::uint64_t seed_ = 0;
    std::uint64_t state_[4] = {0, 0, 0, 0};
};

// Returns the queued values in order (falling back to a seeded draw when the queue is empty).
class ScriptedRng : public Rng {
public:
    void push_int(std::int64_t v);
    void push_float(double v);
    std::uint32_t randi() override;
    double randf() override;
    std::int64_t randi_range(std::int64_t from, std::int64_t to) override;
    double randf_range(double from, double to) override;
    std::size_t ints_left() const;
    std::size_t floats_left() const;

private:
    bool pop_int(std::int64_t* out);
    bool pop_float(double* out);
    std::deque<std::int64_t> ints_;
    std::deque<double> floats_;
};

}  // namespace eng
