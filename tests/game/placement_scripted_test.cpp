// The real program, headless, in arrange mode on a save from the save maker
// (tests/scripts/placement.txt): a bench carried to a free spot and confirmed, a pet bed let go
// on the cottages (red while it is over them) and back where it stood, a chair flipped, a water
// bowl removed, the beach bought at its lock; then a second start (placement_again.txt) finds
// all of it in the records it writes again.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include <sys/wait.h>

#include "engine/io/files.h"
#include "engine/platform/os.h"
#include "engine/render/image.h"
#include "support/game_harness.h"
#include "support/game_process.h"

namespace {

nlohmann::json fields_of(const std::string& path) {
    auto text = eng::read_file(path);
    EXPECT_TRUE(text) << path;
    return text ? nlohmann::json::parse(*text)["fields"] : nlohmann::json();
}

// Share of the picture's pixels that are strongly red (the refused tint).
double red_share(const eng::Image& img, int x0, int y0, int x1, int y1) {
    long red = 0, total = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) {
            std::uint32_t p = img.data()[std::size_t(y) * img.width() + x];
            int r = int(p & 0xff), g = int((p >> 8) & 0xff), b = int((p >> 16) & 0xff);
            red += (r > 200 && g < 140 && b < 140) ? 1 : 0;
            ++total;
        }
    return total ? double(red) / double(total) : 0;
}

constexpr int BENCH = 75, PET_BED = 1, COTTAGE = 41, CHAIR = 74, WATER_BOWL = 19;

TEST(PlacementScriptedRun, MovesFlipsRemovesAndTheBeachSurviveARestart) {
    test_support::TempDir dir;
    const std::string user = dir.path() + "user/";
    eng::make_dirs(user);
    // No buns: their request bubbles, clamped to the screen's edge, could sit over the lock.
    const std::string args = " --items 40 --structures 2 --plants 10 --gold 12"
                             " --place 75:-384:0 --place 1:144:0 --place 41:480:96 --place 41:480:240"
                             " --place 74:-384:240 --place 19:144:240";
    int status = std::system(("'" + std::string(POME_MAKE_SAVE_EXE) + "' --out '" + user + "'" + args + " > '" +
                              dir.path() + "make_save.log' 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << eng::read_file(dir.path() + "make_save.log").value_or("");

    auto run = test_support::run_game_script(dir.path(), "placement.txt");
    ASSERT_EQ(run.exit_code, 0) << run.log;
    EXPECT_NE(run.log.find("Achievement Unlocked! bun_beach"), std::string::npos);
    EXPECT_FALSE(eng::file_exists(dir.path() + "place_still_running.png")) << "the quit confirmation ended the game";
    for (const char* shot : {"place_start.png", "place_carried.png", "place_menu.png", "place_refused.png",
                             "place_returned.png", "place_flipped.png", "place_removed.png", "beach_locked.png",
                             "beach_offer.png", "beach_open.png", "island_upper.png"}) {
        eng::Image img = eng::Image::load_png(dir.path() + shot);
        EXPECT_EQ(img.width(), 1280) << shot;
    }
    // The pet bed over the cottages is drawn red.
    EXPECT_GT(red_share(eng::Image::load_png(dir.path() + "place_refused.png"), 900, 300, 1280, 640), 0.01);

    auto again = test_support::run_game_script(dir.path(), "placement_again.txt");
    ASSERT_EQ(again.exit_code, 0) << again.log;
    const std::string saves = user + "SaveData/";
    nlohmann::json island = fields_of(saves + "Island.res");
    // The save maker's random objects may hold the same records: ours are told by their places.
    auto at = [&](int id, double x, double y, double within) -> const nlohmann::json* {
        for (const auto& e : island["interactables"])
            if (e["resource"].get<int>() == id &&
                std::hypot(e["global_position"]["x"].get<double>() - x, e["global_position"]["y"].get<double>() - y) <= within)
                return &e;
        return nullptr;
    };
    EXPECT_FALSE(at(BENCH, -384, 0, 1)) << "the bench left its old place";
    EXPECT_TRUE(at(BENCH, -96, 170, 80)) << "and stays where it was carried";
    EXPECT_TRUE(at(PET_BED, 144, 0, 0)) << "refused, the pet bed went back";
    EXPECT_TRUE(at(COTTAGE, 480, 96, 0) && at(COTTAGE, 480, 240, 0));
    const nlohmann::json* chair = at(CHAIR, -384, 240, 0);
    ASSERT_TRUE(chair);
    EXPECT_TRUE((*chair)["flipped"].get<bool>());
    EXPECT_FALSE(at(WATER_BOWL, 144, 240, 1)) << "removed";
    nlohmann::json inventory = fields_of(saves + "Inventory/Inventory.res");
    bool bowl_back = false;
    for (const auto& id : inventory["items"])
        bowl_back = bowl_back || (id.is_number() && id.get<int>() == WATER_BOWL);
    EXPECT_TRUE(bowl_back) << inventory.dump();
    EXPECT_EQ(fields_of(saves + "Wallet.res")["gold_carrots"].get<int>(), 2);
}

}  // namespace
