#pragma once
// A whole game for the saving tests: like the game harness, but its analytics service keeps
// every error event, and with helpers for the save folder (listing, reading, planting files).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/io/files.h"
#include "engine/platform/analytics.h"
#include "engine/platform/os.h"
#include "engine/platform/clock.h"
#include "engine/platform/rng.h"
#include "engine/scene/scene_tree.h"
#include "game/game_world.h"
#include "game/state/globals.h"
#include "game/state/loading_screen.h"
#include "game/state/inert_analytics.h"
#include "game/state/settings.h"
#include "support/game_harness.h"
#include "support/simulated_disk.h"

namespace saving_test {

// Keeps the error events (any thread may send).
class RecordingAnalytics : public InertAnalytics {
public:
    void add_error_event(const std::string& severity, const std::string& message) override {
        std::lock_guard<std::mutex> lock(mutex_);
        errors_.push_back(severity + " " + message);
    }
    std::vector<std::string> errors() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return errors_;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        errors_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> errors_;
};

struct RecordingAnalyticsHolder {
    RecordingAnalytics recording;
};

// The game harness with an analytics service that keeps the error events.
class SavingGame : private RecordingAnalyticsHolder, public test_support::GameHarness {
public:
    explicit SavingGame(const std::string& user_dir)
        : test_support::GameHarness(user_dir, true, "en_GB", &recording, 99) {}
    RecordingAnalytics& analytics() { return recording; }
};

// A save folder as a finished first start leaves it, with only the settings record: the next
// start asks nothing and takes every other record's default.
inline void plant_settings(const std::string& user_dir) {
    eng::make_dirs(user_dir + "SaveData");
    Settings s;
    s.version_string = "1.5.15";
    s.build_string = "160";
    std::string err;
    ASSERT_TRUE(eng::write_file_atomic(user_dir + "SaveData/Settings.res", eng::record_to_text(s), &err)) << err;
}

inline void write_text(const std::string& path, const std::string& text) {
    eng::make_dirs(eng::parent_dir(path));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::string read_text(const std::string& path) { return eng::read_file(path).value_or("<missing>"); }

// Every file below `dir`, relative, sorted.
inline std::vector<std::string> files_under(const std::string& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) out.push_back(fs::relative(it->path(), dir).string());
    std::sort(out.begin(), out.end());
    return out;
}

// Files whose name ends with one of the temporaries' names.
inline std::vector<std::string> temporaries_under(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& f : files_under(dir)) {
        auto ends = [&f](const std::string& tail) {
            return f.size() >= tail.size() && f.compare(f.size() - tail.size(), tail.size(), tail) == 0;
        };
        if (ends(".tmp.res") || ends("tmp_PhotoAlbum.res") || ends(".tmp") || ends("Inventory.journal"))
            out.push_back(f);
    }
    return out;
}

// Globals alone (no tree) in a temporary folder (in memory where the system has one), with its load stages run on real threads the
// way the loading screen runs them: the pre-first stage here, the first stage on a thread of
// its own, the second through launch_second_stage_load. Deferred calls run when flushed.
struct StagesFixture : ::testing::Test {
    // In memory: these tests write whole save folders, many times.
    test_support::MemoryTempDir dir;
    eng::ManualClock clock{0};
    eng::Rng rng{5};
    RecordingAnalytics analytics;
    std::unique_ptr<Globals> globals;
    // The game's data folder; small_catalogue() swaps in a copy with a few buns only.
    std::string data_dir = find_data_dir();
    test_support::MemoryTempDir small_data;

    void SetUp() override {
        eng::log_set_stdout(false);
        eng::clear_deferred();
        test_support::load_game_translations();
        eng::Translations::get().set_locale("en");
        clock.set_local(2026, 5, 1, 10, 0, 0);
        make_globals(dir.path());
    }
    void TearDown() override {
        eng::clear_deferred();
        globals.reset();
        eng::clear_deferred();
        eng::log_set_stdout(true);
    }
    void make_globals(const std::string& user_dir) {
        eng::clear_deferred();
        globals.reset();
        eng::clear_deferred();
        GameServices s;
        s.clock = &clock;
        s.rng = &rng;
        s.user_dir = user_dir;
        s.data_dir = data_dir;
        s.analytics = &analytics;
        globals = std::make_unique<Globals>(s);
    }
    // The game's data with only the first `buns` buns of the bun catalogue, for tests that
    // start and save hundreds of times: every record is there, fewer bun files.
    void small_catalogue(int buns = 3) {
        namespace fs = std::filesystem;
        fs::copy(find_data_dir(), small_data.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::string path = small_data.path() + "catalog/buns.json";
        auto catalogue = nlohmann::ordered_json::parse(eng::read_file(path).value_or("{}"));
        auto& list = catalogue["bun_resource_list"];
        list.erase(list.begin() + buns, list.end());
        write_text(path, catalogue.dump(2));
        data_dir = small_data.path();
        make_globals(dir.path());
    }
    Globals& g() { return *globals; }
    std::string save_dir() { return g().save_dir(); }
    void flush() { eng::flush_deferred(); }

    void run_stages() {
        g().load_pre_first_stage();
        std::thread first([this] { g().load_first_stage(nullptr); });
        first.join();
        flush();
        // load_done comes after the stage's last signal and after its join was queued, so
        // once it fired everything the stage saw is noted and the join can run here.
        auto done = std::make_shared<std::atomic<bool>>(false);
        g().load_done.connect([done] { done->store(true); });
        g().launch_second_stage_load();
        auto start = std::chrono::steady_clock::now();
        while (!done->load() && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
            std::this_thread::yield();
        ASSERT_TRUE(done->load());
        ASSERT_TRUE(g().is_load_stage_finished(Globals::DONE));
        // The join and the default writes, on this (main) thread.
        flush();
        g().finish_pending_saves();
        flush();
    }
};

}  // namespace saving_test
