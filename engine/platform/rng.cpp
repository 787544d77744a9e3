#include "engine/platform/rng.h"

#include <algorithm>

namespace eng {
namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Rng::set_seed(std::uint64_t seed) {
    seed_ = seed;
    std::uint64_t x = seed;
    for (auto& s : state_) s = splitmix(x);
}

// xoshiro256**: fast, and the same sequence on every platform.
std::uint64_t Rng::next() {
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

double Rng::randf() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

std::int64_t Rng::randi_range(std::int64_t from, std::int64_t to) {
    if (from > to) std::swap(from, to);
    auto span = static_cast<unsigned __int128>(to - from) + 1;
    auto pick = (static_cast<unsigned __int128>(next()) * span) >> 64;
    return from + static_cast<std::int64_t>(pick);
}

double Rng::randf_range(double from, double to) { return from + (to - from) * randf(); }

std::uint32_t ScriptedRng::randi() {
    if (ints_.empty()) return Rng::randi();
    auto v = ints_.front();
    ints_.pop_front();
    return static_cast<std::uint32_t>(v);
}

double ScriptedRng::randf() {
    if (floats_.empty()) return Rng::randf();
    double v = floats_.front();
    floats_.pop_front();
    return v;
}

std::int64_t ScriptedRng::randi_range(std::int64_t from, std::int64_t to) {
    if (ints_.empty()) return Rng::randi_range(from, to);
    auto v = ints_.front();
    ints_.pop_front();
    return std::clamp(v, std::min(from, to), std::max(from, to));
}

double ScriptedRng::randf_range(double from, double to) {
    if (floats_.empty()) return Rng::randf_range(from, to);
    double v = floats_.front();
    floats_.pop_front();
    return v;
}

}  // namespace eng
