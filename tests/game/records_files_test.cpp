// Every player record through its file: unchanged after a round trip, and a damaged file is a
// failed load that names the file and leaves the record as it was.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/i18n/translation.h"
#include "engine/io/record.h"
#include "game/state/achievements_resource.h"
#include "game/state/inventory_resource.h"
#include "game/state/news.h"
#include "game/state/photo_album_resource.h"
#include "game/state/post_tutorial.h"
#include "game/state/run_game_save.h"
#include "game/state/settings.h"
#include "game/state/shop_stock.h"
#include "game/state/wallet.h"
#include "records_catalogue_fixture.h"

namespace {

// Puts nine kinds of player record through the same file checks: a round trip, a truncated file
// and a wrongly typed field. Each kind pairs a factory for a record with non-default values with
// one for an untouched record, so a test can write the first and load into the second. Records are
// compared by their serialized text, which spares the tests any knowledge of the individual
// fields. Catalogue records have to be registered before a load, because the files name them by
// id.
struct Kind {
    const char* name;
    std::function<std::unique_ptr<eng::Record>()> filled;
    std::function<std::unique_ptr<eng::Record>()> fresh;
};

// The order of kinds matters: tests below pick the inventory as kinds[1] and the shop stock as
// kinds[8], so a new kind belongs at the end.
struct RecordFiles : CatalogueRecordsFixture {
    std::vector<Kind> kinds;

    void SetUp() override {
        CatalogueRecordsFixture::SetUp();
        test_support::load_game_translations();
        // The ids matter as well as the names: 39 and 150 are looked for in the written JSON
        // further down.
        auto ball = item(39, Item_Resource::ITEM, "Ball");
        auto daisy = item(80, Item_Resource::PLANT, "Daisy");
        auto shop = item(20, Item_Resource::STRUCTURE, "Shop");
        auto hat = item(150, Item_Resource::HEADWEAR, "Hat");

        kinds.push_back({"Wallet",
                         [] {
                             auto w = std::make_unique<Wallet>();
                             w->add_carrots(1234, Wallet::CarrotType::CARROT);
                             w->add_carrots(7, Wallet::CarrotType::GOLD_CARROT);
                             // The second tip repeats the first exactly, and 9999 matches no
                             // catalogue record made here; the tips must still come back as they
                             // were.
                             w->add_tip(3, 39, Wallet::CarrotType::CARROT, 12);
                             w->add_tip(3, 39, Wallet::CarrotType::CARROT, 12);
                             w->add_tip(5, 9999, Wallet::CarrotType::GOLD_CARROT, 1);
                             return w;
                         },
                         [] { return std::make_unique<Wallet>(); }});
        // Captured by value because the factories run after SetUp has returned, when references to
        // ball, daisy, shop and hat would dangle. The copies are shared pointers to the very
        // records in the catalogue.
        kinds.push_back({"Inventory_Resource",
                         [=] {
                             auto inv = std::make_unique<Inventory_Resource>();
                             inv->insert_item(ball, 3);
                             inv->insert_item(daisy);
                             inv->insert_item(shop);
                             inv->insert_item(hat);
                             inv->items[5] = ball;  // a gap before it
                             // An id with no matching item in the slots, so owned_ids has to be
                             // stored for itself and cannot be rebuilt from what is held.
                             inv->owned_ids[77] = true;
                             return inv;
                         },
                         [] { return std::make_unique<Inventory_Resource>(); }});
        kinds.push_back({"Achievements_Resource",
                         [] {
                             auto a = std::make_unique<Achievements_Resource>();
                             a->complete_daily_task("pet", 3);
                             a->complete_daily_task("hide", 8);
                             a->claim_task_reward("hide");
                             // A new record already holds pattern0, so the other card is needed to
                             // make the saved stamps differ from the default. The claim comes
                             // after the assignment, which would otherwise overwrite it.
                             a->stampcard = Achievements_Resource::pattern1();
                             a->claim_stampcard_reward(0);
                             // Two achievements, one of them claimed, put both reward states in
                             // the file.
                             a->_unlock_achievement("ach_one");
                             a->_unlock_achievement("ach_two");
                             a->claim_achievement_reward("ach_two");
                             a->timestamp = eng::LocalDateTime{2026, 4, 30, 4, 23, 59, 1};
                             return a;
                         },
                         [] { return std::make_unique<Achievements_Resource>(); }});
        kinds.push_back({"Settings",
                         [] {
                             auto s = std::make_unique<Settings>();
                             s->set_bgm_volume(0.3);
                             s->set_sfx_volume(0);
                             s->set_camera_speed(1.75);
                             s->set_right_menu_bar(true);
                             s->set_cloud_save(false);
                             s->version_string = "1.5.15";
                             s->build_string = "160";
                             s->set_daytime_only(true);
                             s->set_falling_leaves(false);
                             s->signed_in = false;
                             s->set_language("fr");
                             s->analytics_eligible = true;
                             s->analytics = true;
                             return s;
                         },
                         [] { return std::make_unique<Settings>(); }});
        kinds.push_back({"PhotoAlbum_Resource",
                         [] {
                             // A default album has 36 photo entries and an infinite bun_id. This
                             // one is built with other values, so loading it has to replace what
                             // the fresh album starts with.
                             auto album = std::make_unique<PhotoAlbum_Resource>(24, 7);
                             for (int i = 0; i < 3; ++i) {
                                 auto p = std::make_shared<Photo_Resource>();
                                 // The red part grows with i, giving 0 for the first photo and 0.4
                                 // for the third, so swapped pictures would be noticed. The single
                                 // half-transparent pixel does the same for position and alpha.
                                 auto img = std::make_shared<eng::Image>(4, 3, eng::Color(0.2f * float(i), 0.5f, 1, 1));
                                 img->set_pixel(1, 1, eng::Color(1, 0, 0, 0.5f));
                                 if (i != 1) p->set_image(img);  // one photo without a picture
                                 p->identified_buns = {i, 7};
                                 album->insert_photo(p);
                             }
                             return album;
                         },
                         [] { return std::make_unique<PhotoAlbum_Resource>(); }});
        kinds.push_back({"News",
                         [] {
                             auto n = std::make_unique<News>();
                             n->last_read_news = 42;
                             return n;
                         },
                         [] { return std::make_unique<News>(); }});
        kinds.push_back({"RunGameSave",
                         [] {
                             auto r = std::make_unique<RunGameSave>();
                             r->record_run(3100, 6);
                             return r;
                         },
                         [] { return std::make_unique<RunGameSave>(); }});
        kinds.push_back({"PostTutorial",
                         [] {
                             auto p = std::make_unique<PostTutorial>();
                             p->popups.erase("pet");
                             return p;
                         },
                         [] { return std::make_unique<PostTutorial>(); }});
        kinds.push_back({"ShopStock",
                         [=] {
                             auto s = std::make_unique<ShopStock>();
                             // Comes to 2030400000, a finite number in place of the infinity a new
                             // stock starts with.
                             s->last_stock_rotation = 21600.0 * 94000;
                             s->item_stock = {{ball, true}};
                             s->plant_stock = {{daisy, false}};
                             s->structure_stock = {{shop, false}};
                             // The same hat twice with different sold flags: entries have to be
                             // kept by position, since the id alone would not tell them apart.
                             s->headwear_stock = {{hat, true}, {hat, false}};
                             s->refresh = 1;
                             return s;
                         },
                         [] { return std::make_unique<ShopStock>(); }});
    }
    void TearDown() override {
        // The translations are shared by the whole process, so a language left set here would
        // carry over into later tests.
        eng::Translations::get().set_locale("en");
        CatalogueRecordsFixture::TearDown();
    }
};

}  // namespace

TEST_F(RecordFiles, EveryRecordRoundTripsThroughItsFileUnchanged) {
    for (const auto& k : kinds) {
        auto original = k.filled();
        std::string text = eng::record_to_text(*original);
        // Guards the test itself: a record full of defaults would seem to survive even if the load
        // read nothing.
        EXPECT_NE(text, eng::record_to_text(*k.fresh())) << k.name << ": the filled record is all defaults";
        // Gives Wallet.res and Wallet.z.res, for example. The reader is not told which of them is
        // compressed and has to find out from the file.
        for (bool compress : {false, true}) {
            std::string path = dir.path() + k.name + (compress ? ".z.res" : ".res");
            std::string werr;
            ASSERT_TRUE(eng::write_record_file(*original, path, {compress, ".tmp.res"}, &werr)) << werr;
            // Loading into a fresh record means that the non-default values can have come from
            // nowhere but the file.
            auto back = k.fresh();
            eng::RecordError err;
            ASSERT_TRUE(eng::read_record_file(*back, path, &err)) << err.message();
            EXPECT_EQ(eng::record_to_text(*back), text) << k.name << (compress ? " compressed" : "");
        }
    }
}

TEST_F(RecordFiles, TheFilesReferToCatalogueRecordsByIdAndKeepInfinity) {
    auto stock = kinds[8].filled();
    auto j = nlohmann::json::parse(eng::record_to_text(*stock));
    // An entry holds the id and the sold flag, with no copy of the catalogue record's name or
    // type.
    EXPECT_EQ(j["fields"]["headwear_stock"][0], nlohmann::json::parse(R"({"item": 150, "sold": true})"));
    auto inv = nlohmann::json::parse(eng::record_to_text(*kinds[1].filled()));
    EXPECT_EQ(inv["fields"]["items"][0], 39);
    // Empty slots are written as null to hold their place; without them the ball in slot 5 would
    // move forward on loading.
    EXPECT_TRUE(inv["fields"]["items"][1].is_null());
    auto fresh_stock = nlohmann::json::parse(eng::record_to_text(ShopStock()));
    // JSON has no number for infinity, so it is written as a string.
    EXPECT_EQ(fresh_stock["fields"]["last_stock_rotation"], "inf");
    auto album = nlohmann::json::parse(eng::record_to_text(PhotoAlbum_Resource()));
    EXPECT_EQ(album["fields"]["bun_id"], "inf");
    EXPECT_EQ(album["fields"]["photos"].size(), 36u);
}

TEST_F(RecordFiles, ACatalogueIdThatNoLongerExistsLeavesTheSlotEmpty) {
    auto text = eng::record_to_text(*kinds[1].filled());
    g().ItemResourceList.clear();  // the ball is gone from the catalogue
    Inventory_Resource inv;
    eng::RecordError err;
    // An unknown id does not fail the load. Just the ITEM list was cleared, so the daisy still
    // resolves while the ball's slot comes back empty.
    ASSERT_TRUE(eng::record_from_text(inv, text, "Inventory.res", &err));
    EXPECT_FALSE(inv.items[0]);
    EXPECT_TRUE(inv.plants[0]);
}

TEST_F(RecordFiles, TruncatedFilesAndWrongFieldTypesAreFailedLoadsWithAMessage) {
    for (const auto& k : kinds) {
        std::string good = eng::record_to_text(*k.filled());
        std::string path = dir.path() + k.name + ".res";
        // Keeps the first two thirds, so 300 characters become 200. The closing braces are lost,
        // and the JSON cannot parse whichever kind it is.
        ASSERT_TRUE(eng::write_file_atomic(path, good.substr(0, good.size() * 2 / 3)));
        auto record = k.fresh();
        // Taken before the load, to show that a failed read leaves the record untouched instead of
        // half filled.
        std::string before = eng::record_to_text(*record);
        eng::RecordError err;
        EXPECT_FALSE(eng::read_record_file(*record, path, &err)) << k.name;
        EXPECT_EQ(err.source, path);
        EXPECT_NE(err.message().find("does not parse"), std::string::npos) << k.name << ": " << err.message();
        EXPECT_EQ(eng::record_to_text(*record), before) << k.name;
    }
}

// A wrongly typed field costs that field only: it takes its default, the problem names it, and
// every other field reads as written.
TEST_F(RecordFiles, AWronglyTypedFieldTakesItsDefaultAndTheRestIsKept) {
    for (const auto& k : kinds) {
        // ordered_json keeps the fields in the order written; plain json sorts its keys, and
        // begin() would then give the alphabetically first field.
        auto j = nlohmann::ordered_json::parse(eng::record_to_text(*k.filled()));
        std::string first = j["fields"].begin().key();
        // A string is wrong for the first field of all nine kinds. A kind whose first field is
        // text would accept it and report no problem.
        j["fields"].begin().value() = "wrong";  // the first field, whatever its type
        std::string path = dir.path() + k.name + ".res";
        ASSERT_TRUE(eng::write_file_atomic(path, j.dump()));
        auto record = k.fresh();
        eng::RecordError err;
        ASSERT_TRUE(eng::read_record_file(*record, path, &err)) << k.name << ": " << err.message();
        // The load succeeds and still fills in err, so a caller that looks at the return value
        // alone would miss the lost field.
        ASSERT_EQ(err.problems.size(), 1u) << k.name;
        EXPECT_NE(err.problems[0].find("field \"" + first + "\""), std::string::npos) << err.problems[0];
        auto got = nlohmann::ordered_json::parse(eng::record_to_text(*record))["fields"];
        auto fresh = nlohmann::ordered_json::parse(eng::record_to_text(*k.fresh()))["fields"];
        EXPECT_EQ(got[first], fresh[first]) << k.name << ": the bad field takes its default";
        // The values come from the filled record, so this also shows that reading goes on past the
        // bad field.
        for (auto it = j["fields"].begin(); it != j["fields"].end(); ++it)
            if (it.key() != first) {
                EXPECT_EQ(got[it.key()], it.value()) << k.name << " " << it.key();
            }
    }
}
