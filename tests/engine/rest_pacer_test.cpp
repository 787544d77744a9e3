// The frame rate of an idle game: full until a while has passed without input, lowered then,
// full again with the next input; an unpaced loop or a rate already low is left alone.
#include <gtest/gtest.h>

#include "engine/app/rest_pacer.h"

TEST(RestPacer, LowersTheRateOnlyAfterAWhileWithoutInputAndRestoresItAtOnce) {
    eng::RestPacer pacer(10, 30);
    pacer.input(100);
    struct Case {
        const char* what;
        double full, now, input_at;  // input_at < 0: no input before `now`
        double rate;
    };
    const Case cases[] = {
        {"just after input", 60, 100.5, -1, 60},
        {"almost rested", 60, 109.9, -1, 60},
        {"rested", 60, 110.0, -1, 30},
        {"long idle", 60, 4000, -1, 30},
        {"input wakes it", 60, 4000, 4000, 60},
        {"still awake", 60, 4009, -1, 60},
        {"a window at 144 rests too", 144, 4020, -1, 30},
        {"already slow", 24, 4100, -1, 24},
        {"unpaced is never lowered", 0, 4200, -1, 0},
    };
    for (const Case& c : cases) {
        if (c.input_at >= 0) pacer.input(c.input_at);
        EXPECT_EQ(pacer.rate(c.full, c.now), c.rate) << c.what;
        EXPECT_EQ(pacer.resting(c.full, c.now), c.rate != c.full) << c.what;
    }
}
