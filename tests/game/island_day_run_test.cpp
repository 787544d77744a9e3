// The running game on a save from the save maker at four local times: the pictures go from
// day through sunset and night (warm lamp light in the blue) to sunrise, and a carrot tapped on
// screen is in the wallet file once the window is closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>

#include "engine/io/files.h"
#include "engine/io/record.h"
#include "engine/render/image.h"
#include "game/state/wallet.h"
#include "drawn_game_fixture.h"
#include "support/game_harness.h"
#include "support/game_process.h"

namespace {

int run_make_save(const std::string& out) {
    std::string cmd = "'" + std::string(POME_MAKE_SAVE_EXE) + "' --out '" + out +
                      "' --items 120 --structures 8 --plants 30 --seed 5 > '" + out + "make_save.log' 2>&1";
    eng::make_dirs(out);
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Look {
    double brightness = 0;  // mean of r, g, b over the world
    double warm = 0;        // share of bright pixels whose red clearly beats their blue
};

// Over the world only: the HUD's corners are left out.
Look look_of(const eng::Image& img) {
    Look l;
    long n = 0, warm = 0;
    for (int y = 110; y < img.height() - 110; y += 3)
        for (int x = 0; x < img.width(); x += 3) {
            eng::Color c = img.get_pixel(x, y);
            l.brightness += (c.r + c.g + c.b) / 3;
            if (c.r > 0.6f && c.r > c.b * 1.5f) ++warm;
            ++n;
        }
    l.brightness /= double(n);
    l.warm = double(warm) / double(n);
    return l;
}

int wallet_total(const std::string& user) {
    Wallet w;
    eng::RecordError err;
    if (!eng::read_record_file(w, user + "SaveData/Wallet.res", &err)) return -1;
    return w.carrots() + w.gold_carrots();
}

}  // namespace

TEST(IslandDayRun, FourHoursOnASaveMakersIslandAndACarrotTapped) {
    test_support::TempDir dir;
    const std::string made = dir.path() + "made/";
    ASSERT_EQ(run_make_save(made), 0) << eng::read_file(made + "make_save.log").value_or("");
    const int before = wallet_total(made);
    ASSERT_GT(before, 0);
    std::map<std::string, Look> looks;
    for (const char* hour : {"12:00", "18:30", "23:00", "06:30"}) {
        SCOPED_TRACE(hour);
        std::string name(hour);
        name.erase(2, 1);
        const std::string run_dir = dir.path() + name + "/";
        std::filesystem::create_directories(run_dir);
        std::filesystem::copy(made, run_dir + "user", std::filesystem::copy_options::recursive);
        auto run = test_support::run_game_script(run_dir, "island_day.txt",
                                                 std::string("--clock 2026-05-01T") + hour + ":00");
        ASSERT_EQ(run.exit_code, 0) << run.log;
        eng::Image shot = eng::Image::load_png(run_dir + "island_day.png");
        ASSERT_EQ(shot.width(), 1280);
        looks[name] = look_of(shot);
        // Kept with the other screenshots of the suite, for a person to look at.
        std::filesystem::copy_file(run_dir + "island_day.png", test_support::screenshot_dir() + "island_day_" + name + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(wallet_total(run_dir + "user/"), before + 1) << run.log;
    }
    // Day, then sunrise nearly as bright, sunset darker, night darkest.
    EXPECT_GT(looks["1200"].brightness, looks["0630"].brightness);
    EXPECT_GT(looks["0630"].brightness, looks["1830"].brightness);
    EXPECT_GT(looks["1830"].brightness, looks["2300"].brightness);
    EXPECT_LT(looks["2300"].brightness, 0.7 * looks["1200"].brightness);
    // At night the lamps' warm pools stand out of the blue.
    EXPECT_GT(looks["2300"].warm, 0.004);
}
