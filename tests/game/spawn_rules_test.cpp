// The spawn pass's decisions with scripted draws and a set clock: when a pass acts, the
// schedule's bounds, the saved buns' fate at start, the minimum and the arrival counts at
// their thresholds, the spawn weights, the weighted draw, residents first, the builder bun
// during a construction, and the seat choice.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "game/buns/bun.h"
#include "game/catalog/bun_resource.h"
#include "game/island/spawn_rules.h"

namespace {

using Action = SpawnRules::Action;
using BunPtr = SpawnRules::BunPtr;

// A scripted source whose shuffles keep their order: every integer draw answers the top of
// its range unless a test queued integers.
constexpr std::int64_t KEEP_ORDER = 1'000'000'000;

// Only the base weight is set here, and the weighted draw tests hand these buns straight to
// pick_buns, so they rely on the base weight also being the weight a fresh bun is drawn with. The
// friendship points matter only to the rank steps in the weight test, the resident flag only to
// the arrival and resident tests.
BunPtr bun(int id, double weight = 1.0, int friendship = 0, bool resident = false) {
    auto b = std::make_shared<Bun_Resource>();
    b->id = id;
    b->name = "Bun" + std::to_string(id);
    b->set_base_spawn_weight(weight);
    b->set_friendship_points(friendship);
    b->resident = resident;
    return b;
}

// Keeps the order of the list, so a comparison with the result checks the order of arrival or
// drawing as well as who is in it.
std::vector<int> ids(const std::vector<BunPtr>& buns) {
    std::vector<int> out;
    for (auto& b : buns) out.push_back(b->id);
    return out;
}

// Lateness is now minus next, in seconds. The rows also fix which condition wins when several
// hold: a running pass refuses even a late pass on an empty island, and an empty island gets its
// forced pass whether the schedule is 10 s ahead or was never set.
TEST(SpawnPassDecision, Table) {
    const double T = 1'000'000;
    struct Case {
        const char* name;
        // A next of INFINITY stands for a schedule that was never set. It is further ahead than
        // any limit, so with buns on the island it ends in RESCHEDULE, like the row at 2401 s.
        double now, next;
        bool in_progress, initialized, empty;
        Action action;
        // Departures go with a late pass once the island is initialized. The row with initialized
        // false is 7200 s late and forced, yet has none; an empty pass has nobody to send away.
        bool forced, departures;
    };
    const Case cases[] = {
        {"not due", T - 10, T, false, true, false, Action::NOTHING, false, false},
        {"due at the second itself is not past it", T, T, false, true, false, Action::NOTHING, false, false},
        {"due", T + 1, T, false, true, false, Action::LATE_PASS, false, true},
        {"an hour late exactly is not forced", T + 3600, T, false, true, false, Action::LATE_PASS, false, true},
        {"more than an hour late is forced", T + 3601, T, false, true, false, Action::LATE_PASS, true, true},
        {"the start sequence's pass has no departures", T + 7200, T, false, false, false, Action::LATE_PASS, true,
         false},
        {"empty island", T - 10, T, false, true, true, Action::EMPTY_PASS, true, false},
        {"a pass already running", T + 7200, T, true, true, true, Action::REFUSED, false, false},
        {"schedule 2400 s ahead stays", T - 2400, T, false, true, false, Action::NOTHING, false, false},
        {"schedule further ahead is drawn anew", T - 2401, T, false, true, false, Action::RESCHEDULE, false, false},
        {"never scheduled, with buns", T, INFINITY, false, true, false, Action::RESCHEDULE, false, false},
        {"never scheduled, empty", T, INFINITY, false, true, true, Action::EMPTY_PASS, true, false},
    };
    for (const Case& c : cases) {
        auto d = SpawnRules::decide_pass(c.now, c.next, c.in_progress, c.initialized, c.empty);
        EXPECT_EQ(d.action, c.action) << c.name;
        EXPECT_EQ(d.forced, c.forced) << c.name;
        EXPECT_EQ(d.departures, c.departures) << c.name;
    }
}

// The time returned is now plus a whole number of seconds from 1200 to 2400. The scripted source
// pulls a queued value into the range asked for, so from 100 the draw of 0 becomes 1200 and gives
// 1300, and 99999 becomes 2400 and gives 2500.
TEST(SpawnPassDecision, TheScheduleLiesBetween1200And2400SecondsInclusive) {
    eng::ScriptedRng scripted;
    for (std::int64_t v : {std::int64_t(1200), std::int64_t(2400), std::int64_t(0), std::int64_t(99999)})
        scripted.push_int(v);
    EXPECT_EQ(SpawnRules::next_spawn_time(100, scripted), 1300);
    EXPECT_EQ(SpawnRules::next_spawn_time(100, scripted), 2500);
    EXPECT_EQ(SpawnRules::next_spawn_time(100, scripted), 1300) << "a draw below the range is its bottom";
    EXPECT_EQ(SpawnRules::next_spawn_time(100, scripted), 2500) << "a draw above the range is its top";

    // The scripted draws show the range asked for; a real generator shows that both ends do come
    // up. If the 1201 values are equally likely, 20000 draws miss a given end with a chance of
    // about 6 in 100 million, and the fixed seed makes each run repeat the last.
    eng::Rng seeded(9);
    double lo = 1e18, hi = -1e18;
    for (int i = 0; i < 20000; ++i) {
        double d = SpawnRules::next_spawn_time(0, seeded);
        // A schedule is a whole second, even though it is passed around as a double.
        EXPECT_EQ(d, std::floor(d));
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    EXPECT_EQ(lo, 1200);
    EXPECT_EQ(hi, 2400);
}

// The first argument says the bun is in a game, the second that the pass is forced. The game is
// looked at first: with both set the bun stays. Only the two undecided calls have a draw queued
// for them, 37.99 staying and 38.0 leaving.
TEST(SpawnPassDecision, DeparturesStayBelow38AndABunInAGameAlways) {
    eng::ScriptedRng rng;
    for (double v : {37.99, 38.0}) rng.push_float(v);
    EXPECT_FALSE(SpawnRules::leaves(false, false, rng)) << "a draw of 37.99 stays";
    EXPECT_TRUE(SpawnRules::leaves(false, false, rng)) << "a draw of 38 leaves";
    EXPECT_FALSE(SpawnRules::leaves(true, true, rng)) << "in a game, even forced";
    EXPECT_TRUE(SpawnRules::leaves(false, true, rng)) << "forced";
    EXPECT_EQ(rng.floats_left(), 0u);
}

// Three buns are judged by how late the start is: up to the schedule all stay, up to and including
// 3600 s each has its own draw, beyond that all have left. A draw below 50 means the bun left, so
// 49.99, 50.0 and 0.0 give left, stayed, left.
TEST(SavedBunsFate, OnTimeLateAndFarBeyondAnHour) {
    const double next = 1'000'000;
    struct Case {
        const char* name;
        double now;
        // One draw for each bun in order, or none where the lateness alone decides.
        std::vector<double> draws;
        std::vector<bool> left;
    };
    const Case cases[] = {
        {"on time: everyone stays, nothing drawn", next - 1, {}, {false, false, false}},
        {"at the schedule itself", next, {}, {false, false, false}},
        {"59 minutes late: one half each", next + 59 * 60, {49.99, 50.0, 0.0}, {true, false, true}},
        {"an hour late exactly still draws", next + 3600, {50.0, 10.0, 99.0}, {false, true, false}},
        {"far beyond an hour: everyone left", next + 3601, {}, {true, true, true}},
        {"ten hours late", next + 36000, {}, {true, true, true}},
    };
    for (const Case& c : cases) {
        eng::ScriptedRng rng;
        for (double d : c.draws) rng.push_float(d);
        EXPECT_EQ(SpawnRules::left_while_away(3, c.now, next, rng), c.left) << c.name;
        // Leftover draws would mean that a bun was decided without its own draw.
        EXPECT_EQ(rng.floats_left(), 0u) << c.name;
    }
    // A schedule that was never set can't be overdue: 5e9 minus infinity is minus infinity, which
    // is not late however large the clock value is.
    eng::ScriptedRng rng;
    EXPECT_EQ(SpawnRules::left_while_away(2, 5e9, INFINITY, rng), (std::vector<bool>{false, false}))
        << "a new island keeps its buns";
}

// The rows walk through the rules in turn. More than 18000 s late, 30 seats ask for 15 buns, and a
// catalogue of 10 cuts that to 10. Otherwise 10 free spots are enough for a minimum of 5, while 9
// give 1. Residents count no further than there are seats, so 3 residents on 2 seats give 2, and
// without seats the answer is still 1.
TEST(SpawnArrivals, MinimumBunsAtItsThresholds) {
    struct Case {
        const char* name;
        // Seconds past the schedule, so 6 * 3600 is 21600, above the 18000 at which the rule for
        // long absences begins.
        double late;
        int max_occupancy, free_spots, catalogue, residents, expected;
    };
    const Case cases[] = {
        {"6 hours late, 30 seats", 6 * 3600, 30, 30, 38, 0, 15},
        {"6 hours late, small catalogue", 6 * 3600, 30, 30, 10, 0, 10},
        {"exactly 5 hours late is not more", 18000, 30, 4, 38, 0, 1},
        {"12 free of 20, 2 residents", 0, 20, 12, 38, 2, 5},
        {"9 free spots", 0, 20, 9, 38, 0, 1},
        {"10 free spots", 0, 20, 10, 38, 0, 5},
        {"residents above the seats", 0, 2, 2, 38, 3, 2},
        {"no seats at all", 0, 0, 0, 38, 2, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpawnRules::minimum_buns(c.late, c.max_occupancy, c.free_spots, c.catalogue, c.residents),
                  c.expected)
            << c.name;
}

// One row for plan_arrivals. A row's floats hold the chance draw, left empty where the buns come
// without one, and its ints hold the draw of how many come.
struct PlanCase {
    const char* name;
    int free_spots, max_occupancy, on_island, free_bun_count;
    bool forced;
    std::vector<double> floats;
    std::vector<std::int64_t> ints;
    bool residents_only;
    int min_to_spawn, max_spawn, arrivals;
};

// The upper bound is the free spots times the factor, rounded up: 9 x 0.4 = 3.6 gives 4 and 9 x
// 0.6 = 5.4 gives 6. The number of free buns then limits it, so 2 buns turn that 6 into 2. The
// lower bound is what the island lacks to its minimum, at least 1: 12 free spots ask for 5, 2 are
// here, so 3 must come.
TEST(SpawnArrivals, CountsAtTheirThresholds) {
    const PlanCase cases[] = {
        {"20 seats: factor 0.4", 9, 20, 1, 30, true, {}, {99}, false, 1, 4, 4},
        {"21 seats: factor 0.6", 9, 21, 1, 30, true, {}, {99}, false, 1, 6, 6},
        {"count draw below the minimum is the minimum", 9, 20, 1, 30, true, {}, {0}, false, 1, 4, 1},
        {"fewer free buns than seats", 9, 21, 1, 2, true, {}, {99}, false, 1, 2, 2},
        {"nobody here: buns come without a draw", 3, 3, 0, 5, false, {}, {1}, false, 1, 2, 1},
        {"below the minimum: they come", 12, 20, 2, 30, false, {}, {1}, false, 3, 5, 3},
        {"chance 64.9 brings buns", 4, 5, 1, 9, false, {64.9}, {99}, false, 1, 2, 2},
        {"chance 65 brings residents only", 4, 5, 1, 9, false, {65.0}, {}, true, 1, 2, 0},
        {"no free bun: nothing to draw", 4, 5, 1, 0, true, {}, {}, false, 0, 0, 0},
    };
    for (const PlanCase& c : cases) {
        eng::ScriptedRng rng;
        // The row's own chance draw has to be queued before the small floats below, because the
        // draws are handed out in the order they were pushed. The other way round, 0.0001 would be
        // taken as the chance and buns would come in the row that expects residents only.
        for (double f : c.floats) rng.push_float(f);
        for (auto i : c.ints) rng.push_int(i);
        SpawnRules::ArrivalInput in;
        in.free_spots = c.free_spots;
        in.max_occupancy = c.max_occupancy;
        in.on_island = c.on_island;
        in.catalogue_size = 38;
        in.forced = c.forced;
        // More than enough buns, unless the row limits them, each with weight 1.0 and none of them
        // a resident. That is why the residents only row ends with 0 arrivals.
        for (int i = 0; i < c.free_bun_count; ++i) in.free_buns.push_back(bun(i));
        // The weighted draws: always the first bun of the (kept) order.
        for (int i = 0; i < 40; ++i) rng.push_float(0.0001);
        auto plan = SpawnRules::plan_arrivals(in, rng);
        EXPECT_EQ(plan.residents_only, c.residents_only) << c.name;
        EXPECT_EQ(plan.min_buns_to_spawn, c.min_to_spawn) << c.name;
        EXPECT_EQ(plan.max_spawn_spots, c.max_spawn) << c.name;
        EXPECT_EQ(int(plan.arrivals.size()), c.arrivals) << c.name;
        // Holds in each row whatever was drawn: nobody may arrive without a seat.
        EXPECT_LE(int(plan.arrivals.size()), c.free_spots) << c.name;
    }
}

// Two buns are free to come, so it is the lack of seats that decides. The plan reports this in a
// flag of its own, which tells it apart from a pass where seats were free but nobody came.
TEST(SpawnArrivals, NoFreeSpotsBringsNobodyAndDrawsNothing) {
    eng::ScriptedRng rng;
    SpawnRules::ArrivalInput in;
    in.free_spots = 0;
    in.max_occupancy = 4;
    in.free_buns = {bun(1), bun(2)};
    auto plan = SpawnRules::plan_arrivals(in, rng);
    EXPECT_TRUE(plan.no_free_spots);
    EXPECT_TRUE(plan.arrivals.empty());
}

// The residents are listed twice, among the free buns and as absent residents. The planner has to
// take them out of the weighted draw, or a resident could arrive twice.
TEST(SpawnArrivals, AbsentResidentsComeFirstAndAloneInAResidentsOnlyPass) {
    auto r1 = bun(3, 1.0, 0, true), r2 = bun(5, 1.0, 0, true);
    auto a = bun(1), b = bun(2);
    SpawnRules::ArrivalInput in;
    in.free_spots = 6;
    in.max_occupancy = 6;
    // Equal to the minimum, which is 2 here because of the two residents. One bun fewer would put
    // the island below its minimum, and buns would come without the chance draw that the first
    // block is about.
    in.on_island = 2;
    in.catalogue_size = 38;
    in.residents = 2;
    in.free_buns = {a, b, r1, r2};
    in.residents_not_on_island = {r1, r2};
    {
        eng::ScriptedRng rng;
        rng.push_float(99.0);  // no arrival by chance: residents only
        auto plan = SpawnRules::plan_arrivals(in, rng);
        EXPECT_TRUE(plan.residents_only);
        EXPECT_EQ(ids(plan.arrivals), (std::vector<int>{3, 5}));
    }
    {
        eng::ScriptedRng rng;
        // Forcing the pass skips the chance draw, so no percent is queued in this block and the
        // first float already belongs to the weighted draw.
        in.forced = true;
        // The draw is cut to the top of the range, 3, which is 6 x 0.4 = 2.4 rounded up.
        rng.push_int(99);  // as many as may come
        for (int i = 0; i < 10; ++i) rng.push_int(KEEP_ORDER);
        for (int i = 0; i < 10; ++i) rng.push_float(0.0001);
        auto plan = SpawnRules::plan_arrivals(in, rng);
        // The minimum (2) is met, so 1 to spawn plus the 2 absent residents; the residents
        // take two of the three places and are out of the draw, which comes first.
        EXPECT_EQ(plan.min_buns_to_spawn, 3);
        EXPECT_EQ(ids(plan.arrivals), (std::vector<int>{1, 3, 5}));
    }
}

// The arguments are the catalogue, the ids already on the island and whether a construction is
// running. The catalogue's order is kept. A construction removes the builder, unless he is a
// resident, as the last call shows after his entry is swapped.
TEST(SpawnArrivals, FreeBunsLeaveOutTheIslandsBunsAndTheBuilderDuringAConstruction) {
    auto builder = bun(Bun::MARON_ID);
    auto resident_builder = bun(Bun::MARON_ID, 1.0, 0, true);
    std::vector<BunPtr> catalogue = {bun(0), bun(1), builder};
    EXPECT_EQ(ids(SpawnRules::free_buns(catalogue, {1}, false)), (std::vector<int>{0, Bun::MARON_ID}));
    EXPECT_EQ(ids(SpawnRules::free_buns(catalogue, {}, true)), (std::vector<int>{0, 1}));
    catalogue[2] = resident_builder;
    EXPECT_EQ(ids(SpawnRules::free_buns(catalogue, {}, true)), (std::vector<int>{0, 1, Bun::MARON_ID}))
        << "a resident builder still comes";
}

// Each placed copy of a favourite adds 0.3 in a pass, so two copies of item 14 add 0.6 and the
// copy of 39 makes it 0.9. Friendship adds 0.1 from 60 points, 0.2 from 120 and 0.3 at 200. The
// last row is one copy, 0.3, plus 0.3 for the rank, over two passes.
TEST(SpawnWeights, GrowPerPlacedFavouriteAndRankEveryPass) {
    struct Case {
        const char* name;
        std::vector<int> favourites;
        int friendship;
        double after_two_passes;
    };
    const std::vector<int> placed = {14, 14, 39, 180};
    const Case cases[] = {
        {"stranger without favourites", {}, 0, 1.0},
        {"two placed copies of a favourite", {14}, 0, 1.0 + 2 * 0.6},
        {"two favourites placed", {14, 39}, 0, 1.0 + 2 * 0.9},
        {"acquaintance gains nothing", {}, 59, 1.0},
        {"friend", {}, 60, 1.2},
        {"good friend", {}, 120, 1.4},
        {"bestie with a favourite", {180}, 200, 1.0 + 2 * 0.6},
    };
    for (const Case& c : cases) {
        auto b = bun(1);
        b->set_favorites(c.favourites);
        b->set_friendship_points(c.friendship);
        SpawnRules::add_spawn_weights(placed, {b});
        // The second pass shows that the weight builds up from pass to pass; working it out afresh
        // from the base would leave it at the result of one pass.
        SpawnRules::add_spawn_weights(placed, {b});
        // Steps such as 0.3 have no exact double, so the sums are compared within a tolerance. The
        // reset below copies the base and can be compared exactly.
        EXPECT_NEAR(b->spawn_weight, c.after_two_passes, 1e-9) << c.name;
        b->spawn_weight = b->base_spawn_weight();
        EXPECT_EQ(b->spawn_weight, 1.0) << c.name << ": back to the base when it leaves";
    }
}

TEST(WeightedDraw, Edges) {
    {
        // A draw at the very end of the range: 1.0 x (0.1 + 0.2) minus 0.1 and 0.2 leaves a
        // rounding crumb above 0; the last bun is drawn instead of nobody.
        eng::ScriptedRng rng;
        rng.push_int(KEEP_ORDER);
        rng.push_float(1.0);
        auto drawn = SpawnRules::pick_buns({bun(1, 0.1), bun(2, 0.2)}, 1, rng);
        EXPECT_EQ(ids(drawn), (std::vector<int>{2}));
    }
    {
        eng::ScriptedRng rng;
        rng.push_int(KEEP_ORDER);
        // A draw of 0.0 uses up one of the two steps without choosing a bun, so two steps bring
        // one bun. The next draw is 0.5 x 2.0 = 1.0; taking off the first bun's weight leaves
        // exactly 0, which is enough to choose it.
        rng.push_float(0.0);  // nobody in this step
        rng.push_float(0.5);
        auto drawn = SpawnRules::pick_buns({bun(1), bun(2)}, 2, rng);
        EXPECT_EQ(ids(drawn), (std::vector<int>{1}));
    }
    {
        eng::Rng rng(5);
        for (int i = 0; i < 200; ++i) {
            // Three are asked for, but once bun 2 is drawn the remaining weights add up to 0. The
            // draw must then end with one bun and not fill up with the others, wherever the
            // shuffle puts them.
            auto drawn = SpawnRules::pick_buns({bun(1, 0.0), bun(2, 1.0), bun(3, 0.0)}, 3, rng);
            EXPECT_EQ(ids(drawn), (std::vector<int>{2})) << "weight 0 is never drawn";
        }
    }
    {
        // Asking for nobody and choosing from nobody both give an empty list; no draw is queued
        // for either.
        eng::ScriptedRng rng;
        EXPECT_TRUE(SpawnRules::pick_buns({bun(1)}, 0, rng).empty());
        EXPECT_TRUE(SpawnRules::pick_buns({}, 3, rng).empty());
    }
    {
        // Without replacement, in the order drawn.
        eng::ScriptedRng rng;
        rng.push_int(KEEP_ORDER);
        rng.push_int(KEEP_ORDER);
        // The draw is scaled by the weight still in the list: 0.9 x 3 = 2.7 passes the first two
        // buns and ends in the third. That bun then leaves, so the next is 0.01 x 2 = 0.02, which
        // ends in bun 1.
        rng.push_float(0.9);   // of 3: the third
        rng.push_float(0.01);  // of the rest: the first
        auto drawn = SpawnRules::pick_buns({bun(1), bun(2), bun(3)}, 2, rng);
        EXPECT_EQ(ids(drawn), (std::vector<int>{3, 1}));
    }
}

// The second argument is the most residents to take. A limit above the list is cut to its length,
// so 5 with two residents brings both. Only the size is checked, as the order is left to the
// shuffle.
TEST(ResidentsPick, ZeroTakesNothingAndTheCountIsCapped) {
    eng::ScriptedRng rng;
    std::vector<BunPtr> residents = {bun(1, 1, 0, true), bun(2, 1, 0, true)};
    EXPECT_TRUE(SpawnRules::pick_random_residents(residents, 0, rng).empty());
    EXPECT_EQ(rng.ints_left(), 0u);
    rng.push_int(5);  // count, capped at 2 residents
    EXPECT_EQ(SpawnRules::pick_random_residents(residents, 5, rng).size(), 2u);
    EXPECT_TRUE(SpawnRules::pick_random_residents({}, 3, rng).empty());
}

TEST(SeatChoice, StructuresFirstWithAChancePriorityFirstOrLastAndOnlyUsableObjects) {
    // Only the addresses are used, as four distinct keys to tell which object was chosen; the
    // values are never set or read.
    int a, b, c, s;  // keys
    auto obj = [](const void* key, int item, bool structure, bool usable, bool priority) {
        SeatObject o;
        o.key = key;
        o.item_id = item;
        o.structure = structure;
        o.usable = usable;
        o.priority = priority;
        return o;
    };
    struct Case {
        const char* name;
        // In the order they are used: first the structure chance, if the list has a structure,
        // then one draw for the priority order of each group tried. A full structure therefore
        // needs three: its chance, the order among the structures, and the order among the items
        // it falls back to.
        std::vector<double> percents;
        std::vector<SeatObject> objects;
        const void* expected;
    };
    // The limits differ in kind: 42.0 still tries the structure and 42.01 does not, while for
    // priority 49.9 puts those objects first and 50.0 already puts them last. With nothing usable
    // the answer is a null key, the same as for an empty list.
    const Case cases[] = {
        {"structure tried at 42", {42.0, 99.0}, {obj(&a, 1, false, true, false), obj(&s, 5, true, true, false)}, &s},
        {"structure passed over above 42", {42.01, 99.0},
         {obj(&a, 1, false, true, false), obj(&s, 5, true, true, false)}, &a},
        {"full structure: back to the items", {0.0, 99.0, 99.0},
         {obj(&a, 1, false, true, false), obj(&s, 5, true, false, false)}, &a},
        {"priority first below 50", {49.9}, {obj(&a, 1, false, true, false), obj(&b, 2, false, true, true)}, &b},
        {"priority last from 50", {50.0}, {obj(&a, 1, false, true, false), obj(&b, 2, false, true, true)}, &a},
        {"unusable objects are passed over", {99.0},
         {obj(&a, 1, false, false, false), obj(&c, 3, false, true, false)}, &c},
        {"nothing usable", {99.0}, {obj(&a, 1, false, false, false)}, nullptr},
        {"no objects", {}, {}, nullptr},
    };
    for (const Case& cs : cases) {
        eng::ScriptedRng rng;
        for (double p : cs.percents) rng.push_float(p);
        for (int i = 0; i < 20; ++i) rng.push_int(KEEP_ORDER);
        // The call changes the list it is given by taking the structures out, so it works on a
        // copy and the const row stays as written.
        std::vector<SeatObject> list = cs.objects;
        EXPECT_EQ(SpawnRules::pick_random_interactable(list, rng), cs.expected) << cs.name;
        for (auto& o : list) EXPECT_FALSE(o.structure) << cs.name << ": structures leave the caller's list";
    }
}

// The answer is the point's own number, not its place in the list: the lowest draw gives 2, and
// 99, cut to the last place, gives 7. With no free point it is -1, which callers must check before
// using it as a point.
TEST(SeatChoice, ThePointIsDrawnAmongTheFreeOnes) {
    eng::ScriptedRng rng;
    EXPECT_EQ(SpawnRules::pick_free_point({}, rng), -1);
    rng.push_int(0);
    rng.push_int(99);
    EXPECT_EQ(SpawnRules::pick_free_point({2, 5, 7}, rng), 2);
    EXPECT_EQ(SpawnRules::pick_free_point({2, 5, 7}, rng), 7);
    eng::Rng seeded(3);
    for (int i = 0; i < 100; ++i) {
        int p = SpawnRules::pick_free_point({1, 4}, seeded);
        EXPECT_TRUE(p == 1 || p == 4);
    }
}

}  // namespace
