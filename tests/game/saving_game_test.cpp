// save_game in the running game: nothing during the tutorial, an early call waits for the
// loaders and then writes in its fixed order, and a player's whole state survives a quit and
// a new start; the tutorial marker's deletion is retried until it is gone.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/render/image.h"
#include "game/catalog/bun_resource.h"
#include "game/interactables/item.h"
#include "game/island/island.h"
#include "game/island/island_buns.h"
#include "game/island/prop.h"
#include "game/shop/shop_stock_rotation.h"
#include "game/state/achievements_resource.h"
#include "game/state/inventory_resource.h"
#include "game/state/island_save.h"
#include "game/state/photo_album_resource.h"
#include "game/state/shop_stock.h"
#include "game/state/wallet.h"
#include "game/ui/ui.h"
#include "game/ui/ui_loader.h"
#include "saving_fixture.h"

using saving_test::SavingGame;
using saving_test::temporaries_under;

namespace {

const std::vector<std::string> SAVE_ORDER = {"timestamp",   "island",     "bun_data", "inventory",   "wallet",
                                             "photo_album", "shop_stock", "settings", "achievements"};

struct GameSaving : ::testing::Test {
    test_support::TempDir dir;
    void SetUp() override { eng::log_set_stdout(false); }
    void TearDown() override { eng::log_set_stdout(true); }
    std::string save_dir() const { return dir.path() + "SaveData/"; }
};

TEST_F(GameSaving, DuringTheTutorialSaveGameWritesNothing) {
    saving_test::plant_settings(dir.path());
    SavingGame game(dir.path());
    ASSERT_TRUE(game.run_start());
    // The first start's pass may still be loading its buns (whose first records go through the
    // saver) and writing the island: the folder is compared once all of that is over.
    ASSERT_TRUE(game.run_until([&] {
        Island* island = game.g().island();
        return island && island->is_load_stage_finished(Island::INITIALIZED) && !island->spawn_in_progress() &&
               !island->bun_visits().loader().busy() && !game.g().saves_pending();
    }));
    game.frames(3);
    ASSERT_TRUE(game.run_until([&] { return !game.g().saves_pending(); }));
    const auto files = saving_test::files_under(save_dir());
    game.g().set_tutorial_mode(true);
    game.g().save_requests.clear();
    eng::Task t = game.g().save_game();
    ASSERT_TRUE(game.run_task(t));
    EXPECT_EQ(saving_test::files_under(save_dir()), files);  // not even the time stamp
    EXPECT_TRUE(game.g().save_requests.empty());
}

TEST_F(GameSaving, AnEarlySaveGameWaitsForTheLoadersThenWritesInItsOrder) {
    saving_test::plant_settings(dir.path());
    SavingGame game(dir.path());
    Globals& g = game.g();
    eng::Task t = g.save_game();
    // Requests made before everything had loaded (the island's own saves may come then).
    std::size_t before_loaded = 0;
    bool loaded = false;
    ASSERT_TRUE(game.run_until([&] {
        loaded = loaded || (g.is_load_stage_finished(Globals::DONE) &&
                            UI::get()->ui_loader()->is_load_stage_finished(UI_Loader::DONE) &&
                            g.island()->is_load_stage_finished(Island::SAVE_LOADED));
        if (!loaded) before_loaded = g.save_requests.size();
        return t.done();
    }));
    ASSERT_GE(g.save_requests.size(), SAVE_ORDER.size());
    // The island's first pass may ask for its own saves after the block (it waits for the
    // achievements): the block is the last run of the whole order.
    auto found = std::find_end(g.save_requests.begin(), g.save_requests.end(), SAVE_ORDER.begin(), SAVE_ORDER.end());
    ASSERT_NE(found, g.save_requests.end()) << "no save in the fixed order";
    const std::size_t block = std::size_t(found - g.save_requests.begin());
    EXPECT_GE(block, before_loaded) << "save_game wrote before the loaders had finished";
    EXPECT_TRUE(eng::file_exists(save_dir() + "save_timestamp"));
    EXPECT_TRUE(eng::file_exists(save_dir() + "Island.res"));
    // The island's own saves after the block are the saver's: one may be half way through its
    // temporary now, so let them all land before looking for leftovers.
    g.finish_pending_saves();
    EXPECT_TRUE(temporaries_under(save_dir()).empty()) << temporaries_under(save_dir()).front();
}

// Everything a player builds up, set through the records' own operations.
struct PlayerState {
    int carrots = 0, gold = 0, tips = 0;
    std::vector<std::pair<int, int>> items;  // id, quantity in slot order of the items list
    int plant_id = 0, plant_quantity = 0;
    std::vector<std::string> achievements;
    std::vector<int> pet_buns;
    double camera_speed = 0;
    bool daytime_only = false;
    std::vector<std::vector<int>> player_album, bun_album;
    int friendship = 0, visits = 0;
    bool resident = false;
    std::vector<int> hats;
    nlohmann::json island;  // compared whatever the key order
    double rotation = 0;

    static PlayerState of(Globals& g) {
        PlayerState s;
        s.carrots = g.wallet->carrots();
        s.gold = g.wallet->gold_carrots();
        s.tips = int(g.wallet->get_tips().size());
        for (const auto& r : g.inventory->items)
            if (r) s.items.emplace_back(r->id, r->quantity);
        s.plant_id = g.inventory->plants[0] ? g.inventory->plants[0]->id : -1;
        s.plant_quantity = g.inventory->plants[0] ? g.inventory->plants[0]->quantity : -1;
        for (const auto& [id, state] : g.achievements->earned_achievements) s.achievements.push_back(id);
        s.pet_buns = g.achievements->daily_tasks["pet"].buns;
        s.camera_speed = g.settings()->camera_speed();
        s.daytime_only = g.settings()->daytime_only();
        for (const auto& p : g.photo_album->photos) s.player_album.push_back(p ? p->identified_buns : std::vector<int>{-1});
        auto bun = g.get_bun_resource(2);
        for (const auto& p : bun->photo_album()->photos)
            s.bun_album.push_back(p ? p->identified_buns : std::vector<int>{-1});
        s.friendship = bun->friendship_points();
        s.visits = bun->get_visits();
        s.resident = bun->resident;
        s.hats = bun->get_all_headwear();
        s.island = nlohmann::json::parse(eng::record_to_text(*g.island_save));
        s.rotation = g.shop_stock->last_stock_rotation;
        return s;
    }
    bool operator==(const PlayerState&) const = default;
};

TEST_F(GameSaving, APlayersWholeStateSurvivesAQuitAndANewStart) {
    saving_test::plant_settings(dir.path());
    PlayerState before;
    {
        SavingGame game(dir.path());
        ASSERT_TRUE(game.run_start());
        Globals& g = game.g();
        g.wallet->add_carrots(1234, Wallet::CarrotType::CARROT);
        g.wallet->add_carrots(56, Wallet::CarrotType::GOLD_CARROT);
        g.wallet->add_tip(3, g.ItemResourceList.at(0)->id, Wallet::CarrotType::CARROT, 12);
        g.inventory->insert_item(g.ItemResourceList.at(0), 3);
        g.inventory->insert_item(g.ItemResourceList.at(1), 1);
        g.inventory->insert_item(g.ItemResourceList.at(2), 8);
        g.inventory->insert_item(g.PlantResourceList.at(0), 2);
        g.inventory->remove_item(g.ItemResourceList.at(1), 1);  // slot 1 empties, slot 2 moves up
        g.achievements->complete_daily_task("pet", 4);
        g.achievements->_unlock_achievement("an_achievement");
        g.settings()->set_camera_speed(1.75);
        g.settings()->set_daytime_only(true);
        auto picture = [](int tag) {
            auto p = std::make_shared<Photo_Resource>();
            p->set_image(std::make_shared<eng::Image>(3, 2, eng::Color(0.1f * float(tag), 0.2f, 0.3f, 1)));
            p->identified_buns = {tag, tag + 1};
            return p;
        };
        g.photo_album->insert_photo(picture(1));
        g.photo_album->insert_photo(picture(2));
        auto bun = g.get_bun_resource(2);
        bun->photo_album()->insert_photo(picture(5));
        // As the photo dialog does; save_game leaves the bun albums to their own saves.
        g.saver_thread_start(Globals::SaverOp::BUN_PHOTOS_SINGLE, 2);
        bun->set_friendship_points(130);
        bun->add_visit();
        bun->add_visit();
        bun->resident = true;
        bun->add_headwear(g.HeadwearResourceList.at(0)->id);
        // The island record is rebuilt from the live island at every save: a mirrored item and
        // a plant on the island, and the next spawn time.
        Island* island = game.world().island;
        auto* item = new Item("Ball");
        item->init_prop(g.ItemResourceList.at(0));
        ASSERT_TRUE(island->add_item_to_island(item, {96, 48}, -1.0f));
        auto* plant = new Prop("Plant");
        plant->init_prop(g.PlantResourceList.at(0));
        ASSERT_TRUE(island->add_item_to_island(plant, {-300, 200}));
        island->next_bun_spawn_time = 1.8e9;
        ASSERT_TRUE(g.save_island());
        // This period's start: the shop finds no rotation due at the next start and keeps it.
        g.shop_stock->last_stock_rotation = ShopStockRotation::period_start(ShopStockRotation::local_clock_seconds(g.clock()));
        before = PlayerState::of(g);
        eng::Task t = g.save_game();
        ASSERT_TRUE(game.run_task(t));
        g.finish_pending_saves();
        EXPECT_TRUE(temporaries_under(save_dir()).empty());
    }
    SavingGame game(dir.path());
    ASSERT_TRUE(game.run_start());
    PlayerState after = PlayerState::of(game.g());
    // The island's first pass is the new run's own: it may seat buns (bun 2 is a resident, and
    // counts a visit when it comes) and draws its schedule anew.
    EXPECT_GE(after.visits, before.visits);
    EXPECT_LE(after.visits, before.visits + 1);
    after.visits = before.visits;
    for (PlayerState* st : {&before, &after}) {
        st->island["fields"].erase("buns");
        st->island["fields"].erase("island");
    }
    EXPECT_EQ(after.carrots, 800 + 1234);
    EXPECT_EQ(after.items, (std::vector<std::pair<int, int>>{{before.items[0]}, {before.items[1]}}));
    EXPECT_EQ(after.bun_album[0], (std::vector<int>{5, 6}));
    EXPECT_EQ(after.island, before.island);
    EXPECT_TRUE(after == before);
    EXPECT_TRUE(game.analytics().errors().empty());
}

TEST_F(GameSaving, AMarkerThatWillNotGoIsRetriedUntilItIsGone) {
    saving_test::plant_settings(dir.path());
    SavingGame game(dir.path());
    ASSERT_TRUE(game.run_start());
    // A marker that cannot be deleted for now: a folder with something in it.
    const std::string marker = game.g().tutorial_marker_path();
    eng::make_dirs(marker + "/held");
    eng::log_capture(true);
    game.g().set_tutorial_mode(false);
    game.g().finish_pending_saves();  // the saver deletes it
    EXPECT_NE(eng::log_captured().find("could not delete the tutorial marker"), std::string::npos);
    game.frame(1.1);
    game.g().finish_pending_saves();
    EXPECT_TRUE(eng::dir_exists(marker));  // still held: tried again, and again later
    std::filesystem::remove(marker + "/held");
    for (int i = 0; i < 3 && std::filesystem::exists(marker); ++i) {
        game.frame(1.1);
        game.g().finish_pending_saves();
    }
    eng::log_capture(false);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
