#pragma once
// A Globals on its own (no tree, no loader threads) in a temporary folder, with a set clock
// and random source, for the player-record tests. Deferred calls run when the test flushes.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/rng.h"
#include "game/state/globals.h"
#include "support/game_harness.h"

struct RecordsFixture : ::testing::Test {
    test_support::TempDir dir;
    eng::ManualClock clock{0};
    eng::ScriptedRng rng;
    std::unique_ptr<Globals> globals;

    void SetUp() override {
        eng::log_set_stdout(false);
        eng::clear_deferred();
        clock.set_local(2026, 5, 1, 10, 0, 0);
        GameServices s;
        s.clock = &clock;
        s.rng = &rng;
        s.user_dir = dir.path();
        s.data_dir = find_data_dir();
        globals = std::make_unique<Globals>(s);
    }
    void TearDown() override {
        eng::clear_deferred();
        globals.reset();
        eng::log_set_stdout(true);
    }
    Globals& g() { return *globals; }
    void flush() { eng::flush_deferred(); }
};
