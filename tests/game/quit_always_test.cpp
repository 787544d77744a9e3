// Closing and quitting always work: the window's close reaches the quit confirmation over any
// screen (and is its Yes when it is open), one confirmation at a time; Escape on a question
// answers No; a save at quit that fails says why and offers Retry or Quit anyway; the system's
// SIGTERM and SIGINT save and end the game without asking; a second copy on one user folder is
// refused; and a script's `quit CODE` is the game's exit code.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "engine/input/input_map.h"
#include "engine/platform/user_dir_lock.h"
#include "game/state/wallet.h"
#include "game/ui/confirmation_menu.h"
#include "game/ui/save_failed_menu.h"
#include "game/ui/ui.h"
#include "saving_fixture.h"
#include "support/game_process.h"
#include "support/simulated_disk.h"

// Checks quitting at two levels. The QuitAlways tests run a game inside the test process, feed it
// window notifications, keys or button signals, and step frames until the popup stack or the
// tree's quit request shows the outcome. The QuitProgram tests start the built executable as its
// own process and judge it by exit code, log and files left behind. The first kind works through
// process-wide objects such as UI and Globals, so the fixture builds and drops the game around
// every test. The environment declared here is handed on to the spawned program.
extern char** environ;

namespace {

using saving_test::SavingGame;

// Owns the folder and the game that runs in it. The helpers reach the UI through its global
// accessor, so they are of use only between SetUp and TearDown.
struct QuitAlways : ::testing::Test {
    test_support::TempDir dir;
    std::unique_ptr<SavingGame> game;

    void SetUp() override {
        eng::log_set_stdout(false);
        eng::InputMap::get().load_defaults();
        // The settings must lie in the folder before the game is built on it and started.
        saving_test::plant_settings(dir.path());
        game = std::make_unique<SavingGame>(dir.path());
        ASSERT_TRUE(game->run_start());
        // Waits for an idle UI and no pending saves, so that the popups and saves a test sees
        // afterwards are its own doing. A failed assertion here keeps the test body from running.
        ASSERT_TRUE(game->run_until([] { return !UI::get()->UI_is_busy() && !Globals::get()->saves_pending(); }));
    }
    void TearDown() override {
        // The game goes first, while its folder still exists; the folder is removed only when the
        // fixture itself is destroyed.
        game.reset();
        // The input map outlives the game, so a key still held would carry over into the next
        // test.
        eng::InputMap::get().release_all();
        eng::log_set_stdout(true);
    }
    UI& ui() { return *UI::get(); }
    void close_window() { game->tree().notify_all(eng::NOTIFICATION_WM_QUIT_REQUEST); }
    void back_request() { game->tree().notify_all(eng::NOTIFICATION_WM_GO_BACK_REQUEST); }
    // Escape as the program sends it: the key first, the back request when nothing took it.
    void escape() {
        for (bool pressed : {true, false}) {
            eng::InputEvent e;
            e.type = eng::InputType::KEY;
            e.keycode = SDLK_ESCAPE;
            e.pressed = pressed;
            game->tree().dispatch_input(e);
            // Only an unhandled press leads to a back request. The release is dispatched as well
            // but never asks for one, so one Escape cannot give two answers.
            if (pressed && !e.handled) back_request();
        }
    }
    // Counts the quit confirmations that are still up. One already on its way out, with its state
    // at GOING or later, adds 0, as does any popup of another type or name.
    int quit_confirmations() const {
        int n = 0;
        for (const auto& e : UI::get()->captive_UI()) {
            auto* m = dynamic_cast<ConfirmationMenu*>(e.node.get());
            n += m && m->name() == "QuitConfirmation" && m->menu_state < BouncyMenu::GOING;
        }
        return n;
    }
    // The last entry of the stack is the topmost popup. Null means either an empty stack or a top
    // of another type.
    template <class T>
    T* top_as() const {
        auto& stack = UI::get()->captive_UI();
        return stack.empty() ? nullptr : dynamic_cast<T*>(stack.back().node.get());
    }
    // Steps frames until the top popup has stopped moving. Tests call it before answering a popup,
    // and it fails if no BouncyMenu comes to rest on top.
    bool settled() { return game->run_until([this] { return top_as<BouncyMenu>() && !top_as<BouncyMenu>()->is_busy(); }); }
};

TEST_F(QuitAlways, ClosingTheWindowOverAnyScreenAsksAndOverTheQuestionIsItsYes) {
    ui().show_new_eula();  // a notice that a back request would only close
    ASSERT_TRUE(settled());
    close_window();
    game->frame();
    ASSERT_EQ(quit_confirmations(), 1);
    // Two entries: the notice stays open underneath while the question lies above it.
    EXPECT_EQ(ui().captive_UI().size(), 2u);  // over the notice
    ASSERT_TRUE(settled());
    close_window();  // the window's close again is the question's Yes
    EXPECT_TRUE(game->run_until([&] { return game->tree().quit_requested(); }));
    EXPECT_EQ(game->tree().exit_code(), 0);
    // The timestamp file shows that Yes saved before the game ended.
    EXPECT_TRUE(eng::file_exists(dir.path() + "SaveData/save_timestamp"));
}

TEST_F(QuitAlways, RequestsInOneFrameAskOnce) {
    // No frame runs between these three requests, so the later ones arrive before the UI has had a
    // frame to work on the first.
    back_request();
    close_window();
    close_window();
    game->frames(3);
    EXPECT_EQ(quit_confirmations(), 1);
    EXPECT_EQ(ui().captive_UI().size(), 1u);
}

TEST_F(QuitAlways, EscapeOnAQuestionAnswersNoAndOnlyThatQuestion) {
    // One counter for each question shows which of them got the No. The first Escape must give 1
    // above and 0 below with one popup left; the second gives 1 below and an idle UI.
    int no_below = 0, no_above = 0;
    ui().open_confirmation_menu({}, std::string("Demolish?"), std::nullopt, {}, UiCallback([&] { ++no_below; }));
    ASSERT_TRUE(settled());
    ui().open_confirmation_menu({}, std::string("Really?"), std::nullopt, {}, UiCallback([&] { ++no_above; }), false);
    ASSERT_TRUE(settled());
    escape();
    game->frames(30);
    EXPECT_EQ(no_above, 1);
    EXPECT_EQ(no_below, 0);
    EXPECT_EQ(ui().captive_UI().size(), 1u);
    escape();
    game->frames(30);
    EXPECT_EQ(no_below, 1);
    EXPECT_FALSE(ui().UI_is_busy());
}

TEST_F(QuitAlways, AFailedSaveAtQuitSaysWhyAndOffersRetryOrQuitAnyway) {
    test_support::SimulatedDisk disk(dir.path());
    disk.set_disk_full(true);
    // A value that is easy to recognise, looked for in the wallet file once the disk has room
    // again.
    Globals::get()->wallet->set_carrots(4242);
    game->frame();  // the wallet's own save fails too, quietly
    Globals::get()->quit_game();
    ASSERT_TRUE(game->run_until([&] { return top_as<SaveFailedMenu>() != nullptr; }));
    auto* notice = top_as<SaveFailedMenu>();
    EXPECT_EQ(notice->label->text(), eng::tr("SAVE_FAILED"));
    EXPECT_NE(notice->sub_label->text().find("No space left on device"), std::string::npos)
        << notice->sub_label->text();
    EXPECT_EQ(notice->yes_button->label()->text(), eng::tr("UI_RETRY"));
    EXPECT_EQ(notice->no_button->label()->text(), eng::tr("UI_QUIT_ANYWAY"));
    EXPECT_FALSE(game->tree().quit_requested());

    // Escape, the back request and the window's close all try again: a stray key loses nothing.
    ASSERT_TRUE(settled());
    escape();
    // Another attempt that fails brings up a new notice, so a different address on top proves the
    // save was tried again. The old pointer is only compared here, not followed.
    ASSERT_TRUE(game->run_until([&] { return top_as<SaveFailedMenu>() && top_as<SaveFailedMenu>() != notice; }));
    notice = top_as<SaveFailedMenu>();
    ASSERT_TRUE(settled());
    close_window();
    ASSERT_TRUE(game->run_until([&] { return top_as<SaveFailedMenu>() && top_as<SaveFailedMenu>() != notice; }));
    EXPECT_FALSE(game->tree().quit_requested());

    // Room again: Retry saves everything and the game ends well.
    disk.set_disk_full(false);
    ASSERT_TRUE(settled());
    // Emits the button's signal directly, with no tap at a screen position.
    top_as<SaveFailedMenu>()->yes_button->pressed.emit();
    ASSERT_TRUE(game->run_until([&] { return game->tree().quit_requested(); }));
    EXPECT_EQ(game->tree().exit_code(), 0);
    // Read into a fresh Wallet, so the value can only have come from the file and not from the
    // running game.
    Wallet w;
    eng::RecordError err;
    ASSERT_TRUE(eng::read_record_file(w, dir.path() + "SaveData/Wallet.res", &err));
    EXPECT_EQ(w.carrots(), 4242);
}

TEST_F(QuitAlways, QuitAnywayEndsTheGameWithAFailureCode) {
    test_support::SimulatedDisk disk(dir.path());
    disk.set_disk_full(true);
    Globals::get()->quit_game();
    ASSERT_TRUE(game->run_until([&] { return top_as<SaveFailedMenu>() != nullptr; }));
    ASSERT_TRUE(settled());
    top_as<SaveFailedMenu>()->no_button->pressed.emit();
    ASSERT_TRUE(game->run_until([&] { return game->tree().quit_requested(); }));
    // The code is 1 here, against 0 after a complete save, so whoever started the game can tell
    // the two apart.
    EXPECT_EQ(game->tree().exit_code(), 1);
}

TEST_F(QuitAlways, TheSystemEndingTheGameSavesWithoutAsking) {
    Globals::get()->wallet->set_carrots(777);
    // A different notification from the window's close: this one must lead to a quit request with
    // no question on the way.
    game->tree().notify_all(eng::NOTIFICATION_WM_TERMINATE_REQUEST);
    ASSERT_TRUE(game->run_until([&] { return game->tree().quit_requested(); }));
    EXPECT_EQ(quit_confirmations(), 0);
    EXPECT_EQ(game->tree().exit_code(), 0);
    Wallet w;
    eng::RecordError err;
    ASSERT_TRUE(eng::read_record_file(w, dir.path() + "SaveData/Wallet.res", &err));
    EXPECT_EQ(w.carrots(), 777);
}

TEST_F(QuitAlways, TheSystemEndingTheGameOnAFullDiskStillEndsIt) {
    test_support::SimulatedDisk disk(dir.path());
    disk.set_disk_full(true);
    game->tree().notify_all(eng::NOTIFICATION_WM_TERMINATE_REQUEST);
    ASSERT_TRUE(game->run_until([&] { return game->tree().quit_requested(); }));
    // No notice may wait for an answer here; the failed save shows only in the exit code.
    EXPECT_EQ(top_as<SaveFailedMenu>(), nullptr);
    EXPECT_EQ(game->tree().exit_code(), 1);
}

// --- the real program ------------------------------------------------------------------------------

// The program on a script, in the background.
struct Program {
    // Above 0 only while there is a child to look after; -1 after a failed start or once wait has
    // collected it.
    pid_t pid = -1;
    Program(const std::string& dir, const std::string& script) {
        std::string exe = POME_GAME_EXE;
        std::string scripts = std::string(POME_DATA_DIR) + "/../tests/scripts/";
        std::string user = dir + "user", script_path = scripts + script;
        std::vector<std::string> args = {exe, "--headless", "--seed", "7", "--clock", "2026-05-01T10:00:00",
                                         "--user-dir", user, "--script", script_path};
        std::vector<char*> argv;
        // These pointers lead into the strings of args, so args must stay unchanged until the
        // spawn. The null added after the loop ends the list, as posix_spawn requires.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        std::string out = dir + script + ".out";
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Must come after the open above: descriptor 2 becomes a copy of what 1 is at that moment,
        // so errors land in the same file.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // Set in the test process itself, because the child receives this environment. Both values
        // stay set for whatever runs later in the process.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // posix_spawn returns an error number and may leave pid undefined on failure, so it is put
        // back to -1.
        if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program() {
        // A test that stops early leaves no running process or zombie behind. The check matters,
        // since kill with -1 would signal every process it may reach.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // The exit code, or -1 when it did not end in time (or was killed).
    // The bound only catches a hang: a sanitizer build on a busy machine starts slowly.
    int wait(double seconds = 120) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            // With WNOHANG the call returns 0 while the child still runs, and the loop sleeps and
            // asks again.
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                // Once collected, the number may be given to another process, so the destructor
                // must not signal it.
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Out of time, pid is kept, so the destructor still ends the child.
        return -1;
    }
};

// Reads the whole file again every 20 ms until the text turns up. A file that cannot be read
// counts as empty, so this may be called before the program has created its log.
bool log_says(const std::string& path, const std::string& line, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (eng::read_file(path).value_or("").find(line) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(QuitProgram, SigtermAndSigintSaveEverythingAndEndWithoutAsking) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
        test_support::TempDir dir;
        Program game(dir.path(), "wait_for_signal.txt");
        ASSERT_GT(game.pid, 0);
        const std::string log = dir.path() + "user/logs/pome_lune.log";
        // Unhandled, either signal would end the process at once, so it is sent only after the log
        // shows that the game is up.
        ASSERT_TRUE(log_says(log, "Script: on the island", 120)) << eng::read_file(log).value_or("");
        ASSERT_EQ(::kill(game.pid, sig), 0);
        // A 0 also proves that the program ended by itself: death by the signal would give -1.
        EXPECT_EQ(game.wait(), 0) << eng::read_file(log).value_or("");
        std::string said = eng::read_file(log).value_or("");
        EXPECT_NE(said.find("saving..."), std::string::npos);
        EXPECT_NE(said.find("quitting"), std::string::npos);
        EXPECT_EQ(said.find("QuitConfirmation"), std::string::npos);
        for (const char* f : {"save_timestamp", "Wallet.res", "Island.res", "Settings.res"})
            EXPECT_TRUE(eng::file_exists(dir.path() + "user/SaveData/" + f)) << f;
    }
}

TEST(QuitProgram, AFailedSaveAtQuitShowsWhyAndQuitAnywayEndsWithAFailureCode) {
    test_support::TempDir dir;
    saving_test::plant_settings(dir.path() + "user/");
    // The wallet's temporary cannot be made: a folder with something in it stands there.
    eng::make_dirs(dir.path() + "user/SaveData/Wallet.res.tmp.res/blocked");
    auto run = test_support::run_game_script(dir.path(), "save_failed.txt");
    EXPECT_EQ(run.exit_code, 1) << run.log;
    EXPECT_TRUE(eng::file_exists(dir.path() + "save_failed.png"));
    EXPECT_FALSE(eng::file_exists(dir.path() + "save_failed_still_running.png"));
    EXPECT_NE(run.log.find("The game could not be saved: wallet: cannot create"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("the player chose to go without a complete save"), std::string::npos);
    // Everything else was saved all the same.
    EXPECT_TRUE(eng::file_exists(dir.path() + "user/SaveData/Island.res"));
}

TEST(QuitProgram, ASecondCopyOnTheSameFolderSaysSoAndEnds) {
    test_support::TempDir dir;
    eng::make_dirs(dir.path() + "user");
    // The test process plays the first copy by holding the lock file, so the folder has to exist
    // before this.
    eng::UserDirLock first;
    std::string err;
    ASSERT_TRUE(first.acquire(dir.path() + "user/pome_lune.lock", &err)) << err;
    auto run = test_support::run_game_script(dir.path(), "first_start.txt");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.log.find("already running on the folder " + dir.path() + "user/"), std::string::npos) << run.log;
    EXPECT_FALSE(eng::dir_exists(dir.path() + "user/SaveData"));  // it touched nothing
    // Without this the next run would be refused too and end with 1. The 3 expected from it
    // differs from both the refusal and a normal end.
    first.release();
    run = test_support::run_game_script(dir.path(), "quit_code.txt");
    EXPECT_EQ(run.exit_code, 3) << run.log;  // and a script's quit code is the game's
}

}  // namespace
