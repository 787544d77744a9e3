// Carrots and shells on the island: how many a refresh scatters (with and without the upper
// extension), shells only once the beach achievement is earned and only below the centre line,
// taps that collect (one carrot for a double tap, nothing for a long press, gold exactly when
// the draw is below 1), the grid cells released with every carrot freed, one free per carrot,
// and a collected carrot still in the wallet file after quitting.
#include <gtest/gtest.h>

#include "engine/io/record.h"
#include "game/island/carrot_collectable.h"
#include "game/island/island_refresh.h"
#include "game/island/island_shores.h"
#include "game/state/achievements_resource.h"
#include "game/state/game_constants.h"
#include "game/ui/sound_effect.h"
#include "game/state/wallet.h"
#include "island_fixture.h"

using island_test::IslandGame;

namespace {

struct CarrotGame : IslandGame {
    IslandRefresh& refresh() { return *island().refresher; }
    eng::ScriptedRng& draws() { return game->draws(); }
    Wallet& wallet() { return *g().wallet; }

    // A carrot of our own at a free spot near `near`, its looks drawn from `gold_draw`.
    Carrot_Collectable* lay_carrot(eng::Vec2 near, double gold_draw, bool shell = false) {
        auto* c = new Carrot_Collectable();
        if (shell) c->init_shell();
        c->collect_carrot.connect(&refresh(), &IslandRefresh::_on_collect_carrot);
        draws().push_float(gold_draw);
        island().collectables_node->add_child(c);
        EXPECT_TRUE(island().tiles->drag_and_snap(c, near));
        return c;
    }
    // A press and release on the carrot, `held` seconds apart, with the camera on it.
    void tap(Carrot_Collectable* c, double held = 0) {
        camera().set_position(c->global_position());
        game->frame();
        eng::Vec2 at = c->global_position() + eng::Vec2{0, -20};
        press(at);
        if (held > 0) seconds(held);
        release(at);
    }
};

int count_shells(const std::vector<Carrot_Collectable*>& all, bool shells) {
    int n = 0;
    for (auto* c : all) n += c->is_shell == shells;
    return n;
}

}  // namespace

TEST(IslandCarrots, ARefreshScattersFiveToOneBelowTheMostCarrots) {
    CarrotGame t;
    struct Case {
        int max_carrots;  // 30 with the upper extension
        int draw;
        int expected;
    } cases[] = {{15, 0, 5}, {15, 4, 5}, {15, 5, 5}, {15, 14, 14}, {15, 99, 14},
                 {30, 2, 5}, {30, 17, 17}, {30, 29, 29}, {30, 99, 29}};
    for (const Case& c : cases) {
        t.refresh().max_carrots = c.max_carrots;
        t.refresh().despawn_carrots();
        t.draws().push_int(c.draw);
        t.refresh().spawn_carrots();
        EXPECT_EQ(int(t.refresh().collectables().size()), c.expected) << c.max_carrots << " / " << c.draw;
        for (Carrot_Collectable* carrot : t.refresh().collectables()) {
            eng::Vec2 p = carrot->global_position();
            // Within the island's random area less its margin (snapped by at most two cells).
            EXPECT_LE(std::abs(p.x - t.island().island_origin.x), t.island().max_x - 200 + 2 * 48);
            EXPECT_LE(std::abs(p.y - t.island().island_origin.y), t.island().max_y - 200 + 2 * 48);
        }
    }
}

TEST(IslandCarrots, ShellsWashUpOnlyWithTheBeachAchievementAndOnlyBelowTheCentreLine) {
    CarrotGame t;
    const eng::Vec2 south{-400, 640}, north{300, -600};
    t.refresh().beach_strip_locks = [&] { return std::vector<eng::Vec2>{south, north}; };
    // Ints in draw order: the carrot count, one look per carrot, then the shell count.
    auto script_refresh = [&](int shells) {
        t.draws().push_int(5);
        for (int i = 0; i < 5; ++i) t.draws().push_int(0);
        t.draws().push_int(shells);
        t.refresh().refresh_island();
    };
    script_refresh(4);
    EXPECT_EQ(count_shells(t.refresh().collectables(), true), 0);
    EXPECT_EQ(count_shells(t.refresh().collectables(), false), 5);

    t.g().achievements->unlock_achievement(constants::achievement_ids().at("bun_beach"));
    ASSERT_TRUE(t.g().has_achievement("bun_beach"));
    script_refresh(4);
    auto all = t.refresh().collectables();
    EXPECT_EQ(count_shells(all, false), 5);
    EXPECT_EQ(count_shells(all, true), 4);  // all at the southern strip
    for (auto* c : all) {
        if (!c->is_shell) continue;
        EXPECT_FALSE(c->gold);
        EXPECT_LE(std::abs(c->global_position().x - south.x), 200 + 2 * 48);
        EXPECT_LE(std::abs(c->global_position().y - south.y), 200 + 2 * 48);
        EXPECT_EQ(c->animation().rfind("shell", 0), 0u);
    }
    // A count of 0 brings none at all.
    script_refresh(0);
    EXPECT_EQ(count_shells(t.refresh().collectables(), true), 0);

    // The island's own strips: the two lower ones take them once the beach is bought (a locked
    // beach keeps its sand free), the upper pair none.
    t.refresh().beach_strip_locks = nullptr;
    ASSERT_TRUE(t.game->run_until([&] { return t.island().shores->locks_settled(); }));
    t.island().shores->_on_unlock_beach_areas();
    script_refresh(3);
    all = t.refresh().collectables();
    EXPECT_EQ(count_shells(all, true), 3 * 2);
    for (auto* c : all)
        if (c->is_shell) EXPECT_GT(c->global_position().y, 0);
}

TEST(IslandCarrots, ADoubleTapCreditsOneAndALongPressNothing) {
    CarrotGame t;
    t.refresh().despawn_carrots();
    Carrot_Collectable* a = t.lay_carrot({-300, 200}, 50);
    Carrot_Collectable* b = t.lay_carrot({300, 200}, 50);
    const int carrots = t.wallet().carrots();
    t.tap(a);
    EXPECT_TRUE(a->picked);
    EXPECT_EQ(t.wallet().carrots(), carrots + 1);  // at once, as the pop starts
    EXPECT_GT(a->collect_sound()->play_count(), 0);
    EXPECT_GE(a->collect_sound()->last_pitch(), 1.5);
    EXPECT_LT(a->collect_sound()->last_pitch(), 2.0);
    t.tap(a);
    EXPECT_EQ(t.wallet().carrots(), carrots + 1);

    t.tap(b, 0.3);
    EXPECT_FALSE(b->picked);
    EXPECT_EQ(t.wallet().carrots(), carrots + 1);

    // After its pop the carrot is gone from the island, and so are its claims.
    eng::Handle<Carrot_Collectable> gone(a);
    std::vector<eng::Cell> cells = t.island().tiles->footprint_cells_at(a, a->global_position());
    t.seconds(Carrot_Collectable::POP_SECONDS + 0.1);
    EXPECT_FALSE(gone.get());
    for (eng::Cell c : cells) EXPECT_EQ(t.island().tiles->tile_owner(c), nullptr);
    EXPECT_EQ(t.refresh().collectables().size(), 1u);
}

TEST(IslandCarrots, GoldExactlyWhenTheDrawIsBelowOne) {
    CarrotGame t;
    t.refresh().despawn_carrots();
    struct Case {
        double draw;
        bool gold;
    } cases[] = {{0.0, true}, {0.999, true}, {1.0, false}, {57.0, false}, {99.9, false}};
    float x = -600;
    for (const Case& c : cases) {
        Carrot_Collectable* carrot = t.lay_carrot({x, 100}, c.draw);
        x += 300;
        EXPECT_EQ(carrot->gold, c.gold) << c.draw;
        EXPECT_EQ(carrot->animation().rfind("gold", 0) == 0, c.gold) << c.draw;
        const int carrots = t.wallet().carrots(), gold = t.wallet().gold_carrots();
        t.tap(carrot);
        EXPECT_EQ(t.wallet().gold_carrots(), gold + (c.gold ? 1 : 0)) << c.draw;
        EXPECT_EQ(t.wallet().carrots(), carrots + (c.gold ? 0 : 1)) << c.draw;
    }
    // A shell draws no gold chance and credits an ordinary carrot.
    const int carrots = t.wallet().carrots(), gold = t.wallet().gold_carrots();
    Carrot_Collectable* shell = t.lay_carrot({0, 400}, 0.0, true);
    EXPECT_FALSE(shell->gold);
    EXPECT_EQ(t.draws().floats_left(), 1u);
    t.draws().randf();  // the unused draw
    t.tap(shell);
    EXPECT_EQ(t.wallet().carrots(), carrots + 1);
    EXPECT_EQ(t.wallet().gold_carrots(), gold);
}

TEST(IslandCarrots, RefreshesReleaseTheCellsOfTheCarrotsTheyFree) {
    CarrotGame t;
    // The beach locks claim their sand over the first frames.
    ASSERT_TRUE(t.game->run_until([&] { return t.island().shores->locks_settled(); }));
    t.refresh().despawn_carrots();
    const std::size_t baseline = t.island().tiles->claimed_count();
    for (int i = 0; i < 12; ++i) {
        t.refresh().refresh_island();
        const auto carrots = t.refresh().collectables();
        // One cell per carrot lying about, and none left for the carrots freed before.
        EXPECT_EQ(t.island().tiles->claimed_count(), baseline + carrots.size()) << "refresh " << i;
        for (auto* c : carrots)
            for (eng::Cell cell : t.island().tiles->footprint_cells_at(c, c->global_position()))
                EXPECT_EQ(t.island().tiles->tile_owner(cell), c);
        t.game->frame();
    }
}

TEST(IslandCarrots, ACarrotTakenByItsSpawnerAndItsOwnExitIsFreedOnce) {
    CarrotGame t;
    t.refresh().despawn_carrots();
    Carrot_Collectable* c = t.lay_carrot({0, 300}, 50);
    int requests_at_collect = -1;
    bool queued = false;
    c->collect_carrot.connect([&](Carrot_Collectable* carrot) {
        requests_at_collect = carrot->free_requests();
        queued = carrot->is_queued_for_deletion();
    });
    eng::Handle<Carrot_Collectable> h(c);
    t.tap(c);
    t.seconds(Carrot_Collectable::POP_SECONDS + 0.1);
    // Both the island (its spawner) and the carrot's exit from the world asked; one free came.
    EXPECT_EQ(requests_at_collect, 2);
    EXPECT_TRUE(queued);
    EXPECT_FALSE(h.get());

    // Cleared by a refresh while popping: freed with the others, and its signal comes no more.
    Carrot_Collectable* d = t.lay_carrot({0, -300}, 50);
    t.tap(d);
    int collected = 0;
    d->collect_carrot.connect([&](Carrot_Collectable*) { ++collected; });
    eng::Handle<Carrot_Collectable> hd(d);
    t.refresh().despawn_carrots();
    t.seconds(Carrot_Collectable::POP_SECONDS + 0.1);
    EXPECT_FALSE(hd.get());
    EXPECT_EQ(collected, 0);
}

TEST(IslandCarrots, ACollectedCarrotIsInTheWalletFileAfterQuitting) {
    test_support::TempDir dir;
    saving_test::plant_settings(dir.path());
    int expected = 0;
    {
        test_support::GameHarness game(dir.path());
        ASSERT_TRUE(game.run_start());
        Island& island = *game.world().island;
        ASSERT_TRUE(game.run_until([&] { return island.is_load_stage_finished(Island::INITIALIZED); }));
        ASSERT_FALSE(island.refresher->collectables().empty());
        Carrot_Collectable* c = island.refresher->collectables().front();
        ASSERT_FALSE(c->gold);
        expected = game.g().wallet->carrots() + 1;
        game.world().camera->set_position(c->global_position());
        game.frames(2);
        eng::InputEvent e;
        e.type = eng::InputType::MOUSE_MOTION;
        e.position = game.tree().canvas_transform().xform(c->global_position() + eng::Vec2{0, -20});
        game.tree().dispatch_input(e);
        e.type = eng::InputType::MOUSE_BUTTON;
        e.button = eng::MOUSE_LEFT;
        e.pressed = true;
        game.tree().dispatch_input(e);
        e.pressed = false;
        e.handled = false;
        game.tree().dispatch_input(e);
        ASSERT_EQ(game.g().wallet->carrots(), expected);
        auto quit = game.g().quit_game();
        ASSERT_TRUE(game.run_task(quit));
    }
    Wallet saved;
    eng::RecordError err;
    ASSERT_TRUE(eng::read_record_file(saved, dir.path() + "SaveData/Wallet.res", &err));
    EXPECT_EQ(saved.carrots(), expected);
}
