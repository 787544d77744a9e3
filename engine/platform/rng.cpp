/*
 * Turns one 64-bit generator into integers and floats, and lets queued values take the place of
 * draws. Rng's draws go through next(), which steps the state under mutex_; ScriptedRng tries its
 * queue first and calls the Rng method when it is empty. The mutex is not recursive, so pop_int()
 * and pop_float() let it go before that fallback. A queued value leaves the generator's state as
 * it was.
 */
#include "engine/platform/rng.h"

#include <algorithm>

namespace eng {
namespace {
// x moves on by reference, so four calls give four different words; even seed 0 avoids the
// all-zero state, which xoshiro never leaves.
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Rng::set_seed(std::uint64_t seed) {
    std::lock_guard<std::mutex> lock(mutex_);
    seed_ = seed;
    std::uint64_t x = seed;
    for (auto& s : state_) s = splitmix(x);
}

std::uint64_t Rng::seed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seed_;
}

std::uint64_t Rng::next() {
    std::lock_guard<std::mutex> lock(mutex_);
    return next_locked();
}

std::uint64_t Rng::fork_seed() { return next(); }

// xoshiro256**: fast, and the same sequence on every platform.
std::uint64_t Rng::next_locked() {
    // The caller holds mutex_. The result and t come from the old state_[1], before the steps
    // below change it.
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

std::uint32_t Rng::randi() { return static_cast<std::uint32_t>(next() >> 32); }

// The top 53 bits over 2^53, so the largest result is just below 1.
double Rng::randf() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

std::int64_t Rng::randi_range(std::int64_t from, std::int64_t to) {
    if (from > to) std::swap(from, to);
    auto span = static_cast<unsigned __int128>(to - from) + 1;
    // The high half of draw times span lies in 0 to span - 1: for 1 to 6, a draw of 2^63 picks 3
    // and returns 4.
    auto pick = (static_cast<unsigned __int128>(next()) * span) >> 64;
    return from + static_cast<std::int64_t>(pick);
}

double Rng::randf_range(double from, double to) { return from + (to - from) * randf(); }

bool ScriptedRng::pop_int(std::int64_t* out) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ints_.empty()) return false;
    *out = ints_.front();
    ints_.pop_front();
    return true;
}

bool ScriptedRng::pop_float(double* out) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (floats_.empty()) return false;
    *out = floats_.front();
    floats_.pop_front();
    return true;
}

void ScriptedRng::push_int(std::int64_t v) {
    std::lock_guard<std::mutex> lock(mutex_);
    ints_.push_back(v);
}

void ScriptedRng::push_float(double v) {
    std::lock_guard<std::mutex> lock(mutex_);
    floats_.push_back(v);
}

std::size_t ScriptedRng::ints_left() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ints_.size();
}

std::size_t ScriptedRng::floats_left() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return floats_.size();
}

std::uint32_t ScriptedRng::randi() {
    std::int64_t v;
    if (!pop_int(&v)) return Rng::randi();
    return static_cast<std::uint32_t>(v);
}

double ScriptedRng::randf() {
    double v;
    if (!pop_float(&v)) return Rng::randf();
    return v;
}

std::int64_t ScriptedRng::randi_range(std::int64_t from, std::int64_t to) {
    std::int64_t v;
    if (!pop_int(&v)) return Rng::randi_range(from, to);
    // std::clamp needs ordered bounds, and from may be the larger; a queued 9 for 1 to 6 gives 6.
    return std::clamp(v, std::min(from, to), std::max(from, to));
}

double ScriptedRng::randf_range(double from, double to) {
    double v;
    if (!pop_float(&v)) return Rng::randf_range(from, to);
    // The queued value is the result itself, not a share of the range: 0.5 for 10 to 20 stays 0.5.
    return v;
}

}  // namespace eng
