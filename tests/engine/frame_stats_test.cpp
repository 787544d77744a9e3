// The benchmark's frame statistics: nearest-rank percentiles, stretches opened and closed by
// name, and the script steps that drive them.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/frame_stats.h"
#include "engine/app/script.h"

using namespace eng;

// Checks the frame figures on made-up input: a list of known frame times goes to the summary, and
// chosen time points go to FrameStats in place of real frames. The last test only parses script
// lines and runs none of them.
TEST(FrameStats, NearestRankPercentiles) {
    std::vector<double> ms;
    for (int i = 100; i >= 1; --i) ms.push_back(double(i));  // unsorted on purpose
    FrameSummary s = summarise_frames(ms, 2.0, 0.5);
    EXPECT_EQ(s.frames, 100u);
    EXPECT_DOUBLE_EQ(s.mean_ms, 50.5);
    EXPECT_DOUBLE_EQ(s.p50_ms, 50);
    EXPECT_DOUBLE_EQ(s.p95_ms, 95);
    EXPECT_DOUBLE_EQ(s.p99_ms, 99);
    EXPECT_DOUBLE_EQ(s.max_ms, 100);
    // 0.5 s of processor time over 2.0 s is 25 percent.
    EXPECT_DOUBLE_EQ(s.cpu_pct(), 25);
    struct Case {
        std::vector<double> sorted;
        double p, want;
    } cases[] = {{{}, 50, 0}, {{7}, 99, 7}, {{1, 2}, 50, 1}, {{1, 2}, 51, 2}, {{1, 2, 3}, 100, 3}, {{1, 2, 3}, 0, 1}};
    // The rank is p percent of the count, rounded up: for two values 51 percent is 1.02, so the
    // second. Rank 0 is raised to the first value, and an empty list gives 0.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(percentile_of_sorted(c.sorted, c.p), c.want) << c.p;
}

TEST(FrameStats, StretchesByNameAndFramesBetween) {
    FrameStats stats;
    FrameSummary out;
    EXPECT_FALSE(stats.end("pan", &out));
    stats.begin("minute");
    stats.begin("pan");
    auto t = FrameStats::Clock::now();
    // A frame counts for every open stretch, so "minute" has these three plus the later one, 4 in
    // all.
    for (int i = 1; i <= 3; ++i) stats.frame_done(t + std::chrono::milliseconds(10 * i));
    ASSERT_TRUE(stats.end("pan", &out));
    EXPECT_EQ(out.frames, 3u);
    EXPECT_TRUE(stats.active());
    stats.frame_done(t + std::chrono::milliseconds(50));
    ASSERT_TRUE(stats.end("minute", &out));
    EXPECT_EQ(out.frames, 4u);
    EXPECT_NEAR(out.max_ms, 20, 1e-6);  // the last frame came 20 ms after the third
    EXPECT_FALSE(stats.active());
}

TEST(FrameStats, ScriptStepsParse) {
    std::vector<ScriptStep> steps;
    std::string err;
    ASSERT_TRUE(parse_script("measure_begin idle\nframe_rate 60\nwait 3\nmeasure_end idle\nmark ready\n", &steps, &err))
        << err;
    EXPECT_EQ(steps.size(), 5u);
    // A missing name and a surplus argument are both refused.
    EXPECT_FALSE(parse_script("measure_begin\n", &steps, &err));
    EXPECT_NE(err.find("wrong number of arguments"), std::string::npos);
    EXPECT_FALSE(parse_script("frame_rate 60 30\n", &steps, &err));
}
