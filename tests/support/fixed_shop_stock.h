#pragma once
// A shop stock for scripted runs at the default clock (2026-05-01 10:00), written before the
// first start so that a script's taps meet the offers it expects whatever else draws from the
// seeded generator before the shop's first rotation: an affordable first offer (the Park
// Bench, 280), a gold one out of reach second, an affordable fourth.

#include <filesystem>
#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/files.h"

namespace test_support {

inline constexpr int FIXED_STOCK_FIRST_OFFER = 75;

// `user_dir` ends with '/'. False when the file could not be written.
inline bool write_fixed_shop_stock(const std::string& user_dir) {
    auto list = [](std::initializer_list<int> ids) {
        nlohmann::json out = nlohmann::json::array();
        for (int id : ids) out.push_back({{"item", id}, {"sold", false}});
        return out;
    };
    nlohmann::json fields = {
        {"last_stock_rotation", 1777615200.0},  // 2026-05-01 06:00, the run's period
        {"item_stock", list({FIXED_STOCK_FIRST_OFFER, 16, 154, 1, 65, 64, 80, 6, 19})},
        {"plant_stock", list({29, 21, 55, 31, 111, 147, 56, 24, 112})},
        {"structure_stock", list({20, 41, 47, 40, 50, 49, 46, 153, 156})},
        {"headwear_stock", list({128, 122, 161, 168, 123, 160, 127, 163, 162})},
        {"refresh", 0},
    };
    std::filesystem::create_directories(user_dir + "SaveData");
    return eng::write_file_atomic(user_dir + "SaveData/ShopStock.res",
                                  nlohmann::json{{"record", "ShopStock"}, {"fields", fields}}.dump());
}

}  // namespace test_support
