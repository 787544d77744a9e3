// The random source: the same seed gives the same run, draws from several threads are each
// taken once (none lost, none repeated), and a forked stream replays from the parent's seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "engine/platform/rng.h"

namespace {

std::vector<std::uint32_t> draws(eng::Rng& rng, int n) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(rng.randi());
    return out;
}

TEST(Rng, ConcurrentDrawsAreTheSequentialDrawsShared) {
    eng::Rng alone(42);
    std::vector<std::uint32_t> expected = draws(alone, 40000);

    eng::Rng shared(42);
    std::vector<std::uint32_t> a, b;
    std::thread ta([&] { a = draws(shared, 20000); });
    std::thread tb([&] { b = draws(shared, 20000); });
    ta.join();
    tb.join();
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(a, expected);
}

TEST(Rng, AForkTakenAtTheSamePointReplays) {
    auto run = [](std::uint64_t seed) {
        eng::Rng main(seed);
        main.randi();
        eng::Rng side(main.fork_seed());
        std::vector<std::uint32_t> out = draws(side, 5);
        std::vector<std::uint32_t> rest = draws(main, 5);
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST(Rng, ScriptedValuesComeFirstThenSeededDraws) {
    eng::ScriptedRng rng;
    rng.push_int(99);
    rng.push_float(0.25);
    EXPECT_EQ(rng.randi_range(0, 10), 10);  // clamped into the asked range
    EXPECT_DOUBLE_EQ(rng.randf(), 0.25);
    EXPECT_EQ(rng.ints_left(), 0u);
    std::int64_t v = rng.randi_range(3, 5);
    EXPECT_GE(v, 3);
    EXPECT_LE(v, 5);
}

}  // namespace
