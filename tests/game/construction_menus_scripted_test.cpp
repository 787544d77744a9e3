// The real program, headless, in construction mode on a save from the save maker
// (tests/scripts/construction_menus.txt): a cottage tapped, flipped from its menu, carried to a
// free spot and built there again after its question; the other cottage taken down into the
// inventory; the shop refused. The records written at the quit hold all of it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/io/files.h"
#include "engine/render/image.h"
#include "support/game_harness.h"
#include "support/game_process.h"
#include "support/image_diff.h"

namespace {

nlohmann::json fields_of(const std::string& path) {
    auto text = eng::read_file(path);
    EXPECT_TRUE(text) << path;
    return text ? nlohmann::json::parse(*text)["fields"] : nlohmann::json();
}

constexpr int COTTAGE = 41, SHOP = 20;

TEST(ConstructionMenusScriptedRun, ACottageMovedAndBuiltAgainAnotherTakenDownTheShopKept) {
    test_support::TempDir dir;
    const std::string user = dir.path() + "user/";
    ASSERT_EQ(test_support::run_make_save(user, "--items 10 --structures 0 --plants 8 --gold 12"
                                                " --place 41:-384:96 --place 41:384:96 --place 20:0:-96"),
              0)
        << eng::read_file(user + "make_save.log").value_or("");
    const std::string saves = user + "SaveData/";
    const double built_before = [&] {
        const nlohmann::json made = fields_of(saves + "Island.res");
        for (const auto& e : made["interactables"])
            if (e["resource"].get<int>() == COTTAGE) return e["creation_time"].get<double>();
        return 0.0;
    }();

    auto run = test_support::run_game_script(dir.path(), "construction_menus.txt");
    ASSERT_EQ(run.exit_code, 0) << run.log;
    EXPECT_FALSE(eng::file_exists(dir.path() + "cmenu_still_running.png")) << "the quit confirmation ended the game";
    for (const char* shot : {"cmenu_mode.png", "cmenu_tap.png", "cmenu_flipped.png", "cmenu_carried.png",
                             "cmenu_move_menu.png", "cmenu_move_question.png", "cmenu_site.png", "cmenu_built.png",
                             "cmenu_demolish_question.png", "cmenu_demolished.png", "cmenu_shop_refused.png"})
        EXPECT_EQ(eng::Image::load_png(dir.path() + shot).width(), 1280) << shot;
    // The building site stood where the cottage was built again, then the cottage.
    eng::Image site = eng::Image::load_png(dir.path() + "cmenu_site.png");
    eng::Image built = eng::Image::load_png(dir.path() + "cmenu_built.png");
    EXPECT_GT(test_support::sampled_pixels_differing(site, built), 300);

    const nlohmann::json island = fields_of(saves + "Island.res");
    int cottages = 0, shops = 0;
    for (const auto& e : island["interactables"]) {
        const int id = e["resource"].get<int>();
        const auto& at = e["global_position"];
        if (id == SHOP) {
            ++shops;
            EXPECT_EQ(at["x"].get<double>(), 0);
            EXPECT_EQ(at["y"].get<double>(), -96);
        }
        if (id != COTTAGE) continue;
        ++cottages;
        // Carried from (-384, 96) to the cell near (-192, 48).
        EXPECT_NEAR(at["x"].get<double>(), -192, 96) << e.dump();
        EXPECT_NEAR(at["y"].get<double>(), 48, 96) << e.dump();
        EXPECT_EQ(e["saved_position"], at) << "the new spot is its own";
        EXPECT_TRUE(e["flipped"].get<bool>()) << "flipped from its menu, kept through the move";
        EXPECT_FALSE(e["under_construction"].get<bool>());
        EXPECT_GT(e["creation_time"].get<double>(), built_before) << "built again at its new spot";
    }
    EXPECT_EQ(cottages, 1) << "one moved, one taken down";
    EXPECT_EQ(shops, 1);
    int stored = 0;
    const nlohmann::json inventory = fields_of(saves + "Inventory/Inventory.res");
    for (const auto& id : inventory["structures"])
        stored += id.is_number() && id.get<int>() == COTTAGE;
    EXPECT_EQ(stored, 1) << "the cottage taken down is in the inventory";
    EXPECT_NE(run.log.find("Dropping Cute Cottage"), std::string::npos);
}

}  // namespace
