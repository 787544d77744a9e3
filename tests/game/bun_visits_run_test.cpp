// The real program on a save from the save maker with seated buns, headless with a fixed seed
// and clock: the buns sit on their seats; two hours away give a pass whose leavers' tips are
// in the jar; the next start finds the same buns on the same seats.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sys/wait.h>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/io/files.h"
#include "engine/platform/os.h"
#include "engine/render/image.h"
#include "support/game_harness.h"
#include "support/game_process.h"

namespace {

using Seat = std::tuple<int, int, int, int>;  // bun, object's item id, object index, seat index

std::set<Seat> saved_seats(const std::string& user) {
    std::set<Seat> out;
    auto text = eng::read_file(user + "SaveData/Island.res");
    if (!text) return out;
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    for (const auto& b : doc["fields"]["buns"])
        out.insert({b["id"].get<int>(), b["interactable_id"].get<int>(), b["interactable_idx"].get<int>(),
                    b["ip_idx"].get<int>()});
    return out;
}

std::vector<int> tipped_buns(const std::string& user) {
    std::vector<int> out;
    auto text = eng::read_file(user + "SaveData/Wallet.res");
    if (!text) return out;
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    for (const auto& t : doc["fields"]["tip_jar"]) out.push_back(t["bun_id"].get<int>());
    return out;
}

TEST(ScriptedRun, BunsSitTipAfterTwoHoursAwayAndComeBackOnTheirSeats) {
    test_support::TempDir dir;
    const std::string user = dir.path() + "user/";
    eng::make_dirs(user);
    std::string cmd = "'" + std::string(POME_MAKE_SAVE_EXE) + "' --out '" + user +
                      "' --items 30 --structures 5 --plants 12 --buns 12 --seed 3 > '" + dir.path() + "make_save.log' 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << eng::read_file(dir.path() + "make_save.log").value_or("");
    const std::set<Seat> made = saved_seats(user);
    ASSERT_EQ(made.size(), 12u);

    auto run = test_support::run_game_script(dir.path(), "bun_visits.txt");
    ASSERT_EQ(run.exit_code, 0) << run.log;
    for (const char* shot : {"buns_seated.png", "buns_after_two_hours.png"}) {
        eng::Image img = eng::Image::load_png(dir.path() + shot);
        EXPECT_EQ(img.width(), 1280) << shot;
    }
    // Every saved bun left at the forced pass, the first ten with a tip (the jar holds ten).
    std::set<int> made_buns;
    for (auto& s : made) made_buns.insert(std::get<0>(s));
    const std::vector<int> tips = tipped_buns(user);
    EXPECT_EQ(tips.size(), 10u);
    for (std::size_t i = 0; i < tips.size() && i < made.size(); ++i)
        EXPECT_TRUE(made_buns.count(tips[i])) << "tip " << i << " comes from a bun that left, not a simulated visit";
    const std::set<Seat> after = saved_seats(user);
    EXPECT_FALSE(after.empty()) << "new buns came";

    // Five minutes after that pass: the same buns on the same seats.
    auto again = test_support::run_game_script(dir.path(), "bun_visits_again.txt", "--clock 2026-05-01T12:05:00");
    ASSERT_EQ(again.exit_code, 0) << again.log;
    EXPECT_EQ(saved_seats(user), after);
}

}  // namespace
