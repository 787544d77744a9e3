// The real program on a fresh first start, headless with a fixed seed and clock, through the
// game's main loop (tests/scripts/main_loop.txt): a purchase, the inventory, the thing carried
// onto the island and confirmed, buns sitting on it, their tips collected from the jar; the
// next start finds the tips in the purse and the thing on the island.

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/io/files.h"
#include "engine/render/image.h"
#include "support/game_harness.h"
#include "support/fixed_shop_stock.h"
#include "support/game_process.h"

namespace {

nlohmann::json fields(const std::string& path) {
    auto text = eng::read_file(path);
    if (!text) return {};
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    return doc.is_discarded() ? nlohmann::json{} : doc["fields"];
}

// Item ids of the placed objects in the island save.
std::vector<int> placed_ids(const std::string& user) {
    std::vector<int> out;
    nlohmann::json f = fields(user + "SaveData/Island.res");
    for (const auto& e : f["interactables"]) {
        const auto& r = e["resource"];
        if (r.is_object() && r.contains("id")) out.push_back(r["id"].get<int>());
        else if (r.is_number_integer()) out.push_back(r.get<int>());
    }
    return out;
}

TEST(ScriptedRun, BuyPlaceBunsSitTipsCollectedAndKeptAfterARestart) {
    test_support::TempDir dir;
    ASSERT_TRUE(test_support::write_fixed_shop_stock(dir.path() + "user/"));
    auto run = test_support::run_game_script(dir.path(), "main_loop.txt");
    ASSERT_EQ(run.exit_code, 0) << run.log;
    for (const char* shot : {"loop_1_island.png", "loop_2_bought.png", "loop_3_inventory.png", "loop_4_carried.png",
                             "loop_5_placed.png", "loop_5_confirmed.png", "loop_6_buns.png", "loop_7_later.png", "loop_8_tips.png",
                             "loop_9_collected.png"}) {
        eng::Image img = eng::Image::load_png(dir.path() + shot);
        EXPECT_EQ(img.width(), 1280) << shot;
    }
    const std::string user = dir.path() + "user/";
    EXPECT_NE(run.log.find("Removing Park Bench from Inventory"), std::string::npos) << run.log;
    // The script's check on the live island after two hours: at least one bun sits on the bench
    // (none there fails the run).
    const std::string seated = "Script: buns seated on item " + std::to_string(test_support::FIXED_STOCK_FIRST_OFFER) + ": ";
    EXPECT_NE(run.log.find(seated), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find(seated + "0\n"), std::string::npos) << run.log;
    nlohmann::json wallet = fields(user + "SaveData/Wallet.res");
    ASSERT_TRUE(wallet.is_object()) << run.log;
    EXPECT_TRUE(wallet["tip_jar"].empty()) << "every tip collected";
    const int carrots = wallet["carrots"].get<int>();
    // The bench cost 280 of the 800 a first start gives; the tips came on top.
    EXPECT_GT(carrots, 800 - 280);
    std::vector<int> ids = placed_ids(user);
    const int bench = test_support::FIXED_STOCK_FIRST_OFFER;  // the Park Bench
    EXPECT_NE(std::find(ids.begin(), ids.end(), bench), ids.end()) << "the bench stands on the island";

    auto again = test_support::run_game_script(dir.path(), "main_loop_again.txt", "--clock 2026-05-01T14:10:00");
    ASSERT_EQ(again.exit_code, 0) << again.log;
    EXPECT_EQ(eng::Image::load_png(dir.path() + "loop_10_next_start.png").width(), 1280);
    nlohmann::json after = fields(user + "SaveData/Wallet.res");
    EXPECT_GE(after["carrots"].get<int>(), carrots) << "the collected tips are still in the purse";
    ids = placed_ids(user);
    EXPECT_NE(std::find(ids.begin(), ids.end(), bench), ids.end());
}

}  // namespace
