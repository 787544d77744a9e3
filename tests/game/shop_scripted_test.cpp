// The real program, headless, in the shop (tests/scripts/shop.txt): S opens it, the tabs
// switch, the first offer is bought and one of it sold back, the shop closes and the game
// quits. The records written at quitting hold both, and the screenshots are there in both
// orientations.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/io/files.h"
#include "engine/render/image.h"
#include "game/catalog/catalog_loader.h"
#include "game/catalog/item_resource.h"
#include "support/fixed_shop_stock.h"
#include "support/game_harness.h"
#include "support/game_process.h"

namespace {

// Prepares a shop stock record, plays the script through the game in a temporary folder and judges
// the run by what it left behind: exit code, log, JSON records and screenshots. The expected price
// and quantity come from the catalogue, looked up by the id in the saved stock, so the sums hold
// for whichever item was offered. The records are read after the exit code has passed, because the
// game writes them as it quits.
nlohmann::json fields_of(const std::string& path) {
    auto text = eng::read_file(path);
    EXPECT_TRUE(text) << path;
    return text ? nlohmann::json::parse(*text)["fields"] : nlohmann::json();
}

TEST(ShopScriptedRun, BuyOneSellOneAndTheRecordsShowBoth) {
    test_support::TempDir dir;
    ASSERT_TRUE(test_support::write_fixed_shop_stock(dir.path() + "user/"));
    auto run = test_support::run_game_script(dir.path(), "shop.txt");
    ASSERT_EQ(run.exit_code, 0) << run.log;
    EXPECT_NE(run.log.find("Shop: Purchasing"), std::string::npos);
    EXPECT_NE(run.log.find("Shop: Selling"), std::string::npos);
    EXPECT_NE(run.log.find("quitting"), std::string::npos);
    EXPECT_FALSE(eng::file_exists(dir.path() + "shop_still_running.png"));

    const std::string saves = dir.path() + "user/SaveData/";
    nlohmann::json stock = fields_of(saves + "ShopStock.res");
    ASSERT_FALSE(stock["item_stock"].empty());
    int id = stock["item_stock"][0]["item"].get<int>();
    // Selling one back does not reopen the offer: it stays marked as sold.
    EXPECT_TRUE(stock["item_stock"][0]["sold"].get<bool>());
    Catalog catalogue = CatalogLoader::load(find_data_dir());
    ItemPtr bought = catalogue.find(id);
    ASSERT_TRUE(bought);
    int price = bought->get_buy_price(), sale = bought->get_sell_price();

    nlohmann::json wallet = fields_of(saves + "Wallet.res");
    // The sum starts from 800 carrots, takes off the offer's price once and adds the sale price of
    // a single piece.
    EXPECT_EQ(wallet["carrots"].get<int>(), 800 - price + sale);
    nlohmann::json inventory = fields_of(saves + "Inventory/Inventory.res");
    // One purchase brings default_shop_quantity pieces and one is sold: five would leave four in
    // slot 0, while a quantity of one leaves none and the slot must be null.
    int left = bought->default_shop_quantity - 1;
    if (left > 0) {
        EXPECT_EQ(inventory["items"][0].get<int>(), id);
        EXPECT_EQ(fields_of(saves + "Inventory/Items/0.res")["quantity"].get<int>(), left);
    } else {
        EXPECT_TRUE(inventory["items"][0].is_null());
    }
    // The id stays in owned_ids even when the last piece is gone. JSON object keys are text, hence
    // the conversion.
    EXPECT_TRUE(inventory["owned_ids"].contains(std::to_string(id)));

    for (const char* shot : {"shop_buy.png", "shop_hover.png", "shop_item_info.png", "shop_press.png",
                             "shop_buy_plants.png", "shop_confirmation.png", "shop_bought.png",
                             "shop_item_received.png", "shop_sell.png", "shop_sell_confirmation.png"}) {
        eng::Image img = eng::Image::load_png(dir.path() + shot);
        EXPECT_EQ(img.width(), 1280) << shot;
        EXPECT_EQ(img.height(), 720) << shot;
    }
    for (const char* shot : {"shop_item_received_portrait.png", "shop_sell_portrait.png", "shop_buy_portrait.png",
                             "shop_confirmation_portrait.png"}) {
        eng::Image img = eng::Image::load_png(dir.path() + shot);
        EXPECT_EQ(img.width(), 720) << shot;
        EXPECT_EQ(img.height(), 1280) << shot;
    }
}

}  // namespace
