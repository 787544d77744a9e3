// The save operations and the saver: stage checks, slot files, the shop stock, text dumps, a
// failed write, the time stamp, requests landing in order, album writes and their clean-up.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/deferred.h"
#include "engine/io/record.h"
#include "engine/render/image.h"
#include "game/catalog/bun_data.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/bun_save.h"
#include "game/catalog/item_save.h"
#include "game/state/inventory_resource.h"
#include "game/state/photo_album_resource.h"
#include "game/state/shop_stock.h"
#include "game/state/wallet.h"
#include "saving_fixture.h"

using saving_test::files_under;
using saving_test::read_text;
using saving_test::StagesFixture;
using saving_test::temporaries_under;
using saving_test::write_text;

namespace {

// The settings record has to be on disk before the stages run, because the load reads it. Every
// other record then takes its default, so each test begins with a fully loaded Globals and known
// values, such as 800 carrots.
struct SavesFixture : StagesFixture {
    void SetUp() override {
        StagesFixture::SetUp();
        saving_test::plant_settings(dir.path());
        run_stages();
    }
    // The tag goes into both the red channel and identified_buns, so a photo read back can be told
    // from the others by its pixels as well as by its record. Tag 3 gives red 0.3 and buns {3};
    // tags 0 to 10 keep red within 0 to 1.
    std::shared_ptr<Photo_Resource> photo(int tag) {
        auto p = std::make_shared<Photo_Resource>();
        p->set_image(std::make_shared<eng::Image>(2, 2, eng::Color(tag / 10.0f, 0.5f, 0.5f, 1)));
        p->identified_buns = {tag};
        return p;
    }
};

TEST_F(SavesFixture, OccupiedSlotsZeroAndTwoGiveExactlyTheirSlotFiles) {
    auto a = g().ItemResourceList.at(0);
    auto b = g().ItemResourceList.at(1);
    // Slots are filled directly, leaving slot 1 empty, so the file names must follow the slot
    // index and not a running count: the second item lands in Items/2.res, not Items/1.res.
    g().inventory->items[0] = a;
    g().inventory->items[2] = b;
    a->quantity = 3;
    b->quantity = 4;
    ASSERT_TRUE(g().save_inventory());
    const std::string inv = g().inventory_save_dir();
    // The list is exact, so it also proves that no file was written for an empty slot and that no
    // journal stayed behind.
    EXPECT_EQ(files_under(inv), (std::vector<std::string>{"Inventory.res", "Items/0.res", "Items/2.res"}));
    ItemSave q;
    eng::RecordError err;
    ASSERT_TRUE(eng::read_record_file(q, inv + "Items/2.res", &err)) << err.message();
    EXPECT_EQ(q.quantity, 4);
}

TEST_F(SavesFixture, EachSaveWaitsForItsStageAndTheShopStockToo) {
    struct Case {
        const char* record;
        std::string file;
        int stage;
    };
    const Case cases[] = {
        {"wallet", "Wallet.res", Globals::WALLET},
        {"shop_stock", "ShopStock.res", Globals::SHOP_STOCK},
        {"settings", "Settings.res", Globals::SETTINGS},
        {"inventory", "Inventory/Inventory.res", Globals::INVENTORY},
        {"photo_album", "PhotoAlbum/PhotoAlbum.res", Globals::PHOTO_ALBUM},
        {"achievements", "Achievements.res", Globals::ACHIEVEMENTS},
    };
    // The records as loaded, on a Globals whose stage is back before them.
    auto loaded = globals.get();
    // Each case gets its own empty folder and its own Globals, so a file can only come from that
    // case's save_now. The folder is declared before the Globals and therefore outlives it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        test_support::TempDir other;
        GameServices s = loaded->services();
        s.user_dir = other.path();
        Globals fresh(s);
        // The records are handed over complete, so the stage is the only thing that differs
        // between the two save_now calls below.
        fresh.wallet = loaded->wallet;
        fresh.shop_stock = loaded->shop_stock;
        fresh.set_settings(loaded->settings());
        fresh.inventory = loaded->inventory;
        fresh.photo_album = loaded->photo_album;
        fresh.achievements = loaded->achievements;
        // One stage short of the record's own must write nothing; reaching exactly that stage is
        // enough for the same call to write.
        fresh.set_load_stage(c.stage - 1);
        fresh.save_now(c.record);
        EXPECT_FALSE(eng::file_exists(fresh.save_dir() + c.file));
        fresh.set_load_stage(c.stage);
        fresh.save_now(c.record);
        EXPECT_TRUE(eng::file_exists(fresh.save_dir() + c.file));
        EXPECT_TRUE(temporaries_under(fresh.save_dir()).empty());
    }
    // Drops calls still queued during the loop, whose Globals objects no longer exist by now.
    eng::clear_deferred();
}

TEST_F(SavesFixture, AFailedWriteKeepsTheOldFileAndSaysSo) {
    g().wallet->set_carrots(111);
    ASSERT_TRUE(g().save_wallet());
    const std::string before = read_text(g().wallet_save_path());
    g().wallet->set_carrots(222);
    // A folder now stands where the temporary file would go, and the folder inside it keeps a
    // plain remove from clearing the way. The write fails before the real file is touched, so the
    // wallet on disk still says 111 carrots.
    eng::make_dirs(g().wallet_save_path() + ".tmp.res/blocked");
    EXPECT_FALSE(g().save_wallet());
    EXPECT_EQ(read_text(g().wallet_save_path()), before);
}

TEST_F(SavesFixture, TheTextDumpsAreFiveFilesAndGoAgain) {
    ASSERT_TRUE(g().dump_text_saves());
    EXPECT_EQ(files_under(g().tmp_dir()), (std::vector<std::string>{"Achievements.json", "Inventory.json",
                                                                     "Island.json", "ShopStock.json", "Wallet.json"}));
    // The opening quote in the search text matters: without it, the gold_carrots key could match
    // too.
    EXPECT_NE(read_text(g().tmp_dir() + "Wallet.json").find("\"carrots\": 800"), std::string::npos);
    g().remove_text_saves();
    EXPECT_FALSE(eng::dir_exists(g().tmp_dir()));
}

TEST_F(SavesFixture, TheTimestampFileHoldsOneValue) {
    // The two times differ only in their fraction. Both must give 1700000000, so .7 is cut off and
    // not rounded up, and the second save replaces the first value instead of adding to it.
    clock.set_unix_time(1700000000.2);
    ASSERT_TRUE(g().save_timestamp_now());
    clock.set_unix_time(1700000000.7);
    ASSERT_TRUE(g().save_timestamp_now());
    EXPECT_EQ(read_text(g().timestamp_path()), "1700000000");
    // Emptied first, so the value checked next can only have come from the file.
    g().save_timestamp.reset();
    g().load_timestamp();
    EXPECT_EQ(g().save_timestamp, 1700000000);
}

// --- the saver ---------------------------------------------------------------------------------

TEST_F(SavesFixture, RequestsForOneBunLandInTheOrderTheyWereMade) {
    auto bun = g().get_bun_resource(0);
    int finished = 0;
    bool on_main = true;
    g().saver_thread_finished.connect([&] {
        ++finished;
        // Once false, the flag stays false, so a single announcement from another thread fails the
        // test even if later ones are right.
        on_main = on_main && eng::is_main_thread();
    });
    // One frame's worth of requests, each with a newer state than the last.
    for (int points = 1; points <= 40; ++points) {
        // The request at 20 points for all buns also writes bun 0, so it must land between its
        // neighbours. If it ran last, the file would hold 20 and not 40.
        bun->set_friendship_points(points);
        g().saver_thread_start(Globals::SaverOp::BUN_DATA_SINGLE, 0);
        if (points == 20) g().saver_thread_start(Globals::SaverOp::BUN_DATA);
    }
    bun->set_friendship_points(99);  // not asked for: stays off the disk
    g().finish_pending_saves();
    BunSave saved;
    eng::RecordError err;
    ASSERT_TRUE(eng::read_record_file(saved, g().bun_save_path(*bun), &err)) << err.message();
    EXPECT_EQ(saved.friendship_points, 40);
    // finish_pending_saves waits for the writes but does not run the deferred announcements; those
    // need the flush. The total is 40 single requests plus the one for all buns, 41.
    EXPECT_EQ(finished, 0);  // announced on the main thread, at the end of the frame
    flush();
    EXPECT_EQ(finished, 41);
    EXPECT_TRUE(on_main);
    EXPECT_TRUE(temporaries_under(save_dir()).empty());
}

TEST_F(SavesFixture, AnAlbumWriteRemovesStaleSlotFilesAndALeftoverTemporary) {
    auto bun = g().get_bun_resource(1);
    auto album = bun->photo_album();
    for (int i = 0; i < 4; ++i) album->insert_photo(photo(i));
    const std::string folder = g().bun_dir(*bun);
    // Plants a file for every one of the 24 slots. With four photos in the album, 4.res to 23.res
    // belong to nothing and must go, while 0.res to 3.res stay.
    for (int i = 0; i < 24; ++i) write_text(folder + std::to_string(i) + ".res", "old");
    write_text(folder + "tmp_PhotoAlbum.res", "half");
    eng::log_capture(true);
    g().saver_thread_start(Globals::SaverOp::BUN_PHOTOS_SINGLE, 1);
    g().finish_pending_saves();
    flush();
    std::string log = eng::log_captured();
    eng::log_capture(false);
    EXPECT_EQ(files_under(folder), (std::vector<std::string>{"0.res", "1.res", "2.res", "3.res", "PhotoAlbum.res"}));
    EXPECT_NE(log.find("Saver thread: tmp file existed for " + folder + "tmp_PhotoAlbum.res removing..."),
              std::string::npos);
    EXPECT_NE(log.find("Saver thread: Successfully saved to " + folder + "PhotoAlbum.res"), std::string::npos);
    EXPECT_NE(log.find("Starting saver thread for saving single bun photos: 1"), std::string::npos);
    PhotoAlbum_Resource back;
    eng::RecordError err;
    ASSERT_TRUE(eng::read_record_file(back, folder + "PhotoAlbum.res", &err)) << err.message();
    EXPECT_TRUE(eng::is_compressed(*eng::read_file_bytes(folder + "PhotoAlbum.res")));
    // The album keeps its full 24 slots through the file, and empty ones come back as null, as
    // slot 4 shows below.
    ASSERT_EQ(back.size(), 24);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(back.photos[size_t(i)]);
        EXPECT_EQ(back.photos[size_t(i)]->identified_buns, std::vector<int>{i});
        // Compares the images themselves and not the pointers, so the compressed file must give
        // back every pixel unchanged.
        EXPECT_EQ(*back.photos[size_t(i)]->image(), *album->photos[size_t(i)]->image());
    }
    EXPECT_FALSE(back.photos[4]);
}

TEST_F(SavesFixture, ThePlayersAlbumIsWrittenFromTheStateAtTheRequest) {
    g().photo_album->insert_photo(photo(1));
    g().saver_thread_start(Globals::SaverOp::PHOTO_ALBUM);
    // This photo takes slot 1 of the live album while the write may still be under way. Slot 1
    // must be empty in the file, so the saver has to work from a copy of the state and not from
    // the live album.
    g().photo_album->insert_photo(photo(2));  // after the request: the next save's
    g().finish_pending_saves();
    PhotoAlbum_Resource back;
    eng::RecordError err;
    ASSERT_TRUE(eng::read_record_file(back, g().photo_album_save_path(), &err)) << err.message();
    EXPECT_TRUE(back.photos[0]);
    EXPECT_FALSE(back.photos[1]);
    EXPECT_TRUE(temporaries_under(save_dir()).empty());
}

TEST_F(SavesFixture, RequestsThatCannotWriteStillEndAndTheIslandRequestRunsNothing) {
    int finished = 0;
    g().saver_thread_finished.connect([&] { ++finished; });
    eng::log_capture(true);
    g().saver_thread_start(Globals::SaverOp::ISLAND);
    // No bun has this index, so there is nothing to write, yet the request must still announce its
    // end; otherwise code waiting for the signal would wait for ever.
    g().saver_thread_start(Globals::SaverOp::BUN_DATA_SINGLE, 9999);
    g().finish_pending_saves();
    flush();
    std::string log = eng::log_captured();
    eng::log_capture(false);
    EXPECT_NE(log.find("Forking new saver thread"), std::string::npos);
    EXPECT_EQ(finished, 1);  // the bun that does not exist; the island request is no job

    // Before BUN_DATA nothing is written, and the request still ends.
    test_support::TempDir other;
    GameServices s = g().services();
    s.user_dir = other.path();
    {
        Globals early(s);
        early.BunData = g().BunData;
        early.BunSave = g().BunSave;
        early.set_load_stage(Globals::PHOTO_ALBUM);
        int ended = 0;
        early.saver_thread_finished.connect([&] { ++ended; });
        early.saver_thread_start(Globals::SaverOp::BUN_DATA);
        early.finish_pending_saves();
        flush();
        EXPECT_EQ(ended, 1);
        // Not even the empty folder may appear, so the stage is checked before any folder is made.
        EXPECT_FALSE(eng::dir_exists(early.buns_save_dir()));
    }
    eng::clear_deferred();
}

}  // namespace
