// The load stages on their threads: a first start, a later start read back stage by stage, a
// start after quitting in the tutorial, damaged files, slot files, a cut-short inventory save.
#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/io/record.h"
#include "game/catalog/bun_data.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/bun_save.h"
#include "game/catalog/item_resource.h"
#include "game/catalog/item_save.h"
#include "game/state/achievements_resource.h"
#include "game/state/inventory_resource.h"
#include "game/state/island_save.h"
#include "game/state/news.h"
#include "game/state/photo_album_resource.h"
#include "game/state/post_tutorial.h"
#include "game/state/run_game_save.h"
#include "game/state/shop_stock.h"
#include "game/state/wallet.h"
#include "saving_fixture.h"

using saving_test::read_text;
using saving_test::StagesFixture;
using saving_test::write_text;

namespace {

// Makes the parent folder first, so callers can write into subfolders such as Inventory/Items
// before anything else has created them. The ASSERT returns from this helper only: a failed write
// marks the test as failed, but the calling test goes on.
void write_record(const eng::Record& r, const std::string& path) {
    eng::make_dirs(eng::parent_dir(path));
    std::string err;
    ASSERT_TRUE(eng::write_record_file(r, path, {}, &err)) << err;
}

TEST_F(StagesFixture, FirstStartMakesTheFolderTheMarkerTheHintsAndEveryDefault) {
    // Starts false and is set only inside the handler, so the later check fails both when
    // TUTORIAL_MODE is never announced and when it is announced before the mode and the hints are
    // in place.
    bool tutorial_at_stage = false;
    g().load_progress.connect([this, &tutorial_at_stage] {
        if (g().load_stage() == Globals::TUTORIAL_MODE) tutorial_at_stage = g().tutorial_mode() && g().post_tutorial();
    });
    run_stages();
    EXPECT_TRUE(tutorial_at_stage);
    EXPECT_TRUE(eng::file_exists(save_dir() + "tutorial_mode"));
    EXPECT_EQ(g().post_tutorial()->popups, PostTutorial::default_popups());
    EXPECT_EQ(g().wallet->carrots(), Wallet::START_CARROTS);
    EXPECT_TRUE(g().island_save->interactables.empty());
    EXPECT_EQ(g().photo_album->size(), PhotoAlbum_Resource::PLAYER_ALBUM_SIZE);
    for (const char* f : {"PostTutorial.res", "Island.res", "Wallet.res", "ShopStock.res", "Settings.res",
                          "Inventory/Inventory.res", "PhotoAlbum/PhotoAlbum.res", "Achievements.res",
                          "RunGameSave.res", "News.res"})
        EXPECT_TRUE(eng::file_exists(save_dir() + f)) << f;
    for (const char* d : {"Inventory/Items", "Inventory/Plants", "Inventory/Structures", "Inventory/Headwear",
                          "PhotoAlbum/Images"})
        EXPECT_TRUE(eng::dir_exists(save_dir() + d)) << d;
    EXPECT_TRUE(eng::dir_exists(dir.path() + "Pictures"));
    ASSERT_FALSE(g().BunData->bun_resource_list.empty());
    // Each file is read into fresh objects, so the checks concern what is on disk rather than what
    // the globals hold. A bun's album has 24 places, the player's 36.
    for (const auto& bun : g().BunData->bun_resource_list) {
        BunSave save;
        eng::RecordError err;
        EXPECT_TRUE(eng::read_record_file(save, g().bun_save_path(*bun), &err)) << err.message();
        PhotoAlbum_Resource album;
        EXPECT_TRUE(eng::read_record_file(album, g().bun_dir(*bun) + "PhotoAlbum.res", &err)) << err.message();
        EXPECT_EQ(album.size(), 24) << bun->name;
    }
    // On a first start the files are merely absent. That must not be reported as damage, so no
    // error event is expected.
    EXPECT_TRUE(analytics.errors().empty());
    EXPECT_TRUE(saving_test::temporaries_under(save_dir()).empty());
}

TEST_F(StagesFixture, LaterStartReadsEveryRecordBackStageByStage) {
    // The catalogue is needed before the stages run, because the records planted below refer to a
    // real item and a real bun.
    g().load_catalogue();
    auto item = g().ItemResourceList.at(0);
    auto bun = g().BunData->bun_resource_list.at(0);
    saving_test::plant_settings(dir.path());
    {
        // The planted values are chosen to stand out from defaults. Friendship points, high score
        // and last read news default to 0, so 55, 321 and 9 can only come from the files.
        Settings s;
        s.version_string = "1.5.15";
        s.set_camera_speed(1.5);
        write_record(s, save_dir() + "Settings.res");
        IslandSave island;
        island.save_island(eng::Value{{"next_bun_spawn_time", 1.75e9}});
        write_record(island, save_dir() + "Island.res");
        Wallet w;
        w.add_carrots(4, Wallet::CarrotType::GOLD_CARROT);
        write_record(w, save_dir() + "Wallet.res");
        ShopStock stock;
        stock.last_stock_rotation = 1234;
        write_record(stock, save_dir() + "ShopStock.res");
        Inventory_Resource inv;
        inv.items[0] = item;
        write_record(inv, save_dir() + "Inventory/Inventory.res");
        // Quantities live apart from the inventory record: Inventory.res says which item is in
        // slot 0, and Items/0.res says there are 7 of it.
        ItemSave q;
        q.quantity = 7;
        write_record(q, save_dir() + "Inventory/Items/0.res");
        PhotoAlbum_Resource album;
        album.insert_photo(std::make_shared<Photo_Resource>());
        write_record(album, save_dir() + "PhotoAlbum/PhotoAlbum.res");
        BunSave b;
        b.friendship_points = 55;
        b.visits = 3;
        write_record(b, save_dir() + "Buns/" + bun->file_stem() + ".res");
        Achievements_Resource a;
        a._unlock_achievement("some_id");
        write_record(a, save_dir() + "Achievements.res");
        RunGameSave run;
        run.record_run(321, 2);
        write_record(run, save_dir() + "RunGameSave.res");
        News news;
        news.last_read_news = 9;
        write_record(news, save_dir() + "News.res");
        // Hints without a tutorial_mode marker stand for a player who has finished the tutorial
        // but still has hints to see. The checks at the end expect tutorial mode off and the hints
        // present.
        write_record(PostTutorial(), save_dir() + "PostTutorial.res");
    }
    const std::string wallet_text = read_text(save_dir() + "Wallet.res");

    // What each stage finds, noted on the loader thread the moment the stage is set.
    struct Seen {
        // The handler fills this struct by position, so the order of the fields must match the
        // order of the values in its push_back.
        int stage;
        bool island, wallet, shop, settings, inventory, album, achievements, rungame, news;
        int quantity, friendship;
    };
    // Guards seen while the handler appends to it. The checks after run_stages read it without the
    // lock and so depend on the stages having ended by then.
    std::mutex m;
    std::vector<Seen> seen;
    g().load_progress.connect([&] {
        Globals& gl = g();
        // BunData and the inventory are tested before use because the handler also runs at stages
        // where they may still be null. A missing bun or item is noted as -1, which cannot be
        // mistaken for a real count of 0.
        auto b = gl.BunData ? gl.get_bun_resource(0) : nullptr;
        std::lock_guard<std::mutex> lock(m);
        seen.push_back({gl.load_stage(), bool(gl.island_save), bool(gl.wallet), bool(gl.shop_stock),
                        bool(gl.settings()), bool(gl.inventory), bool(gl.photo_album), bool(gl.achievements),
                        bool(gl.rungame_save), bool(gl.news_save),
                        gl.inventory && gl.inventory->items[0] ? gl.inventory->items[0]->quantity : -1,
                        b ? b->friendship_points() : -1});
    });
    run_stages();

    ASSERT_EQ(seen.size(), 9u);
    for (const Seen& s : seen) {
        SCOPED_TRACE("stage " + std::to_string(s.stage));
        EXPECT_TRUE(s.settings);  // read by the pre-first stage already
        // Comparing with the stage test checks both directions: before WALLET the island must be
        // absent, from WALLET on it must be present. This relies on the stage constants rising in
        // load order.
        EXPECT_EQ(s.island, s.stage >= Globals::WALLET);
        EXPECT_EQ(s.wallet, s.stage >= Globals::WALLET);
        EXPECT_EQ(s.shop, s.stage >= Globals::SHOP_STOCK);
        EXPECT_EQ(s.inventory, s.stage >= Globals::INVENTORY);
        // Every slot's quantity is in before INVENTORY is announced.
        if (s.stage >= Globals::INVENTORY) {
            EXPECT_EQ(s.quantity, 7);
        }
        EXPECT_EQ(s.album, s.stage >= Globals::PHOTO_ALBUM);
        // Testing for exactly 55 treats both -1 (no bun yet) and 0 (a bun with default data) as
        // not loaded.
        EXPECT_EQ(s.friendship == 55, s.stage >= Globals::BUN_DATA);
        EXPECT_EQ(s.achievements, s.stage >= Globals::ACHIEVEMENTS);
        // The two are checked as a pair, so before DONE one of them may already be in, but not
        // both.
        EXPECT_EQ(s.rungame && s.news, s.stage >= Globals::DONE);
    }
    EXPECT_FALSE(g().tutorial_mode());
    EXPECT_EQ(g().settings()->camera_speed(), 1.5);
    EXPECT_EQ(g().island_save->island()["next_bun_spawn_time"].get<double>(), 1.75e9);
    EXPECT_EQ(g().wallet->gold_carrots(), 4);
    EXPECT_EQ(g().shop_stock->last_stock_rotation, 1234);
    // The slot must equal the catalogue's own entry for that id, not just carry the same id.
    EXPECT_EQ(g().inventory->items[0], g().get_item_resource(item->id));
    EXPECT_TRUE(g().photo_album->photos[0]);
    EXPECT_EQ(g().get_bun_resource(0)->get_visits(), 3);
    EXPECT_TRUE(g().achievements->has_achievement("some_id"));
    EXPECT_EQ(g().rungame_save->high_score, 321);
    EXPECT_EQ(g().news_save->last_read_news, 9);
    EXPECT_TRUE(g().post_tutorial());
    // Nothing read was written back over.
    EXPECT_EQ(read_text(save_dir() + "Wallet.res"), wallet_text);
    EXPECT_TRUE(analytics.errors().empty());
}

TEST_F(StagesFixture, QuittingDuringTheTutorialWipesTheFolderBeforeAnythingIsRead) {
    Wallet rich;
    rich.set_carrots(5);
    write_record(rich, save_dir() + "Wallet.res");
    write_text(save_dir() + "save_timestamp", "12345");
    // No Settings.res is planted, so nothing on disk says the tutorial ended and the marker leads
    // to the wipe. Settings that record a completed tutorial would keep the save.
    write_text(save_dir() + "tutorial_mode", "");
    run_stages();
    // An empty timestamp shows the order: had the file been read before the wipe, 12345 would
    // still be in memory although the file is gone.
    EXPECT_FALSE(g().save_timestamp.has_value());
    EXPECT_TRUE(g().tutorial_mode());
    EXPECT_EQ(g().wallet->carrots(), Wallet::START_CARROTS);
    EXPECT_FALSE(eng::file_exists(save_dir() + "save_timestamp"));
    // The marker exists again because the start after the wipe is itself a new tutorial.
    EXPECT_TRUE(eng::file_exists(save_dir() + "tutorial_mode"));
    EXPECT_TRUE(eng::file_exists(save_dir() + "PostTutorial.res"));
}

// A damaged file gives the default, written in its place, and is kept beside it; a logged
// load sends one "Critical" event, a plain load none.
TEST_F(StagesFixture, ADamagedFileIsKeptAsideAndReplacedByItsDefault) {
    // Loaded once only to learn a bun's name for the paths in the table. The name is copied, since
    // each case below replaces the globals.
    g().load_catalogue();
    const std::string bun = g().BunData->bun_resource_list.at(0)->name;
    // The file is relative to the save folder. The predicate takes the globals as an argument
    // because each case builds its own after the table is made.
    struct Case {
        std::string file;
        bool logged;
        std::function<bool(Globals&)> is_default;
    };
    const Case cases[] = {
        {"Wallet.res", true, [](Globals& gl) { return gl.wallet->carrots() == Wallet::START_CARROTS; }},
        {"Island.res", true, [](Globals& gl) { return gl.island_save->interactables.empty(); }},
        {"ShopStock.res", true, [](Globals& gl) { return gl.shop_stock->item_stock.empty(); }},
        {"Settings.res", true, [](Globals& gl) { return gl.settings()->version_string == "1.5.15"; }},
        {"Achievements.res", true, [](Globals& gl) { return gl.achievements->earned_achievements.empty(); }},
        {"Inventory/Inventory.res", true, [](Globals& gl) { return !gl.inventory->items[0]; }},
        {"PhotoAlbum/PhotoAlbum.res", true, [](Globals& gl) { return gl.photo_album->size() == 36; }},
        {"Buns/" + bun + ".res", true, [](Globals& gl) { return gl.get_bun_resource(0)->friendship_points() == 0; }},
        {"Buns/" + bun + "/PhotoAlbum.res", true,
         [](Globals& gl) { return gl.get_bun_resource(0)->photo_album()->size() == 24; }},
        {"RunGameSave.res", false, [](Globals& gl) { return gl.rungame_save->high_score == 0; }},
        {"News.res", false, [](Globals& gl) { return gl.news_save->last_read_news == 0; }},
        {"PostTutorial.res", true, [](Globals& gl) { return !gl.post_tutorial(); }},
    };
    // The text breaks off inside a string, so it fails to parse whichever record type reads it,
    // and one sample serves all the cases.
    const std::string garbage = "{\"record\": \"Wallet\", \"fields\": {\"carrots\": \"lots";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new folder for each case keeps the defaults and .corrupt copies of one case out of the
        // next.
        test_support::MemoryTempDir user;
        make_globals(user.path());
        analytics.clear();
        if (c.file != "Settings.res") saving_test::plant_settings(user.path());
        // Asked for after make_globals, so that the path lies in this case's folder.
        const std::string path = save_dir() + c.file;
        write_text(path, garbage);
        run_stages();
        EXPECT_TRUE(c.is_default(g()));
        EXPECT_EQ(read_text(path + ".corrupt"), garbage);
        if (c.file == "PostTutorial.res") {
            EXPECT_FALSE(eng::file_exists(path));  // the hints are over
        } else {
            EXPECT_NE(read_text(path), garbage);
            // The garbage contains this key too, so finding it proves a record was written only
            // together with the check above that the text has changed.
            EXPECT_NE(read_text(path).find("\"record\""), std::string::npos);
        }
        std::vector<std::string> expected;
        if (c.logged) expected.push_back("Critical Unable to load: " + path);
        // The whole list is compared, so a second event fails the case as well. Wallet.res expects
        // one entry ending in its path, News.res an empty list.
        EXPECT_EQ(analytics.errors(), expected);
    }
}

TEST_F(StagesFixture, SlotFilesApplyOnlyToOccupiedSlotsAndADamagedOneKeepsTheQuantity) {
    g().load_catalogue();
    auto item = g().ItemResourceList.at(0);
    auto plant = g().PlantResourceList.at(0);
    saving_test::plant_settings(dir.path());
    Inventory_Resource inv;
    inv.items[0] = item;
    inv.plants[1] = plant;
    write_record(inv, save_dir() + "Inventory/Inventory.res");
    ItemSave q;
    q.quantity = 7;
    write_record(q, save_dir() + "Inventory/Items/0.res");
    q.quantity = 9;
    write_record(q, save_dir() + "Inventory/Items/3.res");  // slot 3 is empty
    write_text(save_dir() + "Inventory/Plants/1.res", "not a record");
    run_stages();
    EXPECT_EQ(g().inventory->items[0]->quantity, 7);
    // The slot file with quantity 9 must not bring an item into being in a slot that Inventory.res
    // leaves empty.
    EXPECT_FALSE(g().inventory->items[3]);
    EXPECT_EQ(g().inventory->plants[1]->quantity, g().get_item_resource(plant->id)->quantity);
    // With its slot file unreadable the plant keeps the quantity it has in the catalogue, which is
    // 1.
    EXPECT_EQ(g().inventory->plants[1]->quantity, 1);
    // Unlike a damaged Inventory.res, a damaged slot file sends no event.
    EXPECT_TRUE(analytics.errors().empty());
}

// A save of the inventory that stopped after its journal (here: Inventory.res cannot be
// replaced) is taken whole from the journal at the next start, never half old and half new.
TEST_F(StagesFixture, ACutShortInventorySaveIsTakenFromItsJournal) {
    saving_test::plant_settings(dir.path());
    run_stages();
    auto a = g().ItemResourceList.at(0);
    auto b = g().ItemResourceList.at(1);
    g().inventory->insert_item(a, 2);
    // This complete save sets the old state on disk: a in slot 0 with quantity 2, and no journal.
    // A journal found later therefore means a save that did not finish.
    ASSERT_TRUE(g().save_inventory());
    EXPECT_FALSE(eng::file_exists(g().inventory_journal_path()));

    // Slot 0 now holds another item; the slot file of slot 0 would give it a's quantity.
    g().inventory->remove_item(a, 0);
    // Two of a were inserted, so it takes two removals to empty slot 0 for b.
    g().inventory->remove_item(a, 0);
    g().inventory->insert_item(b, 5);
    // Records are written to a .tmp.res file and then renamed into place. A folder of that name
    // makes the write fail, and its child keeps it from being removed as an empty folder.
    eng::make_dirs(g().inventory_save_path() + ".tmp.res/blocked");
    EXPECT_FALSE(g().save_inventory());
    EXPECT_TRUE(eng::file_exists(g().inventory_journal_path()));
    // The obstacle goes before the restart, so that the last save of this test can replace
    // Inventory.res.
    std::filesystem::remove_all(g().inventory_save_path() + ".tmp.res");

    // New globals on the same folder drop the inventory in memory, leaving only the disk to load
    // from.
    make_globals(dir.path());
    run_stages();
    ASSERT_TRUE(g().inventory->items[0]);
    // Compared by id because b comes from the previous globals. A mixed load would show as b with
    // quantity 2 or as a with quantity 5.
    EXPECT_EQ(g().inventory->items[0]->id, b->id);
    EXPECT_EQ(g().inventory->items[0]->quantity, 5);
    // The next save completes the files and drops the journal.
    EXPECT_TRUE(g().save_inventory());
    EXPECT_FALSE(eng::file_exists(g().inventory_journal_path()));
}

}  // namespace
