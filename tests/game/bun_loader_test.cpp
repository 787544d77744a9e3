// The bun loader with real worker threads and a stand-in island: a run of several buns closes
// once after the last bun is seated, a bun without a seat is left out and the run still ends,
// the start-up restore ends in its stage instead of a pass, and a sheet loads its variants.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "game/buns/bun_poses.h"
#include "game/catalog/bun_resource.h"
#include "game/game_world.h"
#include "game/island/bun_loader.h"
#include "support/globals_only.h"

namespace {

// Drives a real BunLoader and its worker threads while FakeHost answers in place of the island: it
// hands out plain nodes as seats, names one fixed pose and writes down what it is told. BunLoading
// owns the pieces; a test queues requests, steps frames in run_until_idle until the run has
// closed, then reads those records. Seats go out front first, and null means none is left.
// restore_finished also clears is_restoring, so the host reports a restore only up to that call.
class FakeHost : public BunLoaderHost {
public:
    std::deque<eng::Node*> free_seats;
    std::shared_ptr<const BunPoses> table;
    bool is_restoring = false;
    int restores_finished = 0;
    int runs_finished = 0;
    std::vector<int> seated;
    std::vector<std::string> sheets_seen;
    // What had been seated when each run ended.
    std::vector<std::size_t> seated_at_run_end;

    eng::Node* pick_seat(const std::shared_ptr<Bun_Resource>&) override {
        if (free_seats.empty()) return nullptr;
        eng::Node* s = free_seats.front();
        free_seats.pop_front();
        return s;
    }
    std::string choose_pose(eng::Node*) override { return "14_0"; }
    std::shared_ptr<const BunPoses> poses() const override { return table; }
    bool seat_bun(Arrival& a) override {
        seated.push_back(a.record->id);
        for (auto& [id, f] : a.sheets) sheets_seen.push_back(id);
        return true;
    }
    bool restoring() const override { return is_restoring; }
    void restore_finished() override {
        ++restores_finished;
        is_restoring = false;
        seated_at_run_end.push_back(seated.size());
    }
    void run_finished() override {
        ++runs_finished;
        seated_at_run_end.push_back(seated.size());
    }
};

class BunLoading : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log_set_stdout(false);
        eng::set_main_thread();
        world.globals->set_load_stage(Globals::DONE);
        host.table = std::make_shared<BunPoses>(BunPoses::load(find_data_dir() + "buns/poses.json", nullptr));
        for (int i = 0; i < 3; ++i) seats.push_back(world.tree->root()->add<eng::Node>("Seat" + std::to_string(i)));
        for (auto* s : seats) host.free_seats.push_back(s);
    }
    // The threads are joined before the members go. Those are then destroyed last to first, which
    // takes the loader away before the host it refers to.
    void TearDown() override {
        loader.join_all();
        eng::log_set_stdout(true);
    }
    std::shared_ptr<Bun_Resource> bun(int id) {
        auto b = std::make_shared<Bun_Resource>();
        b->id = id;
        b->name = "Bun" + std::to_string(id);
        return b;
    }
    // Steps frames (bounded in time, never a fixed sleep) until the run has closed.
    void run_until_idle() {
        auto start = std::chrono::steady_clock::now();
        // The wait ends when nothing is busy and the count of closed runs has left closed_before.
        // That stays 0 in these tests, so the condition covers the first run of a test.
        while (loader.busy() || loader.runs_closed() == closed_before) {
            world.frame();
            std::this_thread::yield();
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) {
                ADD_FAILURE() << "the loader never finished";
                return;
            }
        }
        // A few frames more give a second close, or a bun seated late, the chance to show in the
        // counts checked next.
        for (int i = 0; i < 5; ++i) world.frame();
    }

    test_support::GlobalsOnly world;
    FakeHost host;
    BunLoader loader{host};
    std::vector<eng::Node*> seats;
    int closed_before = 0;
};

TEST_F(BunLoading, ThreeBunsInOneRunCloseItOnceAfterTheLastIsSeated) {
    int loaded = 0;
    loader.bun_loaded.connect([&](int) { ++loaded; });
    // All three requests go in before a frame is stepped, so they share one run. The record {3}
    // below then proves the order: a close after the second bun would have stored 2.
    for (int id : {1, 2, 3}) loader.start_load_bun_thread({bun(id)});
    run_until_idle();
    EXPECT_EQ(loaded, 3);
    EXPECT_EQ(host.seated.size(), 3u);
    EXPECT_EQ(host.runs_finished, 1);
    EXPECT_EQ(host.seated_at_run_end, std::vector<std::size_t>{3});
    EXPECT_EQ(loader.active_threads(), 0);
}

TEST_F(BunLoading, ABunWithoutASeatIsLeftOutAndTheRunStillEnds) {
    // With no seats pick_seat gives null. The run has to close even so, or run_until_idle would
    // fail after its 60 seconds.
    host.free_seats.clear();
    loader.start_load_bun_thread({bun(1)});
    loader.start_load_bun_thread({bun(2)});
    run_until_idle();
    EXPECT_TRUE(host.seated.empty());
    EXPECT_EQ(host.runs_finished, 1);
    EXPECT_EQ(loader.active_threads(), 0);
}

TEST_F(BunLoading, TheStartUpRestoreEndsInItsStageAndIsNoPass) {
    host.is_restoring = true;
    auto entry = std::make_shared<eng::Value>(eng::Value::object());
    for (int i = 0; i < 2; ++i) {
        BunLoader::Request r{bun(10 + i)};
        // The request names its seat, so pick_seat is not needed and all three free seats are
        // still there at the end.
        r.ip = seats[std::size_t(i)];
        r.savedict = entry;
        loader.start_load_bun_thread(r);
    }
    run_until_idle();
    EXPECT_EQ(host.restores_finished, 1);
    EXPECT_EQ(host.runs_finished, 0);
    EXPECT_EQ(host.seated_at_run_end, std::vector<std::size_t>{2}) << "the stage comes after the last restored bun";
    EXPECT_EQ(host.free_seats.size(), 3u) << "restored buns keep their own seats";
}

TEST_F(BunLoading, ASheetWithVariantsBringsThemAlong) {
    loader.start_load_bun_thread({bun(1)});
    run_until_idle();
    // Sorted so that the check does not depend on the order in which seat_bun met the sheets.
    std::sort(host.sheets_seen.begin(), host.sheets_seen.end());
    EXPECT_EQ(host.sheets_seen, (std::vector<std::string>{"14_0", "14_0_blanket", "14_0_covered"}));
    BunArt art;
    EXPECT_EQ(host.table->prepare_sheets(art, false, "39_0").size(), 1u);
    // The entry is copied out, so it stays usable whatever becomes of the result that the call
    // returned.
    auto frames = host.table->prepare_sheets(art, false, "39_0").begin()->second;
    EXPECT_EQ(frames.pose, DrawnPose::PLAY);
    EXPECT_FALSE(frames.frames.empty());
    EXPECT_EQ(frames.frames[0].image.width(), host.table->frame_size);
}

}  // namespace
