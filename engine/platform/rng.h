#pragma once
// The random source: seeded, repeatable, and replaceable by a scripted one in tests so that
// every draw (tips, spawn times, picks) can be fixed exactly.

#include <cstdint>
#include <deque>

namespace eng {

class Rng {
public:
    explicit Rng(std::uint64_t seed = 0x5eed) { set_seed(seed); }
    virtual ~Rng() = default;
    void set_seed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    virtual std::uint32_t randi();
    // A float in [0, 1).
    virtual double randf();
    // An integer in [from, to], both included.
    virtual std::int64_t randi_range(std::int64_t from, std::int64_t to);
    virtual double randf_range(double from, double to);

protected:
    std::uint64_t next();

private:
    std::uint64_t seed_ = 0;
    std::uint64_t state_[4] = {0, 0, 0, 0};
};

// Returns the queued values in order (falling back to a seeded draw when the queue is empty).
class ScriptedRng : public Rng {
public:
    void push_int(std::int64_t v) { ints_.push_back(v); }
    void push_float(double v) { floats_.push_back(v); }
    std::uint32_t randi() override;
    double randf() override;
    std::int64_t randi_range(std::int64_t from, std::int64_t to) override;
    double randf_range(double from, double to) override;
    std::size_t ints_left() const { return ints_.size(); }
    std::size_t floats_left() const { return floats_.size(); }

private:
    std::deque<std::int64_t> ints_;
    std::deque<double> floats_;
};

}  // namespace eng
