// Bun visits in the running game: a pass seats buns at free seats in their poses, a later
// pass lets them go with their tips, the saved buns come back on their seats without counting
// a visit or leave with a tip when the game was closed long enough, a bun is greeted once, and
// seats and counts stay sound over many seeded passes on real islands.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include <SDL.h>

#include "game/buns/bun.h"
#include "game/buns/bun_sprite.h"
#include "game/catalog/bun_resource.h"
#include "game/interactables/interactable.h"
#include "game/interactables/interaction_point.h"
#include "game/interactables/ocean_interactable.h"
#include "game/island/island_buns.h"
#include "game/state/island_save.h"
#include "game/state/wallet.h"
#include "island_fixture.h"

namespace {

using island_test::IslandGame;

// Plays bun visits on a small island and checks that seats, buns, tips, free spots and the
// schedule agree. Objects bring the seats, so a test furnishes first, then starts a pass with
// respawn_island and settles it before it looks at the arrivals, which load on threads. Restart
// does the same in a game of its own and saves it, so that a second game on the same folder can be
// compared with it. seats_of turns the seating into plain numbers for such comparisons between
// games.
struct Visits : IslandGame {
    explicit Visits(bool start = true) : IslandGame(start) {}
    IslandBuns& visits() { return island().bun_visits(); }
    // `n` items in a loose grid around the island's middle.
    void furnish(int n) {
        const int kinds = int(g().ItemResourceList.size());
        // Eight items to a row: i = 9 lands at (-450, -80) and is of kind 63 % kinds. No random
        // draw is used, so the layout is the same in each run.
        for (int i = 0; i < n; ++i) place_item({-620.0f + 170.0f * float(i % 8), -260.0f + 180.0f * float(i / 8)}, (i * 7) % kinds);
    }
    double now() { return g().clock().unix_time(); }
    // A pass that is due now, run until its buns sit and it has ended.
    bool pass() {
        // A moment one second ago makes the pass due without moving the clock, so a test can still
        // measure the new schedule from now().
        visits().spawner().next_bun_spawn_time = now() - 1;
        island().respawn_island();
        return settle();
    }
    // The loader threads take however many frames they take: those frames keep the clock and
    // the tree's time still, so a pass's times and draws never depend on the machine's speed.
    bool settle() {
        // A settled pass is not enough for the tests, so a second wait runs until each bun on the
        // island reports in_world. If the first wait fails, the second is skipped and settle gives
        // false.
        return game->run_until([this] { return visits().settled(); }, 120.0, 0.0) &&
               game->run_until([this] {
                   for (Bun* b : island().get_buns_on_island())
                       if (!b->in_world) return false;
                   return true;
               });
    }
    // Every seat of every placed object: who holds it.
    int taken_seats() {
        // Counted afresh from the seats themselves, so that it can be held against the island's
        // own free_spots and list of buns.
        int n = 0;
        for (eng::Node* o : island().get_interactables())
            if (auto* i = dynamic_cast<Interactable*>(o))
                for (Interaction_Point* ip : i->interaction_points) n += ip->is_occupied() ? 1 : 0;
        return n;
    }
};

TEST(BunVisits, APassSeatsBunsOnFreeSeatsInTheirPoses) {
    Visits t;
    t.furnish(10);
    const int seats = t.island().max_occupancy;
    ASSERT_GT(seats, 10);
    ASSERT_TRUE(t.pass());
    std::vector<Bun*> buns = t.island().get_buns_on_island();
    ASSERT_FALSE(buns.empty());
    std::set<const Interaction_Point*> points;
    std::set<int> ids;
    for (Bun* b : buns) {
        Interaction_Point* ip = b->interaction_point.get();
        ASSERT_TRUE(ip) << b->bun_name;
        EXPECT_TRUE(points.insert(ip).second) << "two buns on one seat";
        EXPECT_TRUE(ids.insert(b->id).second) << "a bun twice";
        // The link has to hold from both sides: the seat knows its bun and the bun's id, and the
        // bun's node hangs under the seat's object, which is why it moves and leaves the island
        // with that object.
        EXPECT_EQ(ip->get_bun(), b);
        EXPECT_TRUE(ip->is_linked_to(b->id));
        EXPECT_EQ(b->parent(), ip->parent_interactable->buns);
        EXPECT_TRUE(b->in_world);
        EXPECT_EQ(b->resource()->visits, 1) << "an arrival counts one visit";
        ASSERT_TRUE(b->pose_spec()) << b->bun_name;
        EXPECT_FALSE(b->sprite->current().empty()) << "it shows its pose";
        EXPECT_TRUE(b->sprite->has_sheet(b->anim_id));
    }
    EXPECT_EQ(t.taken_seats(), int(buns.size()));
    EXPECT_EQ(t.island().free_spots, seats - int(buns.size()));
    EXPECT_FALSE(t.island().spawn_in_progress());
    // The next pass is due 20 to 40 minutes after this one. The lower bound is loosened by five
    // seconds, to 1195, for time that may have gone by on the clock since the schedule was drawn.
    EXPECT_GE(t.island().next_bun_spawn_time, t.now() + 1200 - 5);
    EXPECT_LE(t.island().next_bun_spawn_time, t.now() + 2400);
}

TEST(BunVisits, TwoHoursLaterEveryBunLeavesWithItsTip) {
    Visits t;
    t.furnish(8);
    ASSERT_TRUE(t.pass());
    std::set<int> before;
    for (Bun* b : t.island().get_buns_on_island()) before.insert(b->id);
    ASSERT_FALSE(before.empty());
    // 7200 seconds is well beyond the longest wait of 2400, so the pass is due without touching
    // the schedule.
    t.game->clock().advance(7200);
    t.island().respawn_island();
    // The leavers' tips are in the jar at once, before the arrivals load.
    std::set<int> tipped;
    for (auto& tip : t.g().wallet->get_tips()) tipped.insert(tip->bun_id);
    // Finding a tip from each leaver needs them all to fit in the jar, so the number of items
    // furnished matters here.
    for (int id : before) EXPECT_TRUE(tipped.count(id)) << "bun " << id << " tipped";
    ASSERT_TRUE(t.settle());
    EXPECT_EQ(t.taken_seats(), int(t.island().get_buns_on_island().size()));
    EXPECT_EQ(t.island().free_spots, t.island().max_occupancy - t.taken_seats());
}

TEST(BunVisits, AFocusReturnTwoHoursLaterGivesAPass) {
    Visits t;
    t.furnish(6);
    ASSERT_TRUE(t.pass());
    const auto tips_before = t.g().wallet->get_tips().size();
    // The order counts: focus is lost, time passes, focus returns. The pass is started by the
    // returning focus alone, as respawn_island is not called here.
    t.tree().root()->propagate_notification(eng::NOTIFICATION_WM_FOCUS_OUT);
    t.game->clock().advance(7200);
    t.tree().root()->propagate_notification(eng::NOTIFICATION_WM_FOCUS_IN);
    t.game->frames(2);
    EXPECT_GT(t.g().wallet->get_tips().size(), tips_before);
    ASSERT_TRUE(t.settle());
    // Without a focus loss, a return of focus tries nothing.
    const double next = t.island().next_bun_spawn_time;
    t.tree().root()->propagate_notification(eng::NOTIFICATION_WM_FOCUS_IN);
    t.game->frames(2);
    EXPECT_EQ(t.island().next_bun_spawn_time, next);
}

TEST(BunVisits, ALeavingBunPoofsFreesItsSeatAndForgetsItsWeight) {
    Visits t;
    t.furnish(4);
    ASSERT_TRUE(t.pass());
    Bun* b = t.island().get_buns_on_island().front();
    auto record = b->resource();
    // A weight of its own for this visit, so that the fall back to base_spawn_weight() at the end
    // can be seen.
    record->spawn_weight = 9;
    Interaction_Point* ip = b->interaction_point.get();
    const int free_before = t.island().free_spots;
    // The handle turns false when the node is freed, while b itself must not be used after that.
    // The seat and the record outlive the bun, so they are fetched beforehand and checked
    // afterwards.
    eng::Handle<Bun> held(b);
    b->despawn(true);
    t.game->frames(3);
    EXPECT_GT(b->poof->scale().x, 0.1f) << "the poof grows while it leaves";
    EXPECT_TRUE(ip->is_occupied()) << "the seat is freed once the poof is done";
    t.game->frames(60);
    EXPECT_FALSE(held) << "the node is gone";
    EXPECT_FALSE(ip->is_occupied());
    EXPECT_EQ(t.island().free_spots, free_before + 1);
    EXPECT_EQ(record->spawn_weight, record->base_spawn_weight());
}

TEST(BunVisits, ABunInAGameNeverLeaves) {
    Visits t;
    t.furnish(4);
    ASSERT_TRUE(t.pass());
    Bun* b = t.island().get_buns_on_island().front();
    b->in_game = true;
    // The id is kept so that the last check asks the island and does not touch b, which would
    // dangle had the bun left.
    const int id = b->id;
    t.game->clock().advance(4 * 3600);
    t.island().respawn_island();
    ASSERT_TRUE(t.settle());
    EXPECT_TRUE(t.island().get_bun_on_island(id));
}

TEST(BunVisits, TheFirstSightingIsMarkedOnce) {
    Visits t;
    t.furnish(2);
    // With all others seen and only bun 3 left, bringing it in is both a first sighting and the
    // last one missing, which is what the achievement asks for.
    for (auto& b : t.g().get_bun_resource_list()) b->seen = true;
    auto record = t.g().get_bun_resource(3);
    record->seen = false;
    int greeted = 0;
    auto* ip = dynamic_cast<Interactable*>(t.island().get_interactables().front())->interaction_points.front();
    auto bring = [&]() {
        BunLoader::Request r(record);
        r.ip = ip;
        // The seat is linked to the bun by hand before the request goes out, since no pass is
        // choosing seats here.
        ip->link_bun(record);
        t.visits().loader().start_load_bun_thread(r);
        // EXPECT and not ASSERT, because ASSERT returns from the function without a value and this
        // lambda has to return a Bun*. The callers check the pointer for null.
        EXPECT_TRUE(t.settle());
        Bun* b = t.island().get_bun_on_island(3);
        EXPECT_TRUE(b);
        if (b) b->first_seen.connect([&](Bun*) { ++greeted; });
        return b;
    };
    Bun* b = bring();
    ASSERT_TRUE(b);
    EXPECT_TRUE(record->seen);
    EXPECT_TRUE(b->is_new);
    EXPECT_TRUE(t.g().has_achievement("bun_enthusiast")) << "the last bun not yet seen";
    // Leaves without the poof. The frames after it let the seat become free, since the second
    // visit uses the same one.
    b->despawn(false);
    t.game->frames(2);
    b = bring();
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->is_new);
    t.game->frames(3);
    EXPECT_EQ(greeted, 0) << "no greeting on a later visit";
}

TEST(BunVisits, TheIslandEntryNamesTheSeat) {
    Visits t;
    t.furnish(5);
    ASSERT_TRUE(t.pass());
    IslandSave out;
    t.island().save(out);
    auto buns = t.island().get_buns_on_island();
    ASSERT_EQ(out.buns.size(), buns.size());
    for (const eng::Value& e : out.buns) {
        Bun* b = t.island().get_bun_on_island(e["id"].get<int>());
        ASSERT_TRUE(b);
        Interactable* o = b->interaction_point->parent_interactable;
        EXPECT_EQ(e["interactable_id"], o->id);
        EXPECT_EQ(e["interactable_idx"], o->index());
        // ip_idx counts within the object's own interaction_points, and interactable_idx is the
        // object's place on the island. Both are needed, since the item id alone cannot tell two
        // objects of one kind apart.
        EXPECT_EQ(o->interaction_points.at(std::size_t(e["ip_idx"].get<int>())), b->interaction_point.get());
        EXPECT_EQ(e["friendship"], b->resource()->get_friendship_points());
        EXPECT_EQ(e["resource"], b->id);
    }
}

// --- across a restart -------------------------------------------------------------------------------

struct SeatKey {
    // A seat in numbers and not pointers, because pointers mean nothing in the next game.
    // object_index is the object's index() on the island and point is the seat's place in its
    // list, from 0.
    int bun, object_index, point;
    // std::set sorts by this and treats keys as the same when neither is less, so all three
    // numbers must take part. Comparing two whole sets uses the == below.
    bool operator<(const SeatKey& o) const {
        return std::tie(bun, object_index, point) < std::tie(o.bun, o.object_index, o.point);
    }
    bool operator==(const SeatKey&) const = default;
};

std::set<SeatKey> seats_of(Island& island) {
    std::set<SeatKey> out;
    for (Bun* b : island.get_buns_on_island()) {
        Interactable* o = b->interaction_point->parent_interactable;
        // The distance from the start of the list is the seat's number: the third seat gives 2.
        int p = int(std::find(o->interaction_points.begin(), o->interaction_points.end(), b->interaction_point.get()) -
                    o->interaction_points.begin());
        out.insert({b->id, o->index(), p});
    }
    return out;
}

// Plays and saves a first game inside the constructor. That game is gone when the constructor
// ends, so the test's own harness then has the folder to itself. What it should find again is kept
// in the members, and dir must live as long as the second game.
struct Restart {
    test_support::TempDir dir;
    std::set<SeatKey> seats;
    std::map<int, int> visits;
    double schedule = 0;
    double saved_at = 0;

    Restart() {
        saving_test::plant_settings(dir.path());
        eng::InputMap::get().load_defaults();
        test_support::GameHarness game(dir.path());
        EXPECT_TRUE(game.run_start());
        Island& island = *game.world().island;
        EXPECT_TRUE(game.run_until([&] { return island.is_load_stage_finished(Island::INITIALIZED); }));
        const int kinds = int(game.g().ItemResourceList.size());
        for (int i = 0; i < 8; ++i) {
            Prop* p = island.make_object(game.g().ItemResourceList.at(std::size_t((i * 5) % kinds)));
            // Four to a row: i = 5 stands at (-300, 70) and is of kind 25 % kinds.
            EXPECT_TRUE(island.add_item_to_island(p, {-500.0f + 200.0f * float(i % 4), -150.0f + 220.0f * float(i / 4)}));
        }
        island.bun_visits().spawner().next_bun_spawn_time = game.g().clock().unix_time() - 1;
        island.respawn_island();
        EXPECT_TRUE(game.run_until([&] { return island.bun_visits().settled(); }));
        game.frames(10);
        seats = seats_of(island);
        for (Bun* b : island.get_buns_on_island()) visits[b->id] = b->resource()->visits;
        schedule = island.next_bun_spawn_time;
        saved_at = game.g().clock().unix_time();
        // All three are written because the next game is handed nothing but the folder.
        EXPECT_TRUE(game.g().save_island());
        EXPECT_TRUE(game.g().save_bun_data());
        EXPECT_TRUE(game.g().save_timestamp_now());
    }
};

TEST(BunVisitsAcrossARestart, OnTimeTheSameBunsSitOnTheSameSeatsWithoutAVisit) {
    Restart before;
    ASSERT_FALSE(before.seats.empty());
    test_support::GameHarness game(before.dir.path());
    // Ten minutes before the pass is due. The clock is held as well, so that a slow load cannot
    // carry the game past that moment and turn the restore into a pass.
    game.clock().set_unix_time(before.schedule - 600);  // the next pass is not due yet
    game.hold_clock = true;
    ASSERT_TRUE(game.run_start());
    Island& island = *game.world().island;
    ASSERT_TRUE(game.run_until([&] { return island.is_load_stage_finished(Island::INITIALIZED); }));
    // The saved buns come back through the loader's threads, however long those take.
    ASSERT_TRUE(game.run_until([&] { return !island.bun_visits().loader().busy(); }));
    game.frames(10);
    EXPECT_EQ(seats_of(island), before.seats);
    // Coming back from the save is no arrival, so the count must be the one noted before the
    // restart.
    for (Bun* b : island.get_buns_on_island()) EXPECT_EQ(b->resource()->visits, before.visits[b->id]) << b->bun_name;
    EXPECT_TRUE(game.g().wallet->get_tips().empty());
    EXPECT_EQ(island.next_bun_spawn_time, before.schedule);
}

TEST(BunVisitsAcrossARestart, FarBeyondAnHourLateEverySavedBunLeftWithItsTip) {
    Restart before;
    ASSERT_FALSE(before.seats.empty());
    test_support::GameHarness game(before.dir.path());
    game.clock().set_unix_time(before.schedule + 3 * 3600);
    ASSERT_TRUE(game.run_start());
    Island& island = *game.world().island;
    // The tips of the saved buns are already in the jar at this stage, so the test need not wait
    // for new arrivals.
    ASSERT_TRUE(game.run_until([&] { return island.is_load_stage_finished(Island::SAVE_LOADED); }));
    // Each saved bun tipped for the object it sat at (the jar holds ten at most).
    std::map<int, int> tipped_at;
    // emplace keeps the first entry of a bun, so a later tip from the same one would not replace
    // it.
    for (auto& tip : game.g().wallet->get_tips()) tipped_at.emplace(tip->bun_id, tip->item_id);
    std::size_t expected = std::min<std::size_t>(before.seats.size(), Wallet::TIP_JAR_SIZE);
    std::size_t found = 0;
    for (const SeatKey& s : before.seats) {
        // With more buns than the jar holds, some have no tip to find. Twelve saved buns would
        // give an expected count of ten, and the count below makes sure that no more than the
        // overflow is missing.
        if (!tipped_at.count(s.bun)) continue;
        ++found;
        // The object is looked up by its old index, which works because the save brings the
        // objects back in the same order.
        auto* o = dynamic_cast<Prop*>(island.get_interactables().at(std::size_t(s.object_index)));
        EXPECT_EQ(tipped_at[s.bun], o->id) << "bun " << s.bun;
    }
    EXPECT_EQ(found, expected);
}

// --- seats stay sound over many seeded passes on real islands ------------------------------------------

TEST(BunVisitsProperty, SeededPassesOnRealIslandsKeepTheSeatsSound) {
    // One game serves all eight seeds. The seed shapes only the objects and the waits, while the
    // game's own random draws run on from one round to the next.
    Visits t;
    const int kinds = int(t.g().ItemResourceList.size());
    for (std::uint64_t seed = 0; seed < 8; ++seed) {
        // A new island: the old objects go with their buns.
        for (eng::Node* n : t.island().get_interactables()) {
            auto* i = dynamic_cast<Interactable*>(n);
            // The buns go at once, without a poof, before their object is taken off the island.
            // queue_free puts off the freeing, hence the frames stepped before the counts are
            // checked for 0.
            i->despawn_buns(false);
            t.island().remove_item_from_island(i);
            i->queue_free();
        }
        t.game->frames(2);
        ASSERT_EQ(t.island().max_occupancy, 0);
        ASSERT_EQ(t.island().free_spots, 0);
        eng::Rng pick(seed + 101);
        // Zero objects is a case of its own: there are no seats, and the pass must still end with
        // no buns and no free spots.
        const int objects = int(pick.randi_range(0, 9));
        for (int i = 0; i < objects; ++i) {
            int kind = int(pick.randi_range(0, kinds - 1));
            // The moon jellyfish floats in an ocean only: the next kind stands on land.
            if (t.g().ItemResourceList.at(std::size_t(kind))->id == Ocean_Interactable::MOON_JELLYFISH_ID)
                kind = (kind + 1) % kinds;
            t.place_item({-650.0f + 180.0f * float(i % 7), -250.0f + 200.0f * float(i / 7)}, kind);
        }
        for (int pass = 0; pass < 3; ++pass) {
            // With 1200 to 2400 seconds between passes, a wait of up to 9000 covers both a call
            // that comes too early and one that is long overdue. The checks below must hold either
            // way.
            t.game->clock().advance(pick.randf_range(0, 9000));
            t.island().respawn_island();
            ASSERT_TRUE(t.settle()) << "seed " << seed;
            const int buns = int(t.island().get_buns_on_island().size());
            ASSERT_FALSE(t.island().spawn_in_progress()) << "seed " << seed;
            ASSERT_GE(t.island().free_spots, 0) << "seed " << seed;
            ASSERT_LE(t.island().free_spots, t.island().max_occupancy) << "seed " << seed;
            ASSERT_EQ(t.taken_seats(), buns) << "seed " << seed;
            // The rule behind all of this: free spots plus seated buns make up the seats of the
            // placed objects.
            ASSERT_EQ(t.island().free_spots, t.island().max_occupancy - buns) << "seed " << seed;
            std::set<const Interaction_Point*> points;
            for (Bun* b : t.island().get_buns_on_island()) ASSERT_TRUE(points.insert(b->interaction_point.get()).second);
        }
    }
}

}  // namespace

namespace {

TEST(BunVisits, TheDebugKeysExistOnlyInDebugBuilds) {
    Visits t;
    t.furnish(4);
    ASSERT_TRUE(t.pass());
    const double next = t.island().next_bun_spawn_time;
    eng::InputEvent f6;
    f6.type = eng::InputType::KEY;
    f6.keycode = SDLK_F6;
    f6.pressed = true;
    t.tree().dispatch_input(f6);
#ifdef POME_DEBUG_HOOKS
    // The helper node exists and the key starts a pass. Its new draw of the schedule is the sign
    // that the pass ended.
    EXPECT_TRUE(t.island().find_child("BunDebugKeys", false));
    ASSERT_TRUE(t.settle());
    EXPECT_NE(t.island().next_bun_spawn_time, next) << "the pass by hand ran and ended";
#else
    EXPECT_FALSE(t.island().find_child("BunDebugKeys", false));
    // Some frames for a pass to start in, so that the checks after them mean something.
    t.game->frames(5);
    EXPECT_FALSE(t.island().spawn_in_progress());
    EXPECT_FALSE(t.visits().loader().busy());
    EXPECT_EQ(t.island().next_bun_spawn_time, next) << "no pass in a release build";
#endif
}

}  // namespace

namespace {

// What a pass left on the island: who sits where, the tips, the schedule.
struct Outcome {
    std::set<SeatKey> seats;
    std::vector<std::pair<int, int>> tips;
    double schedule = 0;
    bool operator==(const Outcome&) const = default;
};

Outcome two_passes(std::uint64_t seed) {
    Visits t;
    // Seeded before the first pass, so that both passes draw from the known sequence.
    t.game->rng().set_seed(seed);
    t.furnish(9);
    EXPECT_TRUE(t.pass());
    t.game->clock().advance(5000);
    t.island().respawn_island();
    EXPECT_TRUE(t.settle());
    Outcome o;
    o.seats = seats_of(t.island());
    for (auto& tip : t.g().wallet->get_tips()) o.tips.emplace_back(tip->bun_id, tip->num_carrots);
    // Kept as seconds from now, so that the comparison is about the wait drawn and not about the
    // time of day.
    o.schedule = t.island().next_bun_spawn_time - t.now();
    return o;
}

TEST(BunVisits, PassesReplayExactlyFromTheSeed) {
    Outcome a = two_passes(42), b = two_passes(42), c = two_passes(43);
    EXPECT_FALSE(a.seats.empty());
    EXPECT_TRUE(a == b) << "the same seed and clock give the same buns, seats and tips";
    EXPECT_FALSE(a == c);
}

TEST(BunVisits, TheOceansSeatsAreFollowedLikeAnyOther) {
    Visits t;
    ASSERT_TRUE(t.g().OceanResource);
    auto* ocean = t.place<Interactable>(t.g().OceanResource, {0, 400});
    ASSERT_TRUE(ocean);
    ASSERT_FALSE(ocean->interaction_points.empty());
    const int free = t.island().free_spots;
    // The ocean is the only object here, so all free spots are its own and the sums below concern
    // it alone.
    ASSERT_EQ(free, ocean->max_occupancy);
    ASSERT_TRUE(t.pass());
    const int seated = int(t.island().get_buns_on_island().size());
    ASSERT_GT(seated, 0);
    EXPECT_EQ(t.island().free_spots, free - seated);
    for (Bun* b : t.island().get_buns_on_island()) t.island().bun_visits().remove_bun_from_island(b);
    EXPECT_EQ(t.island().free_spots, free) << "seats freed at the ocean come back";
}

}  // namespace

namespace {

TEST(BunVisits, BunsOnADraggedObjectAreOffTheIslandUntilItIsPutBack) {
    Visits t;
    t.furnish(3);
    ASSERT_TRUE(t.pass());
    Bun* b = t.island().get_buns_on_island().front();
    Interactable* object = b->interaction_point->parent_interactable;
    const std::size_t seated = t.island().get_buns_on_island().size();
    // Only the parent changes, and no frame is stepped: being on the island depends on where the
    // object hangs in the tree. The count is tested with "less than" since the object may carry
    // more than one bun.
    object->reparent(t.island().canvas_preview);
    EXPECT_LT(t.island().get_buns_on_island().size(), seated);
    EXPECT_FALSE(t.island().is_bun_on_island(b->id));
    IslandSave out;
    t.island().save(out);
    for (const eng::Value& e : out.buns) EXPECT_NE(e["id"], b->id) << "a dragged object's bun writes no entry";
    object->reparent(t.island().interactables_node);
    // The exact old count shows that its buns kept their seats during the drag.
    EXPECT_EQ(t.island().get_buns_on_island().size(), seated);
    EXPECT_TRUE(t.island().is_bun_on_island(b->id));
}

}  // namespace

namespace {

TEST(BunVisits, SeatedBunsPopInAndOutWithTheirObject) {
    Visits t;
    t.furnish(2);
    ASSERT_TRUE(t.pass());
    Bun* b = t.island().get_buns_on_island().front();
    Interactable* object = b->interaction_point->parent_interactable;
    object->animate_disappear();
    t.game->frames(30);
    // The bun is only scaled down and not despawned, so b stays valid and can grow back with its
    // object.
    EXPECT_LT(b->sprite->scale().x, 0.05f) << "the bun shrank away with the object";
    object->animate_appear();
    t.game->frames(30);
    EXPECT_NEAR(b->sprite->scale().x, 1.0f, 0.01f) << "and popped back in";
}

}  // namespace
