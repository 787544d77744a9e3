// The shop stock: the very catalogue records, and what clearing keeps.
#include <gtest/gtest.h>

#include <cmath>

#include "game/state/shop_stock.h"
#include "records_catalogue_fixture.h"

using ShopStockTest = CatalogueRecordsFixture;

TEST_F(ShopStockTest, HoldsTheVeryRecordsAndClearingKeepsTheRotation) {
    ShopStock stock;
    EXPECT_TRUE(std::isinf(stock.last_stock_rotation));
    EXPECT_EQ(stock.refresh, 0);
    auto hat = item(60, Item_Resource::HEADWEAR);
    auto twin = std::make_shared<Item_Resource>();
    // Same id as the hat but a separate object. The stock looks for the object itself, so an equal
    // id is not enough.
    twin->id = 60;
    stock.headwear_stock.push_back({hat, false});
    EXPECT_TRUE(stock.has_item(hat));
    EXPECT_FALSE(stock.has_item(twin));
    stock.last_stock_rotation = 21600 * 5;
    stock.refresh = 1;
    stock.clear_stocks();
    EXPECT_FALSE(stock.has_item(hat));
    // Clearing empties the lists only: the rotation stays at 108000 and the refresh count at 1.
    EXPECT_EQ(stock.last_stock_rotation, 21600 * 5);
    EXPECT_EQ(stock.refresh, 1);
}
