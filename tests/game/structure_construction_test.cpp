// Structures and their construction on the hand-set clock: the three seconds from the start
// second, the clock set back, a restart that resumes or ends the build, saved force_finish
// flags, a builder appearance longer than the build, the saves at the end, the countdown,
// seats counted only once built, cancel and the arrange-mode tint, and a building's own sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/io/files.h"
#include "game/buns/npcs/npc_maron.h"
#include "game/interactables/construction_site.h"
#include "game/island/prop_sprite.h"
#include "game/interactables/structure.h"
#include "game/interactables/structure_with_sfx.h"
#include "game/sound/ambience_player.h"
#include "game/state/inventory_resource.h"
#include "game/state/island_save.h"
#include "game/state/loading_screen.h"
#include "game/ui/ui.h"
#include "game/ui/world/timer_bubble.h"
#include "island_fixture.h"

using island_test::IslandGame;

namespace {

constexpr int COTTAGE = 41;
constexpr int WATERFALL = 48;
const eng::Vec2 SPOT{240, 240};

std::int64_t now_of(test_support::GameHarness& game) { return game.clock().unix_seconds(); }

int timer_bubbles(UI* ui) {
    int n = 0;
    for (eng::Node* c : ui->bubbles()->children())
        if (dynamic_cast<TimerBubble*>(c) && !c->is_queued_for_deletion()) ++n;
    return n;
}

Structure* structure_on(Island& island, int id) {
    for (eng::Node* n : island.get_interactables())
        if (auto* s = dynamic_cast<Structure*>(n); s && s->id == id) return s;
    return nullptr;
}

// Steps frames until `done`; the clock is the harness's, moving 1/60 s a frame.
bool frames_until(test_support::GameHarness& game, const std::function<bool()>& done, int max_frames = 1200) {
    for (int i = 0; i < max_frames && !done(); ++i) game.frame();
    return done();
}

// Starts a game whose clock stands at `t` until the island is ready: the loader threads take
// however many frames they take, and the clock must not run on meanwhile.
bool start_at(test_support::GameHarness& game, double t) {
    auto start = std::chrono::steady_clock::now();
    Island& island = *game.world().island;
    while (!(game.world().loading_screen->finished() && game.g().is_load_stage_finished(Globals::DONE) &&
             island.is_load_stage_finished(Island::INITIALIZED))) {
        game.clock().set_unix_time(t);
        game.tree().iterate(1.0 / 60.0);
        std::this_thread::yield();
        // Only a bound for a hang: sanitizer builds on a busy machine load slowly.
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(120)) return false;
    }
    game.clock().set_unix_time(t);
    return true;
}

// An island save holding one cottage with these construction flags.
void write_save(const std::string& dir, double creation_time, bool under_construction, bool force_finish) {
    test_support::GameHarness probe(dir, false);
    probe.g().load_catalogue();
    IslandSave s;
    s.save_interactable(eng::Value{{"global_position", IslandSave::vec2(SPOT.x, SPOT.y)},
                                   {"saved_position", IslandSave::vec2(SPOT.x, SPOT.y)},
                                   {"resource", COTTAGE},
                                   {"flipped", false},
                                   {"creation_time", creation_time},
                                   {"under_construction", under_construction},
                                   {"force_finish", force_finish}});
    s.save_island(eng::Value{{"next_bun_spawn_time", 1.0e12}});
    std::string err;
    ASSERT_TRUE(eng::write_file_atomic(probe.g().island_save_path(), eng::record_to_text(s), &err)) << err;
}

// The cottage's entry in the island file, once the saver has written what was asked for.
eng::Value saved_entry(Globals& g) {
    g.finish_pending_saves();
    IslandSave s;
    eng::RecordError err;
    if (!eng::read_record_file(s, g.island_save_path(), &err)) return {};
    for (const eng::Value& e : s.interactables)
        if (IslandSave::item_of(e) && IslandSave::item_of(e)->id == COTTAGE) return e;
    return {};
}

struct BuildGame : IslandGame {
    Structure* place_structure(int id = COTTAGE, eng::Vec2 at = SPOT) { return place<Structure>(g().get_item_resource(id), at); }
    std::int64_t now() { return now_of(*game); }
    UI* ui() { return game->world().ui; }
};

}  // namespace

TEST(Construction, EndsAtTheFirstFrameOfTheStartSecondPlusThreeAndOnlyThenCountsItsSeats) {
    BuildGame t;
    Island& island = t.island();
    Structure* s = t.place_structure();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->creation_time, Structure::INF);
    EXPECT_FALSE(s->is_structure_ready());
    const int base_max = island.max_occupancy, base_free = island.free_spots;
    t.seconds(1.2);  // the drop's puff
    // A quarter into a second, whatever the loading took: the build then ends 2.75 s later.
    t.game->clock().set_unix_time(std::floor(t.game->clock().unix_time()) + 1.25);
    s->_on_ConstructionMoveMenu_Confirm_pressed();
    const std::int64_t start = t.now();
    const double confirmed_at = t.game->clock().unix_time();
    EXPECT_EQ(s->creation_time, double(start));
    EXPECT_TRUE(s->under_construction);
    EXPECT_FALSE(s->force_finish);
    EXPECT_TRUE(s->builder_bun->is_visible());
    EXPECT_TRUE(std::all_of(s->shapes().begin(), s->shapes().end(), [](auto& sh) { return sh.disabled; }));
    // The builder appears first; then the countdown and the hammering.
    EXPECT_EQ(timer_bubbles(t.ui()), 0);
    t.seconds(0.6);
    ASSERT_TRUE(s->timer_bubble);
    EXPECT_EQ(s->construction_sound->loop(), "construction");
    EXPECT_TRUE(s->builder_bun_sprite->is_working());
    // Not offered to buns, and not counted, while it is built.
    s->interaction_points[0]->link_bun(t.g().get_bun_resource(1));
    EXPECT_EQ(island.free_spots, base_free);
    s->interaction_points[0]->unlink_bun();

    std::int64_t began_end_at = -1, last_before = -1;
    ASSERT_TRUE(frames_until(*t.game, [&] {
        if (s->end_construction_in_progress && began_end_at < 0) began_end_at = t.now();
        if (began_end_at < 0) last_before = t.now();
        return !s->under_construction;
    }));
    EXPECT_EQ(began_end_at, start + 3);
    EXPECT_LT(last_before, start + 3);
    const double elapsed = t.game->clock().unix_time() - confirmed_at;
    // 2.75 s to the finish second, then the builder's leaving (0.3 s) and the last puff (0.8 s).
    EXPECT_GT(elapsed, 2.75 + 1.0);
    EXPECT_LT(elapsed, 2.75 + 1.2);
    // Built: the island counts its seats, the site and the builder are gone.
    EXPECT_TRUE(s->is_structure_ready());
    EXPECT_EQ(island.max_occupancy, base_max + s->max_occupancy);
    EXPECT_EQ(island.free_spots, base_free + s->free_spots);
    EXPECT_FALSE(s->builder_bun->is_visible());
    EXPECT_FALSE(s->timer_bubble);
    EXPECT_TRUE(s->construction_sound->loop().empty());
    EXPECT_TRUE(std::none_of(s->shapes().begin(), s->shapes().end(), [](auto& sh) { return sh.disabled; }));
    t.seconds(0.6);
    EXPECT_EQ(timer_bubbles(t.ui()), 0);
    EXPECT_EQ(s->sprite->scale(), (eng::Vec2{1, 1}));
    EXPECT_FALSE(island.is_construction_ongoing());
}

TEST(Construction, TheClockSetBackDuringABuildRunsItsFullTimeFromThen) {
    BuildGame t;
    Structure* s = t.place_structure();
    s->_on_ConstructionMoveMenu_Confirm_pressed();
    t.seconds(1.0);
    // Back by a day: the build must not wait a day, nor end at once.
    // A quarter past a whole second, as above: how far into its second the clock stood after
    // the load's frames is the machine's, and the end is read to the second.
    t.game->clock().set_unix_time(std::floor(t.game->clock().unix_time()) - 86400 + 0.25);
    const std::int64_t back = t.now();
    t.game->frame();
    EXPECT_EQ(s->creation_time, double(back));
    EXPECT_TRUE(s->under_construction);
    ASSERT_TRUE(s->timer_bubble);
    t.seconds(1.1);  // a tick reads the new finish time
    EXPECT_LE(s->timer_bubble->seconds_left, 3);
    std::int64_t ended = -1;
    ASSERT_TRUE(frames_until(*t.game, [&] {
        if (s->end_construction_in_progress && ended < 0) ended = t.now();
        return !s->under_construction;
    }));
    EXPECT_EQ(ended, back + 3);
}

TEST(Construction, ARestartWithinTheThreeSecondsResumesWithANewCountdown) {
    test_support::TempDir dir;
    saving_test::plant_settings(dir.path());
    const double start = 1777000000;
    write_save(dir.path(), start, true, false);
    test_support::GameHarness game(dir.path());
    ASSERT_TRUE(start_at(game, start + 1.5));
    Structure* s = structure_on(*game.world().island, COTTAGE);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->under_construction);
    EXPECT_TRUE(s->is_ready);
    EXPECT_TRUE(s->builder_bun->is_visible());
    EXPECT_TRUE(s->builder_bun_sprite->is_working());
    EXPECT_EQ(s->construction_sound->loop(), "construction");
    ASSERT_TRUE(s->timer_bubble);
    game.frame();
    EXPECT_EQ(s->timer_bubble->label_text(), "2s");
    const int base_max = game.world().island->max_occupancy;
    std::int64_t ended = -1;
    eng::Handle<TimerBubble> bubble(s->timer_bubble.get());
    bool bounced = false;
    ASSERT_TRUE(frames_until(game, [&] {
        if (s->end_construction_in_progress && ended < 0) ended = now_of(game);
        if (TimerBubble* b = bubble.get(); b && ended >= 0 && !s->timer_bubble)
            bounced = bounced || b->scale().x > 1.0f;  // its bounce-out, on time
        return !s->under_construction;
    }));
    EXPECT_EQ(ended, std::int64_t(start) + 3);
    EXPECT_TRUE(bounced);
    EXPECT_EQ(game.world().island->max_occupancy, base_max + s->max_occupancy);
}

TEST(Construction, ARestartAfterTheFinishEndsItAtOnceWithoutACountdown) {
    test_support::TempDir dir;
    saving_test::plant_settings(dir.path());
    const double start = 1777000000;
    write_save(dir.path(), start, true, false);
    test_support::GameHarness game(dir.path());
    ASSERT_TRUE(start_at(game, start + 3600));
    Island& island = *game.world().island;
    Structure* s = structure_on(island, COTTAGE);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->under_construction);
    EXPECT_FALSE(s->timer_bubble);
    EXPECT_EQ(timer_bubbles(game.world().ui), 0);
    EXPECT_FALSE(s->builder_bun->is_visible());
    EXPECT_EQ(s->sprite->scale(), (eng::Vec2{1, 1}));
    EXPECT_EQ(island.max_occupancy, s->max_occupancy);
    // Saved built at once.
    eng::Value e = saved_entry(game.g());
    ASSERT_TRUE(e.is_object());
    EXPECT_EQ(e["under_construction"], false);
}

TEST(Construction, ASavedForceFinishNeverFreezesABuild) {
    struct Case {
        const char* what;
        double clock_after_start;
        bool ends_at_once;
    };
    for (Case c : {Case{"restarted within the build", 1.5, false}, Case{"restarted after it", 30, true}}) {
        SCOPED_TRACE(c.what);
        test_support::TempDir dir;
        saving_test::plant_settings(dir.path());
        const double start = 1777000000;
        write_save(dir.path(), start, true, true);
        test_support::GameHarness game(dir.path());
        ASSERT_TRUE(start_at(game, start + c.clock_after_start));
        Island& island = *game.world().island;
        Structure* s = structure_on(island, COTTAGE);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->under_construction, !c.ends_at_once);
        ASSERT_TRUE(frames_until(game, [&] { return !s->under_construction; }, 400));
        EXPECT_TRUE(s->is_structure_ready());
        EXPECT_EQ(island.max_occupancy, s->max_occupancy);
        EXPECT_FALSE(island.is_construction_ongoing());
        // The flag is written back as read, until the next construction clears it.
        EXPECT_TRUE(s->force_finish);
        EXPECT_EQ(saved_entry(game.g())["force_finish"], true);
        s->start_construction();
        EXPECT_FALSE(s->force_finish);
        ASSERT_TRUE(frames_until(game, [&] { return !s->under_construction; }, 400));
        EXPECT_EQ(saved_entry(game.g())["force_finish"], false);
    }
}

TEST(Construction, ABuilderSlowerThanTheBuildLeavesNoSoundOrCountdownBehind) {
    BuildGame t;
    Structure* s = t.place_structure();
    s->builder_bun_sprite->appear_seconds = 5.0;
    s->_on_ConstructionMoveMenu_Confirm_pressed();
    // The finish second comes while the builder is still appearing; the end waits for it.
    ASSERT_TRUE(frames_until(*t.game, [&] { return s->end_construction_in_progress; }));
    EXPECT_TRUE(s->under_construction);
    ASSERT_TRUE(frames_until(*t.game, [&] { return !s->under_construction; }, 600));
    t.seconds(6);
    EXPECT_FALSE(s->timer_bubble);
    EXPECT_EQ(timer_bubbles(t.ui()), 0);
    EXPECT_TRUE(s->construction_sound->loop().empty());
    EXPECT_FALSE(s->builder_bun->is_visible());
    EXPECT_TRUE(s->is_structure_ready());
}

TEST(Construction, TheEndSavesTheIslandAndThenTheTimestampInItsOwnFrame) {
    BuildGame t;
    Structure* s = t.place_structure();
    s->_on_ConstructionMoveMenu_Confirm_pressed();
    // The confirmation saves at once too.
    EXPECT_EQ(saved_entry(t.g())["under_construction"], true);
    std::size_t before = 0;
    ASSERT_TRUE(frames_until(*t.game, [&] {
        if (s->under_construction) before = t.g().save_requests.size();
        return !s->under_construction;
    }));
    // No frame has ended since: the saves asked for already hold the finished building.
    eng::Value e = saved_entry(t.g());
    ASSERT_TRUE(e.is_object());
    EXPECT_EQ(e["under_construction"], false);
    EXPECT_EQ(e["creation_time"], s->creation_time);
    std::vector<std::string> made(t.g().save_requests.begin() + long(before), t.g().save_requests.end());
    auto island_at = std::find(made.begin(), made.end(), "island");
    ASSERT_NE(island_at, made.end());
    EXPECT_NE(std::find(island_at, made.end(), "timestamp"), made.end());
    EXPECT_EQ(t.g().save_timestamp, t.now());
}

TEST(Construction, TheCountdownShowsWholeSecondsAndStopsAtZero) {
    BuildGame t;
    // Half a second into a second: the whole seconds left are still 3.
    t.game->clock().set_unix_time(std::floor(t.game->clock().unix_time()) + 0.5);
    auto* marker = t.island().add<eng::Node2D>("Marker");
    const double finish = double(t.now() + 3);
    TimerBubble* b = t.ui()->open_timer(nullptr, finish, marker, [finish]() { return finish; });
    t.game->frame();
    EXPECT_EQ(b->label_text(), "3s");
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        t.seconds(1.0);
        seen.push_back(b->label_text());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"2s", "1s", "0s", "0s"}));
    EXPECT_FALSE(b->ticking());
    // A finish already past shows 0s at its first tick.
    TimerBubble* past = t.ui()->open_timer(nullptr, finish - 100, marker, [finish]() { return finish - 100; });
    t.game->frame();
    EXPECT_EQ(past->label_text(), "0s");
    EXPECT_FALSE(past->ticking());
}

TEST(Construction, CancellingAFirstPlacementGoesBackToTheInventoryAndAMoveBackToItsSpot) {
    BuildGame t;
    Island& island = t.island();
    auto record = t.g().get_item_resource(COTTAGE);
    // First placement, cancelled: back into the inventory, nothing counted.
    const int base_max = island.max_occupancy;
    Structure* first = t.place_structure();
    first->move_in_progress = true;
    first->_on_ConstructionMoveMenu_Cancel_pressed();
    t.seconds(1.5);
    EXPECT_TRUE(t.g().inventory->has_item(COTTAGE));
    EXPECT_EQ(structure_on(island, COTTAGE), nullptr);
    EXPECT_EQ(island.max_occupancy, base_max);
    // A built one moved and cancelled: back where it stood, counted again once.
    Structure* s = t.place_structure(COTTAGE, {-300, 300});
    s->_on_ConstructionMoveMenu_Confirm_pressed();
    ASSERT_TRUE(frames_until(*t.game, [&] { return !s->under_construction; }));
    const eng::Vec2 home = s->global_position();
    EXPECT_EQ(s->saved_position, home);
    EXPECT_EQ(island.max_occupancy, base_max + 3);
    s->is_being_dragged = true;
    s->on_drag_start();
    EXPECT_EQ(island.max_occupancy, base_max);
    island.remove_item_from_island(s, false);
    ASSERT_TRUE(island.add_item_to_island(s, {300, 500}));
    s->is_being_dragged = false;
    EXPECT_NE(s->global_position(), home);
    s->_on_ConstructionMoveMenu_Cancel_pressed();
    t.seconds(1.5);
    EXPECT_EQ(s->global_position(), home);
    EXPECT_FALSE(s->move_in_progress);
    EXPECT_FALSE(t.g().move_structure_in_progress);
    EXPECT_EQ(island.max_occupancy, base_max + 3);
    EXPECT_FALSE(s->under_construction);  // a cancelled move builds nothing
}

TEST(Construction, ArrangeModeShowsItemsBehindABuildingThroughIt) {
    BuildGame t;
    Structure* s = t.place_structure(COTTAGE, {240, 336});
    s->_on_ConstructionMoveMenu_Confirm_pressed();
    ASSERT_TRUE(frames_until(*t.game, [&] { return !s->under_construction; }));
    t.g().set_dragging_mode(true);
    t.game->frame();
    EXPECT_EQ(s->building_alpha(), 1.0f);
    // An item just behind the building.
    Item* behind = t.place_item(s->global_position() + eng::Vec2{0, -170}, 1);
    ASSERT_TRUE(behind);
    ASSERT_TRUE(s->overlaps_area(*behind));
    t.game->frame();
    EXPECT_FLOAT_EQ(s->building_alpha(), Structure::ARRANGE_ALPHA);
    // Any change of mode makes it opaque again.
    t.g().set_dragging_mode(false);
    EXPECT_EQ(s->building_alpha(), 1.0f);
    t.game->frame();
    EXPECT_EQ(s->building_alpha(), 1.0f);
    // Back in arrange mode with the item gone: opaque.
    t.g().set_dragging_mode(true);
    t.game->frame();
    EXPECT_FLOAT_EQ(s->building_alpha(), Structure::ARRANGE_ALPHA);
    t.island().remove_item_from_island(behind);
    t.game->frame();
    EXPECT_EQ(s->building_alpha(), 1.0f);
    t.g().set_dragging_mode(false);
}

TEST(Construction, HoverOutlinesOnlyInConstructionModeAndNeverWhileBuilding) {
    BuildGame t;
    Structure* s = t.place_structure();
    t.g().set_construction_mode(true);
    EXPECT_TRUE(s->can_mouseover());
    s->_on_ConstructionMoveMenu_Confirm_pressed();
    EXPECT_FALSE(s->can_mouseover());
    ASSERT_TRUE(frames_until(*t.game, [&] { return !s->under_construction; }));
    EXPECT_TRUE(s->can_mouseover());
    t.g().set_construction_mode(false);
    EXPECT_FALSE(s->can_mouseover());
}

TEST(Construction, ABuildingWithItsOwnSoundIsSilentWhileRebuilt) {
    BuildGame t;
    auto* w = dynamic_cast<StructureWithSFX*>(t.place_structure(WATERFALL));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ambience(), "waterfall");
    // Never confirmed is not "under construction": it plays once the island is ready.
    t.game->frame();
    EXPECT_EQ(w->structure_sfx->loop(), "waterfall");
    w->_on_ConstructionMoveMenu_Confirm_pressed();
    EXPECT_TRUE(w->structure_sfx->loop().empty());
    ASSERT_TRUE(frames_until(*t.game, [&] { return !w->under_construction; }));
    EXPECT_EQ(w->structure_sfx->loop(), "waterfall");
    // Plain buildings have none.
    EXPECT_EQ(dynamic_cast<StructureWithSFX*>(t.place_structure(COTTAGE, {-300, 300})), nullptr);
}
