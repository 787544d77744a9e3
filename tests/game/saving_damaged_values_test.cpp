// A start with damaged values in files that still parse: every good field stays, each bad one
// takes its default or is dropped with a line naming the file, the field and the reason, and
// the damaged file is kept beside the repaired one. Numbers out of range never throw; fields
// of a newer version come back unchanged; missing fields are named; slot files that say no
// stack leave the slot its stack.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/catalog/bun_data.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/bun_save.h"
#include "game/catalog/item_save.h"
#include "game/state/inventory_journal.h"
#include "game/state/inventory_resource.h"
#include "game/state/settings.h"
#include "game/state/wallet.h"
#include "saving_fixture.h"

namespace {

using saving_test::read_text;
using saving_test::StagesFixture;
using saving_test::write_text;
using Json = nlohmann::ordered_json;

struct DamagedValues : StagesFixture {
    void SetUp() override {
        StagesFixture::SetUp();
        saving_test::plant_settings(dir.path());
        eng::log_capture(true);
        eng::log_clear_captured();
    }
    void TearDown() override {
        eng::log_capture(false);
        StagesFixture::TearDown();
    }
    std::string log() const { return eng::log_captured(); }
    void write_json(const std::string& file, const std::string& text) { write_text(save_dir() + file, text); }
    Json file_json(const std::string& file) { return Json::parse(read_text(save_dir() + file)); }
};

TEST_F(DamagedValues, OneBadTipCostsOnlyThatTip) {
    write_json("Wallet.res", R"({"record": "Wallet", "fields": {
        "tip_jar": [{"bun_id": 1, "item_id": 39, "carrot_type": 0, "num_carrots": 3},
                    {"bun_id": 2, "item_id": 39, "carrot_type": 7, "num_carrots": 4},
                    {"bun_id": 3, "item_id": 20, "carrot_type": 1, "num_carrots": 1}],
        "carrots": 5000, "gold_carrots": 40, "running_carrot_count": 12000}})");
    const std::string damaged = read_text(save_dir() + "Wallet.res");
    run_stages();
    EXPECT_EQ(g().wallet->carrots(), 5000);
    EXPECT_EQ(g().wallet->gold_carrots(), 40);
    EXPECT_EQ(g().wallet->running_carrot_count(), 12000);
    ASSERT_EQ(g().wallet->get_tips().size(), 2u);
    EXPECT_EQ(g().wallet->get_tips()[0]->bun_id, 1);
    EXPECT_EQ(g().wallet->get_tips()[1]->bun_id, 3);
    // The line names the file, the field and the reason.
    EXPECT_NE(log().find(save_dir() + "Wallet.res: field \"tip_jar\"[1][\"carrot_type\"]: expected an integer from 0 "
                                      "to 1, found 7, out of range; the entry is dropped"),
              std::string::npos)
        << log();
    // The damaged file is kept beside the repaired one, which holds everything that was good.
    EXPECT_EQ(read_text(save_dir() + "Wallet.res.corrupt"), damaged);
    auto repaired = file_json("Wallet.res");
    EXPECT_EQ(repaired["fields"]["carrots"], 5000);
    EXPECT_EQ(repaired["fields"]["tip_jar"].size(), 2u);
    EXPECT_TRUE(analytics.errors().empty());  // it loaded
}

TEST_F(DamagedValues, NumbersBeyondTheIntegerRangeNeverThrow) {
    g().load_catalogue();
    auto item = g().ItemResourceList.at(0);
    const std::string id = std::to_string(item->id);
    write_json("Inventory/Inventory.res", R"({"record": "Inventory_Resource", "fields": {
        "owned_ids": {"99999999999": true, ")" + id + R"(": true, "-99999999999": true},
        "items": [)" + id + R"(, 99999999999]}})");
    write_json("Inventory/Inventory.journal", R"({"record": "InventoryJournal", "fields": {
        "inventory": {"owned_ids": {"99999999999": true, ")" + id + R"(": true}, "items": [)" + id + R"(]},
        "quantities": {"items": {"0": 6, "99999999999": 2, "1": 99999999999}}}})");
    write_json("Wallet.res", R"({"record": "Wallet", "fields": {"carrots": 99999999999999, "gold_carrots": 3}})");
    write_text(save_dir() + "save_timestamp", "999999999999999999999999");
    run_stages();
    // A journal that does not read whole stands for nothing: it is kept aside, and the
    // inventory record is read without its bad keys and ids.
    EXPECT_TRUE(eng::file_exists(g().inventory_journal_path() + ".corrupt"));
    EXPECT_FALSE(eng::file_exists(g().inventory_journal_path()));
    ASSERT_TRUE(g().inventory->items[0]);
    EXPECT_EQ(g().inventory->items[0]->id, item->id);
    EXPECT_FALSE(g().inventory->items[1]);
    EXPECT_EQ(g().inventory->owned_ids, (std::map<int, bool>{{item->id, true}}));
    EXPECT_EQ(g().wallet->carrots(), Wallet::START_CARROTS);
    EXPECT_EQ(g().wallet->gold_carrots(), 3);
    EXPECT_FALSE(g().save_timestamp);
    EXPECT_TRUE(eng::file_exists(save_dir() + "save_timestamp.corrupt"));
    EXPECT_NE(log().find("\"99999999999\"]: expected a 32-bit integer key"), std::string::npos);

    // A journal that reads whole, out-of-range keys apart from nothing, is taken.
    write_json("Inventory/Inventory.journal", R"({"record": "InventoryJournal", "fields": {
        "inventory": {"owned_ids": {")" + id + R"(": true}, "items": [)" + id + R"(]},
        "quantities": {"items": {"0": 6}}}})");
    make_globals(dir.path());
    run_stages();
    ASSERT_TRUE(g().inventory->items[0]);
    EXPECT_EQ(g().inventory->items[0]->quantity, 6);
}

TEST_F(DamagedValues, FieldsAndEntryKeysOfANewerVersionSurviveAStartAndASave) {
    run_stages();
    g().wallet->set_carrots(77);
    ASSERT_TRUE(g().save_wallet());
    auto wallet = file_json("Wallet.res");
    wallet["fields"]["piggy_bank"] = {{"coins", 12}, {"colour", "pink"}};
    write_json("Wallet.res", wallet.dump(2));
    auto bun = g().BunData->bun_resource_list.at(0);
    auto bun_file = Json::parse(read_text(g().bun_save_path(*bun)));
    bun_file["fields"]["favourite_song"] = "carrot waltz";
    write_text(g().bun_save_path(*bun), bun_file.dump());

    make_globals(dir.path());
    run_stages();
    EXPECT_EQ(g().wallet->carrots(), 77);
    EXPECT_NE(log().find("field \"piggy_bank\" is not known to this version; it is kept as it is"), std::string::npos);
    g().wallet->set_carrots(78);
    ASSERT_TRUE(g().save_wallet());
    ASSERT_TRUE(g().save_bun_data());
    auto back = file_json("Wallet.res");
    EXPECT_EQ(back["fields"]["carrots"], 78);
    EXPECT_EQ(back["fields"]["piggy_bank"], wallet["fields"]["piggy_bank"]);
    EXPECT_EQ(Json::parse(read_text(g().bun_save_path(*g().BunData->bun_resource_list.at(0))))["fields"]["favourite_song"],
              "carrot waltz");
    EXPECT_FALSE(eng::file_exists(save_dir() + "Wallet.res.corrupt"));  // nothing in it was damaged
}

TEST_F(DamagedValues, AFieldNameWithAFlippedBitIsNamedAsMissing) {
    write_json("Wallet.res", R"({"record": "Wallet", "fields": {"carrots": 900, "gold_carrotc": 12}})");
    run_stages();
    EXPECT_EQ(g().wallet->carrots(), 900);
    EXPECT_EQ(g().wallet->gold_carrots(), 0);
    EXPECT_NE(log().find(save_dir() + "Wallet.res: field \"gold_carrots\" is missing; it takes its default"),
              std::string::npos)
        << log();
    EXPECT_NE(log().find("field \"gold_carrotc\" is not known"), std::string::npos);
}

// A slot file that does not say its stack leaves the slot the stack the inventory record
// carries; the file is kept beside its repaired one, and the line says what was done.
TEST_F(DamagedValues, ADamagedSlotFileLeavesTheSlotItsQuantity) {
    g().load_catalogue();
    auto item = g().ItemResourceList.at(0);
    auto plant = g().PlantResourceList.at(0);
    Inventory_Resource inv;
    inv.items[0] = item;
    inv.plants[1] = plant;
    item->quantity = 7;
    plant->quantity = 9;
    eng::make_dirs(save_dir() + "Inventory");
    ASSERT_TRUE(eng::write_record_file(inv, save_dir() + "Inventory/Inventory.res"));
    write_text(save_dir() + "Inventory/Items/0.res", "");                                   // empty
    write_text(save_dir() + "Inventory/Plants/1.res", R"({"fields": {"quantity": "lots"}})");  // wrong type
    make_globals(dir.path());
    run_stages();
    EXPECT_EQ(g().inventory->items[0]->quantity, 7);
    EXPECT_EQ(g().inventory->plants[1]->quantity, 9);
    EXPECT_EQ(read_text(save_dir() + "Inventory/Items/0.res.corrupt"), "");
    EXPECT_TRUE(eng::file_exists(save_dir() + "Inventory/Plants/1.res.corrupt"));
    EXPECT_NE(log().find(save_dir() + "Inventory/Items/0.res: the slot keeps its quantity 7 from the inventory record"),
              std::string::npos)
        << log();
    // Written again with the stacks they keep.
    ItemSave q;
    eng::RecordError err;
    ASSERT_TRUE(eng::read_record_file(q, save_dir() + "Inventory/Items/0.res", &err)) << err.message();
    EXPECT_EQ(q.quantity, 7);
    ASSERT_TRUE(eng::read_record_file(q, save_dir() + "Inventory/Plants/1.res", &err)) << err.message();
    EXPECT_EQ(q.quantity, 9);
}

TEST_F(DamagedValues, ADamagedSettingsFileIsKeptAsideBeforeTheFirstStartPages) {
    write_json("Settings.res", "{\"record\": \"Settings\", \"fields\": {\"bgm_vol");
    g().load_pre_first_stage();
    // The first-start pages come next (no settings): the damage is already told and kept.
    EXPECT_FALSE(g().settings());
    EXPECT_TRUE(eng::file_exists(save_dir() + "Settings.res.corrupt"));
    EXPECT_FALSE(eng::file_exists(save_dir() + "Settings.res"));
    EXPECT_NE(log().find("Unable to load " + save_dir() + "Settings.res: does not parse"), std::string::npos);
}

TEST_F(DamagedValues, VolumesAreHeldInTheirRangeAndLongSlotListsAreCut) {
    g().load_catalogue();
    auto item = g().ItemResourceList.at(0);
    write_json("Settings.res", R"({"record": "Settings", "fields": {"version_string": "1.5.15",
        "bgm_volume": 7, "sfx_volume": -2, "ambience_volume": "nan", "camera_speed": "inf"}})");
    std::string items = "[";
    for (int i = 0; i < 60; ++i) items += (i ? "," : "") + std::string(i == 55 ? std::to_string(item->id) : "null");
    write_json("Inventory/Inventory.res",
               R"({"record": "Inventory_Resource", "fields": {"items": )" + items + "]}}");
    run_stages();
    EXPECT_EQ(g().settings()->bgm_volume(), 1.0);
    EXPECT_EQ(g().settings()->sfx_volume(), 0.0);
    EXPECT_EQ(g().settings()->ambience_volume(), 1.0);
    EXPECT_EQ(g().settings()->camera_speed(), 1.0);
    EXPECT_EQ(g().inventory->items.size(), std::size_t(Inventory_Resource::INVENTORY_SIZE));
    EXPECT_NE(log().find("the items list holds 60 slots, more than the 48 it has; it is cut to 48, dropping item ids " +
                         std::to_string(item->id)),
              std::string::npos)
        << log();
}

TEST_F(DamagedValues, TheAlbumCorruptionLineSaysErrorOnce) {
    g().load_catalogue();
    auto bun = g().BunData->bun_resource_list.at(0);
    write_text(g().bun_dir(*bun) + "PhotoAlbum.res", "not an album");
    run_stages();
    EXPECT_NE(log().find("ERROR: " + bun->name + " photo album corruption"), std::string::npos);
    EXPECT_EQ(log().find("ERROR: ERROR:"), std::string::npos);
}

}  // namespace
