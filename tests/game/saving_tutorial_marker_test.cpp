// The tutorial marker never wipes a finished game: the tutorial's end is stored in the
// settings, durably, before the marker goes; a marker beside settings that say so (or that
// cannot say) keeps the save; and the wipe of an unfinished tutorial's save is all or
// nothing, whenever the power goes.
#include <gtest/gtest.h>

#include "game/state/settings.h"
#include "game/state/wallet.h"
#include "saving_fixture.h"
#include "support/simulated_disk.h"

namespace {

using saving_test::read_text;
using saving_test::StagesFixture;
using saving_test::write_text;

struct TutorialMarker : StagesFixture {
    void start_again() {
        make_globals(dir.path());
        run_stages();
    }
    // A save folder of a game whose player owns 5000 carrots, with the marker beside it.
    void plant_rich_game_with_marker(const std::string& settings_text) {
        eng::make_dirs(save_dir());
        Wallet w;
        w.set_carrots(5000);
        ASSERT_TRUE(eng::write_record_file(w, save_dir() + "Wallet.res"));
        write_text(save_dir() + "Wallet.res.corrupt", "an old damaged copy");
        if (!settings_text.empty()) write_text(save_dir() + "Settings.res", settings_text);
        write_text(save_dir() + "tutorial_mode", "");
    }
    static std::string settings_saying(bool completed) {
        Settings s;
        s.version_string = "1.5.15";
        s.tutorial_completed = completed;
        return eng::record_to_text(s);
    }
};

TEST_F(TutorialMarker, AMarkerThatOutlivedTheTutorialWipesNothing) {
    struct Case {
        const char* what;
        std::string settings;
        bool kept;
    };
    const Case cases[] = {
        {"the settings say the tutorial ended", settings_saying(true), true},
        {"the settings do not parse", "{\"record\": \"Settings\", \"fie", true},
        {"the settings' own field is damaged",
         R"({"record": "Settings", "fields": {"version_string": "1.5.15", "tutorial_completed": 3}})", true},
        {"the settings say it did not end", settings_saying(false), false},
        {"no settings at all", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::MemoryTempDir user;
        make_globals(user.path());
        plant_rich_game_with_marker(c.settings);
        run_stages();
        EXPECT_EQ(g().wallet->carrots(), c.kept ? 5000 : Wallet::START_CARROTS);
        EXPECT_EQ(eng::file_exists(save_dir() + "Wallet.res.corrupt"), c.kept);
        EXPECT_EQ(g().tutorial_mode(), !c.kept);
        // A kept save loses its stale marker; a wiped one starts the tutorial with a new one.
        EXPECT_EQ(eng::file_exists(save_dir() + "tutorial_mode"), !c.kept);
        EXPECT_FALSE(eng::dir_exists(g().discarded_save_dir()));
    }
}

TEST_F(TutorialMarker, TheTutorialsEndIsInTheSettingsOnDiskBeforeTheMarkerGoes) {
    run_stages();
    ASSERT_TRUE(g().tutorial_mode());
    test_support::SimulatedDisk disk(dir.path());
    g().set_tutorial_mode(false);
    g().finish_pending_saves();  // both go through the saver, in this order
    auto log = disk.log();
    auto at = [&](const std::string& op) {
        return std::find(log.begin(), log.end(), op) - log.begin();
    };
    std::string folder = save_dir().substr(0, save_dir().size() - 1);
    auto settings_in = at("rename " + save_dir() + "Settings.res.tmp.res " + save_dir() + "Settings.res");
    auto marker_gone = at("remove " + save_dir() + "tutorial_mode");
    ASSERT_LT(marker_gone, long(log.size()));
    EXPECT_LT(settings_in, marker_gone);
    auto synced = std::find(log.begin() + settings_in, log.end(), "syncdir " + folder) - log.begin();
    EXPECT_LT(synced, marker_gone);
    EXPECT_NE(std::find(log.begin() + marker_gone, log.end(), "syncdir " + folder), log.end());
    Settings s;
    eng::RecordError err;
    ASSERT_TRUE(eng::read_record_file(s, save_dir() + "Settings.res", &err));
    EXPECT_TRUE(s.tutorial_completed);
}

// Whenever the power goes while the tutorial ends, the next start keeps the game.
TEST_F(TutorialMarker, APowerCutWhileTheTutorialEndsNeverWipes) {
    small_catalogue();
    auto first_start = [this] {
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        start_again();
        ASSERT_TRUE(g().tutorial_mode());
        g().wallet->set_carrots(4321);
        ASSERT_TRUE(g().save_wallet());
        eng::clear_deferred();
    };
    first_start();
    long total = 0;
    {
        test_support::SimulatedDisk disk(dir.path());
        g().set_tutorial_mode(false);
        g().finish_pending_saves();
        total = disk.operations();
    }
    ASSERT_GT(total, 2);
    for (long cut = 0; cut <= total; ++cut) {
        SCOPED_TRACE("power cut after operation " + std::to_string(cut));
        first_start();
        {
            test_support::SimulatedDisk disk(dir.path());
            disk.cut_after(cut);
            g().set_tutorial_mode(false);
            g().finish_pending_saves();
            disk.cut_power();
        }
        eng::clear_deferred();  // the marker's retry
        start_again();
        // Either nothing of the tutorial's end reached the disk (the start wipes, as it should
        // for a tutorial that did not end), or it ended and the game is whole.
        bool ended = !g().tutorial_mode();
        if (ended) {
            EXPECT_EQ(g().wallet->carrots(), 4321);
        }
        if (cut == total) {
            EXPECT_TRUE(ended);
        }
        // Never a marker left beside settings that say the tutorial ended.
        Settings s;
        eng::RecordError err;
        if (eng::read_record_file(s, save_dir() + "Settings.res", &err) && s.tutorial_completed) {
            EXPECT_FALSE(eng::file_exists(save_dir() + "tutorial_mode"));
        }
    }
}

// The wipe renames the folder aside first: whenever the power goes, the next start finds the
// whole folder (and wipes again) or none of it, never a part.
TEST_F(TutorialMarker, TheWipeIsAllOrNothing) {
    small_catalogue();
    plant_rich_game_with_marker(settings_saying(false));
    write_text(save_dir() + "Buns/Nobody.res", "bun");
    write_text(save_dir() + "Inventory/Items/0.res", "slot");
    test_support::MemoryTempDir kept;
    std::filesystem::copy(dir.path(), kept.path(), std::filesystem::copy_options::recursive);
    long total = 0;
    {
        test_support::SimulatedDisk disk(dir.path());
        g().load_pre_first_stage();
        total = disk.operations();
    }
    EXPECT_FALSE(eng::dir_exists(save_dir()));
    EXPECT_FALSE(eng::dir_exists(g().discarded_save_dir()));
    for (long cut = 0; cut <= total; ++cut) {
        SCOPED_TRACE("power cut after operation " + std::to_string(cut));
        std::filesystem::remove_all(dir.path());
        std::filesystem::copy(kept.path(), dir.path(), std::filesystem::copy_options::recursive);
        make_globals(dir.path());
        {
            test_support::SimulatedDisk disk(dir.path());
            disk.cut_after(cut);
            g().load_pre_first_stage();
            disk.cut_power();
        }
        // What is left: the whole folder with its marker, or no folder.
        if (eng::dir_exists(save_dir())) {
            EXPECT_TRUE(eng::file_exists(save_dir() + "tutorial_mode"));
            EXPECT_EQ(read_text(save_dir() + "Buns/Nobody.res"), "bun");
            EXPECT_EQ(read_text(save_dir() + "Inventory/Items/0.res"), "slot");
        }
        start_again();
        EXPECT_TRUE(g().tutorial_mode());
        EXPECT_EQ(g().wallet->carrots(), Wallet::START_CARROTS);
        EXPECT_FALSE(eng::file_exists(save_dir() + "Buns/Nobody.res"));
        EXPECT_FALSE(eng::dir_exists(g().discarded_save_dir()));
    }
}

}  // namespace
