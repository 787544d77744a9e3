#pragma once
// A whole game in a test: a tree, the global services and the island, with a temporary
// user folder, a hand-set clock and a seeded random source. Loader threads are real, so
// `run_until` steps frames until a condition holds (bounded, never a fixed sleep).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/io/files.h"
#include "engine/platform/clock.h"
#include "engine/platform/rng.h"
#include "engine/scene/scene_tree.h"
#include "game/game_world.h"
#include "game/state/loading_screen.h"
#include "game/state/inert_analytics.h"

namespace test_support {

// A fresh folder under the system's temporary folder (or `base`), removed at the end.
class TempDir {
public:
    explicit TempDir(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        namespace fs = std::filesystem;
        static int counter = 0;
        path_ = (base / ("pome_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++))).string() + "/";
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline void load_game_translations() {
    static bool loaded = false;
    if (loaded) return;
    std::string err;
    load_translations(find_data_dir(), &err);
    loaded = true;
}

class GameHarness {
public:
    // `analytics` replaces the harness's own silent service (tests that watch events).
    explicit GameHarness(const std::string& user_dir, bool add_island = true, const std::string& locale = "en_GB",
                         eng::AnalyticsService* analytics = nullptr, std::uint64_t seed = 1234,
                         eng::GamesService* games_service = nullptr)
        : clock_(0) {
        rng_.set_seed(seed);
        load_game_translations();
        eng::Translations::get().set_locale("en");
        clock_.set_local(2026, 5, 1, 10, 0, 0);
        tree_ = std::make_unique<eng::SceneTree>();
        GameServices s;
        s.clock = &clock_;
        s.rng = &rng_;
        s.user_dir = user_dir;
        s.data_dir = find_data_dir();
        s.analytics = analytics ? analytics : &analytics_;
        s.games_service = games_service;
        world_.build(*tree_, s, locale, add_island);
    }
    ~GameHarness() { tree_.reset(); }

    eng::SceneTree& tree() { return *tree_; }
    GameWorld& world() { return world_; }
    Globals& g() { return *world_.globals; }
    eng::ManualClock& clock() { return clock_; }
    eng::Rng& rng() { return rng_; }
    // Values queued here come out of the game's next draws (seeded draws once they run out).
    eng::ScriptedRng& draws() { return rng_; }
    InertAnalytics& analytics() { return analytics_; }

    // Frames leave the calendar clock where it is (the tree's time still runs): for starts that
    // must happen at one moment however many frames the loading threads take.
    bool hold_clock = false;

    void frame(double dt = 1.0 / 60.0) {
        if (!hold_clock) clock_.advance(dt);
        tree_->iterate(dt);
    }
    // Steps frames of `dt` until `done` holds; false after `seconds` of wall time (a bound for a
    // hang, generous for sanitizer builds on a busy machine). A dt of 0
    // keeps the game's clock still (network exchanges then run on their own time).
    bool run_until(const std::function<bool()>& done, double seconds = 120.0, double dt = 1.0 / 60.0) {
        auto start = std::chrono::steady_clock::now();
        while (!done()) {
            frame(dt);
            std::this_thread::yield();
            if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds)) return false;
        }
        return true;
    }
    bool run_task(const eng::Task& t) {
        return run_until([&t] { return t.done(); });
    }
    // Start-up over, everything loaded, the tutorial ended (it ends as soon as start-up is over).
    bool run_start() {
        return run_until([this] {
            return world_.loading_screen->finished() && g().is_load_stage_finished(Globals::DONE) &&
                   !g().tutorial_mode();
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

private:
    eng::ManualClock clock_;
    eng::ScriptedRng rng_;
    InertAnalytics analytics_;
    std::unique_ptr<eng::SceneTree> tree_;
    GameWorld world_;
};

}  // namespace test_support
