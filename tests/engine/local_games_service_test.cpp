// The desktop games service: snapshots kept as files of one folder, newest first, never more
// than a handful, names that can never leave the folder, and the list's answers arriving at
// the end of the frame like a real service's. Snapshots are written off the caller's thread.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/io/file_layer.h"
#include "engine/io/files.h"
#include "engine/platform/clock.h"
#include "engine/platform/local_games_service.h"

namespace {

// Each test works in a temporary folder named after the process id, so test programs running side
// by side do not touch each other's files.
struct LocalGames : ::testing::Test {
    std::string root;
    std::string dir;
    // Time moves only when a test advances it, so a snapshot's modified time, and with it the
    // order of the list, is known exactly.
    eng::ManualClock clock{1.8e9};
    void SetUp() override {
        eng::log_set_stdout(false);
        // The deferred queue is reached through free functions and is shared by the whole process.
        // Calls left by an earlier test would otherwise run at this test's first flush.
        eng::clear_deferred();
        root = (std::filesystem::temp_directory_path() / ("pome_games_" + std::to_string(::getpid()))).string() + "/";
        std::filesystem::remove_all(root);
        // The closing slash is needed, because the tests build file paths by plain joining, as in
        // dir + "a.png.snapshot". The folder itself is not created here.
        dir = root + "CloudSaves/";
    }
    void TearDown() override {
        eng::clear_deferred();
        std::filesystem::remove_all(root);
        eng::log_set_stdout(true);
    }
    static std::vector<std::string> names(const std::vector<eng::SnapshotInfo>& list) {
        std::vector<std::string> out;
        for (const auto& s : list) out.push_back(s.name);
        return out;
    }
};

TEST_F(LocalGames, KeepsTheNewestFiveAndAnswersEachSaveAtTheEndOfTheFrame) {
    eng::LocalGamesService games(dir, clock);
    int saved = 0, failed = 0;
    games.game_saved_success.connect([&saved]() { ++saved; });
    games.game_saved_fail.connect([&failed]() { ++failed; });
    for (int i = 0; i < 7; ++i) {
        // Saves lie 120 seconds apart, so no two share a time. With i from 0 to 6, the five newest
        // are 6 down to 2, and 0 and 1 are dropped.
        clock.advance(120);
        games.save_snapshot("Pome-Lune-" + std::to_string(i) + ".png", "{\"n\":" + std::to_string(i) + "}",
                            "save " + std::to_string(i));
    }
    // Two separate steps lead to an answer: finish_writes waits for the disk work, and
    // flush_deferred then delivers the signals. Neither the save nor the wait may call the
    // handlers by itself.
    EXPECT_EQ(saved, 0);
    games.finish_writes();
    EXPECT_EQ(saved, 0);
    eng::flush_deferred();
    // All seven saves count as successes, although two of their snapshots have already been pushed
    // out by newer ones.
    EXPECT_EQ(saved, 7);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(names(games.snapshots()), (std::vector<std::string>{"Pome-Lune-6.png", "Pome-Lune-5.png", "Pome-Lune-4.png",
                                                                  "Pome-Lune-3.png", "Pome-Lune-2.png"}));
    // The same name again replaces its snapshot and counts once.
    clock.advance(120);
    // Before this save the name stands fourth in the list (6, 5, 4, 3, 2). Its new time brings it
    // to the front, and the list stays at five.
    games.save_snapshot("Pome-Lune-3.png", "{\"n\":33}", "again");
    games.finish_writes();
    eng::flush_deferred();
    auto list = games.snapshots();
    // An assertion that stops the test is used here because list[0] is read next.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].name, "Pome-Lune-3.png");
    EXPECT_EQ(list[0].description, "again");
    EXPECT_DOUBLE_EQ(list[0].modified, clock.unix_time());
}

TEST_F(LocalGames, ANameThatCouldLeaveTheFolderIsRefusedAndReportedAsAFailure) {
    eng::LocalGamesService games(dir, clock);
    int saved = 0, failed = 0;
    games.game_saved_success.connect([&saved]() { ++saved; });
    games.game_saved_fail.connect([&failed]() { ++failed; });
    // The set covers a step upwards, a subfolder, the empty name, a leading dot, a space, a bare
    // parent step and a backslash. Each of the seven must produce one failure, which the count
    // below relies on.
    for (const char* name : {"../outside", "a/b", "", ".hidden", "with space", "..", "a\\b"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(eng::LocalGamesService::is_valid_name(name));
        games.save_snapshot(name, "{}", "bad");
    }
    // There is no finish_writes here: the failures of refused names are expected from the flush
    // alone.
    eng::flush_deferred();
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(failed, 7);
    // Joined to the folder, "../outside" would climb out of CloudSaves/ and land at this path
    // directly under root.
    EXPECT_FALSE(eng::file_exists(root + "outside.snapshot"));
    EXPECT_TRUE(games.snapshots().empty());
    // This path would lead straight back into the service's own folder, and the answer is still
    // false.
    EXPECT_FALSE(games.delete_snapshot("../CloudSaves/x"));
    // A dot inside the name is fine, unlike the leading dot of ".hidden" above.
    EXPECT_TRUE(eng::LocalGamesService::is_valid_name("Pome-Lune-2026-05-01-10-00-00.png"));
}

TEST_F(LocalGames, TheListShowsTheNewestFirstAndAPickLoadsThatSnapshot) {
    eng::LocalGamesService games(dir, clock);
    games.save_snapshot("old.png", "old data", "old");
    clock.advance(60);
    games.save_snapshot("new.png", "new data", "new");
    // A file that is no snapshot is not listed.
    games.finish_writes();
    // The suffix is the one real snapshots carry, so the file can only be left out because of its
    // content.
    eng::write_file_atomic(dir + "junk.snapshot", "not json");
    // The answers of the two saves go out now, so the flushes further down deal with the list
    // alone.
    eng::flush_deferred();
    std::vector<eng::LocalGamesService::ListView> shown;
    games.present_list = [&shown](const eng::LocalGamesService::ListView& v) { shown.push_back(v); };
    std::vector<std::string> loaded;
    int closed = 0, load_failed = 0;
    games.game_load_success.connect([&loaded](std::string data) { loaded.push_back(data); });
    games.saved_games_closed.connect([&closed]() { ++closed; });
    games.game_load_fail.connect([&load_failed]() { ++load_failed; });

    games.show_saved_games("Title", false, true, 5);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Title");
    EXPECT_TRUE(shown[0].allow_delete);
    EXPECT_EQ(names(shown[0].snapshots), (std::vector<std::string>{"new.png", "old.png"}));
    EXPECT_TRUE(games.list_open());
    // A pick closes the list at once, but the data waits for the flush, so the caller never gets
    // it in the middle of its own call.
    games.pick("old.png");
    EXPECT_FALSE(games.list_open());
    EXPECT_TRUE(loaded.empty());
    eng::flush_deferred();
    EXPECT_EQ(loaded, (std::vector<std::string>{"old data"}));

    // A snapshot deleted under the list fails to load; leaving the list closes it.
    games.show_saved_games("Title", false, true, 1);
    ASSERT_EQ(shown.size(), 2u);
    // The last argument limits the list: both snapshots are still on disk, but with 1 only the
    // newest is shown.
    EXPECT_EQ(names(shown[1].snapshots), (std::vector<std::string>{"new.png"}));
    EXPECT_TRUE(games.delete_snapshot("new.png"));
    games.pick("new.png");
    games.close_list();
    eng::flush_deferred();
    EXPECT_EQ(load_failed, 1);
    // Counted over the whole test, two showings and two picks give a single closing report.
    EXPECT_EQ(closed, 1);
}

TEST_F(LocalGames, WithNothingToPickTheListClosesAtOnceAndHidingItDismissesTheScreen) {
    eng::LocalGamesService games(dir, clock);
    int presented = 0, dismissed = 0, closed = 0;
    games.present_list = [&presented](const eng::LocalGamesService::ListView&) { ++presented; };
    games.dismiss_list = [&dismissed]() { ++dismissed; };
    games.saved_games_closed.connect([&closed]() { ++closed; });
    games.show_saved_games("Title", false, true, 5);
    eng::flush_deferred();
    // An empty folder never reaches present_list; the caller only hears that the list has closed.
    // Hiding it afterwards therefore has no screen to dismiss.
    EXPECT_EQ(presented, 0);
    EXPECT_EQ(closed, 1);
    games.hide_saved_games();
    EXPECT_EQ(dismissed, 0);

    games.save_snapshot("one.png", "data", "one");
    games.finish_writes();
    eng::flush_deferred();
    games.show_saved_games("Title", false, true, 5);
    EXPECT_EQ(presented, 1);
    games.hide_saved_games();
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(games.list_open());
    // Signing in needs no account here and answers at the end of the frame.
    std::vector<std::string> accounts;
    games.sign_in_success.connect([&accounts](std::string id) { accounts.push_back(id); });
    games.sign_in();
    // The signed-in state changes together with the signal, not when sign_in returns. Only the
    // number of answers is checked, not the id.
    EXPECT_FALSE(games.is_signed_in());
    eng::flush_deferred();
    EXPECT_TRUE(games.is_signed_in());
    EXPECT_EQ(accounts.size(), 1u);
}

// Holds the writes of every thread but the one that made it until opened, and notes the
// paths written on that one.
class HeldLayer : public eng::FileLayer {
public:
    // Construction puts this layer in place for the whole process and takes the current thread as
    // the main one. It must be made before the service whose writes it should hold, and on the
    // test's own thread.
    HeldLayer() : inner_(&eng::file_layer()), main_(std::this_thread::get_id()) { eng::set_file_layer(this); }
    // Opening first releases any waiting writer. No thread may still be inside a call when the
    // members go, so the layer has to outlive the service that uses it.
    ~HeldLayer() override {
        open();
        eng::set_file_layer(inner_);
    }
    // The flag changes under the lock, so a writer between its check and its sleep cannot miss the
    // wake-up. All waiters are woken, and the layer stays open from then on.
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
        opened_.notify_all();
    }
    std::vector<std::string> on_main() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return on_main_;
    }
    bool write_file(const std::string& path, std::string_view data, bool sync, std::string* error) override {
        wait(path);
        return inner_->write_file(path, data, sync, error);
    }
    // The destination is the path recorded for a rename, so a write finished by renaming shows up
    // under its final name.
    bool rename(const std::string& from, const std::string& to, std::string* error) override {
        wait(to);
        return inner_->rename(from, to, error);
    }
    bool remove(const std::string& path, std::string* error) override {
        wait(path);
        return inner_->remove(path, error);
    }
    // Folder calls pass straight through, neither held nor recorded, so making the folder on the
    // main thread does not count as a write there.
    bool make_dir(const std::string& path, std::string* error) override { return inner_->make_dir(path, error); }
    bool sync_dir(const std::string& path, std::string* error) override { return inner_->sync_dir(path, error); }

private:
    // The main thread is noted and let through, never held: it is the one that calls open, so
    // blocking it would stop the test for good. Other threads sleep with the lock released and
    // check the flag again after each wake-up.
    void wait(const std::string& path) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (std::this_thread::get_id() == main_) {
            on_main_.push_back(path);
            return;
        }
        opened_.wait(lock, [this] { return !held_; });
    }
    eng::FileLayer* inner_;
    std::thread::id main_;
    mutable std::mutex mutex_;
    std::condition_variable opened_;
    bool held_ = true;
    std::vector<std::string> on_main_;
};

TEST_F(LocalGames, SnapshotsAreWrittenOffTheCallersThreadAndAllOfThemBeforeTheServiceGoes) {
    // Declared outside the inner block, the layer is destroyed after the service and is still in
    // place for its last writes.
    HeldLayer layer;
    int saved = 0;
    {
        eng::LocalGamesService games(dir, clock);
        games.game_saved_success.connect([&saved]() { ++saved; });
        for (const char* name : {"a.png", "b.png", "c.png"}) games.save_snapshot(name, "{}", name);
        // The frame goes on while the disk is held.
        eng::flush_deferred();
        EXPECT_EQ(saved, 0);
        EXPECT_FALSE(eng::file_exists(dir + "a.png.snapshot"));
        // The layer is opened before the block ends, since the service's destruction waits for its
        // writes and would never return while they are held.
        layer.open();
    }
    EXPECT_TRUE(layer.on_main().empty());
    for (const char* name : {"a.png", "b.png", "c.png"})
        EXPECT_TRUE(eng::file_exists(dir + name + ".snapshot")) << name;
    // The answers of a service that is gone are dropped.
    eng::flush_deferred();
    // The three files exist, yet no success is counted: the flush came after the service was
    // destroyed.
    EXPECT_EQ(saved, 0);
}

}  // namespace
