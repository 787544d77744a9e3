// Whole spawn passes and the offline tip walk over a world of plain lists, with a set clock
// and scripted or seeded draws; and a thousand seeded passes over random islands.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/log.h"
#include "spawn_fake_world.h"

namespace {

using spawn_test::FakeObject;
using spawn_test::FakeWorld;

// Runs BunSpawner and OfflineTips against FakeWorld, whose clock and loader move only when a test
// moves them. respawn_island settles departures, tips and late visits and queues arrivals;
// run_loads then seats them and reports the end of the run, which closes the pass. Between those
// two calls the pass is open and tests inspect the queue; seats, saves and the schedule are
// checked afterwards. count_seats sets the totals, which then change seat by seat. Some tests
// switch objects off after that count, so the totals promise seats that cannot be found.
FakeObject item(int id, int seats) {
    FakeObject o;
    o.item_id = id;
    o.seats.resize(std::size_t(seats));
    return o;
}

// spawner takes world and rng at construction, so it is declared after them. In islands made by
// the helper, a bun's id equals its index in world.buns and object ids count up from 39.
class SpawnPass : public ::testing::Test {
protected:
    void SetUp() override { eng::log_set_stdout(false); }
    void TearDown() override { eng::log_set_stdout(true); }
    // An island of `objects` objects with `seats` seats each and `buns` buns in the catalogue.
    void island(int objects, int seats, int buns) {
        for (int i = 0; i < objects; ++i) world.objects.push_back(item(39 + i, seats));
        for (int i = 0; i < buns; ++i) world.add_bun(i);
        world.count_seats();
    }
    // Seats bun `b` at object `o`, seat `s`, as a restored visitor.
    void seat(int b, int o, int s, bool in_game = false) {
        auto rec = world.buns[std::size_t(b)];
        // Reserving through the world takes the seat off the running total too; writing to seats
        // directly would leave that total one too high.
        world.reserve(&world.objects[std::size_t(o)], s, rec);
        world.visitors.push_back({rec, o, s, in_game});
    }
    int count(const std::string& save) const {
        return int(std::count(world.saves.begin(), world.saves.end(), save));
    }

    FakeWorld world;
    eng::Rng rng{77};
    BunSpawner spawner{world, rng};
};

TEST_F(SpawnPass, ANewIslandWithoutBunsGetsAForcedPassWithoutDeparturesOrSimulation) {
    island(3, 2, 10);
    spawner.respawn_island();
    EXPECT_TRUE(spawner.spawn_in_progress);
    EXPECT_FALSE(world.load_queue.empty());
    EXPECT_TRUE(world.purse->get_tips().empty());
    world.run_loads(spawner);
    EXPECT_FALSE(spawner.spawn_in_progress);
    EXPECT_FALSE(world.visitors.empty());
    EXPECT_EQ(spawner.schedule_draws(), 1);
    EXPECT_GE(spawner.next_bun_spawn_time, world.clock + 1200);
    EXPECT_LE(spawner.next_bun_spawn_time, world.clock + 2400);
    EXPECT_TRUE(world.bun_saves.empty()) << "arrivals write their own records";
    EXPECT_EQ(count("island"), 1);
    EXPECT_EQ(count("timestamp"), 1);
    EXPECT_EQ(count("wallet"), 1);
}

TEST_F(SpawnPass, BunsWithoutAScheduleOnlyDrawOneAndSaveIt) {
    island(3, 2, 10);
    seat(0, 0, 0);
    // With a bun seated and no time set for the next pass there is no lateness to work off: the
    // call only sets a time, and the pass closes without waiting for a loader.
    spawner.respawn_island();
    EXPECT_FALSE(spawner.spawn_in_progress);
    EXPECT_TRUE(world.load_queue.empty());
    EXPECT_EQ(world.visitors.size(), 1u);
    EXPECT_EQ(spawner.schedule_draws(), 1);
    EXPECT_EQ(count("island"), 1);
    EXPECT_EQ(count("timestamp"), 1);
}

TEST_F(SpawnPass, TwoHoursLateEveryBunButThePlayerLeavesWithATipAndArrivalsAreForced) {
    island(4, 2, 12);
    seat(0, 0, 0);
    seat(1, 0, 1, true);  // in a game
    seat(2, 1, 0);
    spawner.next_bun_spawn_time = world.clock - 2 * 3600;
    spawner.respawn_island();
    std::set<int> still;
    for (auto& v : world.visitors) still.insert(v.record->id);
    EXPECT_EQ(still, std::set<int>{1}) << "only the bun in a game stays";
    std::set<int> tipped;
    for (auto& t : world.purse->get_tips()) tipped.insert(t->bun_id);
    EXPECT_TRUE(tipped.count(0) && tipped.count(2));
    EXPECT_FALSE(world.load_queue.empty()) << "arrivals are forced";
    // Two hours is 3 to 6 intervals: the first is this pass, the rest simulated visits.
    int visits = 0;
    for (auto& b : world.buns) visits += b->visits;
    EXPECT_GE(visits, 1);
    world.run_loads(spawner);
    EXPECT_FALSE(spawner.spawn_in_progress);
    // The total, changed by one per departure and per arrival, must match a fresh count of the
    // empty seats.
    EXPECT_EQ(world.island_free, world.seats_free_now());
}

TEST_F(SpawnPass, APassAlreadyRunningIsRefusedAndChangesNothing) {
    island(2, 2, 5);
    spawner.respawn_island();
    auto queued = world.load_queue.size();
    auto saves = world.saves.size();
    // The loads have not been run, so the first pass is still open when this second call arrives.
    spawner.respawn_island();
    EXPECT_EQ(world.load_queue.size(), queued);
    EXPECT_EQ(world.saves.size(), saves);
}

TEST_F(SpawnPass, WithNoFreeSpotNothingArrivesAndTheNextPassIsScheduled) {
    island(1, 1, 5);
    seat(0, 0, 0);
    // The bun in the single seat is in a game and so does not leave, which keeps the island full
    // although the pass is due.
    world.visitors.front().in_game = true;
    spawner.next_bun_spawn_time = world.clock - 10;
    spawner.respawn_island();
    EXPECT_TRUE(world.load_queue.empty());
    // With nothing queued, no load run will report its end, so respawn_island has to close the
    // pass itself.
    EXPECT_FALSE(spawner.spawn_in_progress);
    EXPECT_EQ(spawner.schedule_draws(), 1);
    EXPECT_EQ(count("island"), 1);
}

TEST_F(SpawnPass, ARunInWhichNoSeatIsFoundStillEndsThePass) {
    island(2, 2, 5);
    // The running total still says four free seats, so buns are queued, but pick_new_bun_position
    // finds none for them. The end of the run must close the pass even with nobody seated.
    for (auto& o : world.objects) o.active = false;  // counted seats, yet nothing to sit on
    spawner.respawn_island();
    ASSERT_FALSE(world.load_queue.empty());
    world.run_loads(spawner);
    EXPECT_TRUE(world.visitors.empty());
    EXPECT_FALSE(spawner.spawn_in_progress);
    spawner.next_bun_spawn_time = world.clock - 1;
    spawner.respawn_island();
    EXPECT_TRUE(spawner.spawn_in_progress) << "the next pass is not blocked";
}

TEST_F(SpawnPass, ABunThatLeftMayComeBackInTheSamePass) {
    island(1, 1, 1);
    seat(0, 0, 0);
    // There is one seat and one bun in the whole catalogue, so the arrival can only be the bun
    // that has just left, on the seat it freed.
    spawner.next_bun_spawn_time = world.clock - 4000;  // forced: it leaves
    spawner.respawn_island();
    ASSERT_EQ(world.load_queue.size(), 1u);
    EXPECT_EQ(world.load_queue.front()->id, 0);
    ASSERT_FALSE(world.purse->get_tips().empty());
    EXPECT_EQ(world.purse->get_tips().front()->bun_id, 0) << "its departure tip comes first";
}

TEST_F(SpawnPass, ThreeBunsInOneRunCloseItOnceWithOneScheduleDrawAndOneSetOfSaves) {
    island(3, 1, 3);
    for (auto& b : world.buns) b->resident = true;
    eng::ScriptedRng scripted;
    // A second spawner over the same world, because the fixture's one is tied to its seeded
    // generator.
    BunSpawner s(world, scripted);
    scripted.push_int(3);  // as many as may come
    s.respawn_island();
    ASSERT_EQ(world.load_queue.size(), 3u);
    world.run_loads(s);
    EXPECT_EQ(world.visitors.size(), 3u);
    EXPECT_EQ(s.schedule_draws(), 1);
    EXPECT_EQ(count("island"), 1);
    EXPECT_EQ(count("timestamp"), 1);
    EXPECT_FALSE(s.spawn_in_progress);
}

TEST_F(SpawnPass, TheRecordsOfSimulatedVisitsAreWrittenOnceAtThePassesEnd) {
    island(3, 2, 6);
    spawner.next_bun_spawn_time = world.clock - 5 * 3600;
    spawner.respawn_island();
    EXPECT_TRUE(world.bun_saves.empty()) << "not before the pass ends";
    world.run_loads(spawner);
    ASSERT_EQ(world.bun_saves.size(), 1u);
    // The stand-in loader counts no visit: every visit counted here is a simulated one.
    std::set<int> visited;
    for (auto& b : world.buns)
        if (b->visits > 0) visited.insert(b->id);
    EXPECT_FALSE(visited.empty());
    const std::vector<int>& saved = world.bun_saves[0];
    EXPECT_EQ(std::set<int>(saved.begin(), saved.end()), visited);
    EXPECT_EQ(std::set<int>(saved.begin(), saved.end()).size(), saved.size()) << "each record once";
}

TEST_F(SpawnPass, TheSeatTakenIsAFavouriteSeenOnce) {
    island(1, 2, 0);
    auto b = world.add_bun(0);
    b->set_favorites({39});
    ASSERT_TRUE(spawner.pick_new_bun_position(b));
    // Each pick reserves its seat, so a third finds the object full. The favourite noted by the
    // first pick is not added again by this one.
    ASSERT_TRUE(spawner.pick_new_bun_position(b));
    EXPECT_EQ(b->seen_favorites, std::vector<int>{39});
    EXPECT_FALSE(spawner.pick_new_bun_position(b)) << "no seat left";
}

// --- the offline walk ------------------------------------------------------------------------

class OfflineWalk : public SpawnPass {};

TEST_F(OfflineWalk, LessThanTwentyOrFortyMinutesLateSimulatesNothing) {
    island(3, 2, 6);
    for (double late : {60.0, 1199.0, 2399.0}) {
        eng::Rng r(1);
        OfflineTips tips(world, r);
        // Intervals last 1200 to 2400 seconds and the first belongs to the pass itself. 2399
        // seconds hold at most one, since two need 2400, so nothing is left to simulate.
        EXPECT_EQ(tips.spawn_bun_tips_from_starting_time(world.clock - late, world.clock), 0) << late;
    }
    EXPECT_TRUE(world.purse->get_tips().empty());
}

TEST_F(OfflineWalk, TenHoursLateWalksFourteenToTwentyNineIntervals) {
    // Without seats nobody tips and the jar never fills, so the walk shows its own bounds.
    world.add_bun(0);
    world.count_seats();
    struct Case {
        const char* name;
        std::int64_t every_interval;
        int visits;
    };
    // 36000 seconds hold 15 intervals of 2400 or 30 of 1200; less the one that belongs to the pass
    // itself, 14 and 29 remain.
    for (const Case& c : {Case{"all intervals 40 minutes", 2400, 14}, Case{"all 20 minutes", 1200, 29}}) {
        eng::ScriptedRng r;
        for (int i = 0; i < 40; ++i) r.push_int(c.every_interval);
        OfflineTips tips(world, r);
        EXPECT_EQ(tips.spawn_bun_tips_from_starting_time(world.clock - 36000, world.clock), c.visits) << c.name;
    }
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        eng::Rng r(seed);
        OfflineTips tips(world, r);
        int n = tips.spawn_bun_tips_from_starting_time(world.clock - 36000, world.clock);
        EXPECT_GE(n, 14);
        EXPECT_LE(n, 29);
    }
}

TEST_F(OfflineWalk, AFullJarStopsItAndNoFreeBunTipsNothing) {
    island(4, 4, 8);
    for (int i = 0; i < Wallet::TIP_JAR_SIZE; ++i) world.purse->add_tip(0, 39, CarrotType::CARROT, 1);
    eng::Rng r(2);
    OfflineTips tips(world, r);
    EXPECT_EQ(tips.spawn_bun_tips_from_starting_time(world.clock - 36000, world.clock), 0);

    FakeWorld empty_catalogue;
    empty_catalogue.objects.push_back(item(39, 4));
    empty_catalogue.count_seats();
    OfflineTips none(empty_catalogue, r);
    // The result counts intervals walked, not tips: with seats free but no bun to fill them, the
    // walk still goes on.
    EXPECT_GT(none.spawn_bun_tips_from_starting_time(world.clock - 36000, world.clock), 0);
    EXPECT_TRUE(empty_catalogue.purse->get_tips().empty());
}

TEST_F(OfflineWalk, TipsFillTheJarAndCountVisits) {
    island(4, 4, 8);
    eng::Rng r(3);
    OfflineTips tips(world, r);
    tips.spawn_bun_tips_from_starting_time(world.clock - 36000, world.clock);
    EXPECT_TRUE(world.purse->is_tip_jar_full());
    int visits = 0;
    for (auto& b : world.buns) visits += b->visits;
    EXPECT_EQ(visits, Wallet::TIP_JAR_SIZE) << "one visit per tip, the jar's refusal counting none";
}

TEST_F(OfflineWalk, NowhereToSitSkipsTheBunWithoutEndingTheWalk) {
    island(2, 2, 4);
    for (auto& o : world.objects) o.active = false;  // counted seats, no usable object
    eng::Rng r(4);
    OfflineTips tips(world, r);
    EXPECT_GT(tips.spawn_bun_tips_from_starting_time(world.clock - 36000, world.clock), 0);
    EXPECT_TRUE(world.purse->get_tips().empty());
}

TEST_F(OfflineWalk, AStructureStillBeingBuiltIsNeitherChosenNorCounted) {
    FakeObject s = item(84, 2);
    s.structure = true;
    s.construction_end = world.clock + 5;  // ready now, built "later" than every simulated interval
    world.objects.push_back(s);
    world.objects.push_back(item(39, 1));
    world.add_bun(0);
    world.add_bun(1);
    world.count_seats();
    world.clock += 10;
    // Whether the structure counts depends on the clock, so the totals are taken again once the
    // clock has passed the end of its construction: three seats now.
    world.count_seats();
    // The structure was finished five seconds ago, so a hundred seconds ago it was still being
    // built: its two seats come off the three, leaving one.
    EXPECT_EQ(world.free_spots_until(world.clock - 100), 1);
    eng::Rng r(5);
    OfflineTips tips(world, r);
    for (int i = 0; i < 30 && !world.purse->is_tip_jar_full(); ++i) tips.spawn_bun_tips(world.clock - 100);
    for (auto& t : world.purse->get_tips()) EXPECT_EQ(t->item_id, 39);
    world.objects.pop_back();  // only the structure is left
    world.count_seats();
    auto before = world.purse->get_tips().size();
    // Two seats are free now, yet for that earlier moment free_spots_until gives 2 - 2 = 0.
    tips.spawn_bun_tips(world.clock - 100);
    EXPECT_EQ(world.purse->get_tips().size(), before) << "only seats of an unfinished structure: no tip";
}

// --- a thousand random islands -------------------------------------------------------------------

TEST(SpawnPassProperty, AThousandSeededPassesKeepTheSeatsSound) {
    eng::log_set_stdout(false);
    for (std::uint64_t seed = 0; seed < 1000; ++seed) {
        // One generator shapes the island and the waits, another drives the spawner. Both follow
        // from the seed, so the seed in a failure message is enough to repeat that case.
        eng::Rng pick(seed * 7919 + 1);
        FakeWorld world;
        world.clock = 1e9;
        const int objects = int(pick.randi_range(0, 10));
        for (int i = 0; i < objects; ++i) {
            FakeObject o = item(int(pick.randi_range(1, 60)), int(pick.randi_range(0, 4)));
            o.structure = pick.randi_range(0, 3) == 0;
            // Construction ends at minus or plus infinity here, so moving a finite clock never
            // changes which objects count, and the totals need no new count between passes.
            if (o.structure && pick.randi_range(0, 3) == 0) o.construction_end = INFINITY;  // never finished here
            o.active = pick.randi_range(0, 9) != 0;
            o.priority = pick.randi_range(0, 4) == 0;
            world.objects.push_back(o);
        }
        const int buns = int(pick.randi_range(0, 12));
        for (int i = 0; i < buns; ++i) {
            auto b = world.add_bun(i, pick.randf_range(0, 2));
            b->resident = pick.randi_range(0, 5) == 0;
            b->set_friendship_points(int(pick.randi_range(0, 200)));
        }
        world.count_seats();
        eng::Rng rng(seed);
        BunSpawner spawner(world, rng);
        // Infinity means that no pass is scheduled yet; otherwise the first one is up to 40000
        // seconds, about eleven hours, late.
        spawner.next_bun_spawn_time = pick.randi_range(0, 1) ? INFINITY : world.clock - pick.randf_range(0, 40000);
        for (int pass = 0; pass < 4; ++pass) {
            spawner.respawn_island();
            world.run_loads(spawner);
            ASSERT_FALSE(spawner.spawn_in_progress) << "seed " << seed << " pass " << pass;
            ASSERT_FALSE(world.double_booking) << "seed " << seed;
            ASSERT_GE(world.island_free, 0) << "seed " << seed;
            ASSERT_LE(world.island_free, world.island_max) << "seed " << seed;
            // The two bounds above would miss a total that is off by one in the middle of its
            // range; the recount finds it.
            ASSERT_EQ(world.island_free, world.seats_free_now()) << "seed " << seed;
            std::set<int> ids;
            for (auto& v : world.visitors) ASSERT_TRUE(ids.insert(v.record->id).second) << "a bun twice, seed " << seed;
            // The next pass is between one second and 9000 seconds, two and a half hours, late,
            // and starts with the visitors this one left.
            world.clock = spawner.next_bun_spawn_time + pick.randf_range(1, 9000);
            // At an infinite clock a structure ending at INFINITY would count as ready, since
            // INFINITY <= INFINITY holds, and the seat totals would no longer match.
            if (!std::isfinite(world.clock)) world.clock = 1e9;
        }
    }
    eng::log_set_stdout(true);
}

}  // namespace
