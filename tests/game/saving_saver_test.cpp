// The saver during play: no record file is written on the main thread, quitting writes out
// every save still waiting, and saves of one record in a row leave the newest on the disk,
// whole, wherever a power cut comes between them.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/file_layer.h"
#include "engine/scene/node.h"
#include "game/state/post_tutorial.h"
#include "game/state/wallet.h"
#include "saving_fixture.h"
#include "saving_rounds.h"
#include "support/simulated_disk.h"

namespace {

namespace fs = std::filesystem;
using saving_test::StagesFixture;

// Passes every operation on to the layer that was in place, noting the paths changed on the
// main thread (the one that made it). Closed, it holds every other thread's operations until
// it is opened: saves then pile up in the saver's queue. The main thread is never held, so a
// write there is noted rather than hung.
class ThreadLayer : public eng::FileLayer {
public:
    ThreadLayer() : inner_(&eng::file_layer()), main_(std::this_thread::get_id()) { eng::set_file_layer(this); }
    ~ThreadLayer() override {
        open();
        eng::set_file_layer(inner_);
    }

    void close() {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
    }
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = false;
        opened_.notify_all();
    }
    std::vector<std::string> on_main() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return on_main_;
    }
    std::vector<std::string> elsewhere() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return elsewhere_;
    }

    bool write_file(const std::string& path, std::string_view data, bool sync, std::string* error) override {
        note(path);
        return inner_->write_file(path, data, sync, error);
    }
    bool rename(const std::string& from, const std::string& to, std::string* error) override {
        note(to);
        return inner_->rename(from, to, error);
    }
    bool remove(const std::string& path, std::string* error) override {
        note(path);
        return inner_->remove(path, error);
    }
    bool make_dir(const std::string& path, std::string* error) override { return inner_->make_dir(path, error); }
    bool sync_dir(const std::string& path, std::string* error) override { return inner_->sync_dir(path, error); }

private:
    void note(const std::string& path) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (std::this_thread::get_id() == main_) {
            on_main_.push_back(path);
            return;
        }
        opened_.wait(lock, [this] { return !closed_; });
        elsewhere_.push_back(path);
    }

    eng::FileLayer* inner_;
    std::thread::id main_;
    mutable std::mutex mutex_;
    std::condition_variable opened_;
    bool closed_ = false;
    std::vector<std::string> on_main_, elsewhere_;
};

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool any_ends_with(const std::vector<std::string>& paths, const std::string& tail) {
    for (const auto& p : paths)
        if (ends_with(p, tail)) return true;
    return false;
}

struct SaverDuringPlay : StagesFixture {
    Island island;
    int round = 0;

    void start_again() {
        make_globals(dir.path());
        run_stages();
    }
    // A finished tutorial, every record loaded, round 1 in each of them.
    void start_played() {
        small_catalogue();
        saving_test::plant_settings(dir.path());
        ASSERT_TRUE(eng::write_record_file(PostTutorial(), save_dir() + "PostTutorial.res"));
        run_stages();
        saving_test::set_round(g(), island, clock, round, 1);
    }
};

TEST_F(SaverDuringPlay, NoRecordFileIsWrittenOnTheMainThread) {
    start_played();
    const auto& bun = *g().BunData->bun_resource_list.at(0);
    // What each save of play writes, by the file that shows it.
    const std::vector<std::pair<std::string, std::string>> saves = {
        {"settings", "Settings.res"},
        {"wallet", "Wallet.res"},
        {"achievements", "Achievements.res"},
        {"rungame", "RunGameSave.res"},
        {"news", "News.res"},
        {"post_tutorial", "PostTutorial.res"},
        {"shop_stock", "ShopStock.res"},
        {"inventory", "Inventory/Inventory.res"},
        {"inventory", "Inventory/Items/0.res"},
        {"inventory", "Inventory/Inventory.journal"},
        {"photo_album", "PhotoAlbum/PhotoAlbum.res"},
        {"island", "Island.res"},
        {"timestamp", "save_timestamp"},
        {"bun_data", "Buns/" + bun.file_stem() + ".res"},
        {"the buns' albums", "Buns/" + bun.name + "/PhotoAlbum.res"},
    };
    ThreadLayer layer;
    std::set<std::string> asked;
    for (const auto& [record, file] : saves)
        if (record.find(' ') == std::string::npos && asked.insert(record).second) g().queue_save(record);
    g().request_save("wallet");
    g().request_save_settings();
    flush();
    g().saver_thread_start(Globals::SaverOp::BUN_DATA);
    g().saver_thread_start(Globals::SaverOp::BUN_PHOTOS);
    g().saver_thread_start(Globals::SaverOp::PHOTO_ALBUM);
    // The hints run out: their file goes, after the writes of it still queued.
    g().set_post_tutorial(nullptr);
    g().finish_pending_saves();
    flush();
    EXPECT_EQ(layer.on_main(), std::vector<std::string>{}) << "written on the main thread";
    const auto written = layer.elsewhere();
    for (const auto& [record, file] : saves) EXPECT_TRUE(any_ends_with(written, file)) << record << ": " << file;
    EXPECT_FALSE(eng::file_exists(save_dir() + "PostTutorial.res"));
    EXPECT_TRUE(saving_test::temporaries_under(save_dir()).empty());
}

TEST_F(SaverDuringPlay, SavesOfOneRecordInARowLeaveTheNewestWhatever) {
    start_played();
    // The frame goes on while the saver is held: every copy is taken at once, in order.
    {
        ThreadLayer layer;
        layer.close();
        for (int carrots : {11, 12, 13, 14, 15}) {
            g().wallet->set_carrots(carrots);
            g().queue_save("wallet");
        }
        eng::clear_deferred();  // the setters' own requests
        EXPECT_TRUE(g().saves_pending());
        EXPECT_TRUE(layer.elsewhere().empty());
        layer.open();
        g().finish_pending_saves();
        EXPECT_EQ(layer.on_main(), std::vector<std::string>{});
    }
    start_again();
    EXPECT_EQ(g().wallet->carrots(), 15);
}

// Power cuts between saves of one record asked for in a row: the file is always one of the
// copies asked for (or the one before), whole, and never older than after an earlier cut.
TEST_F(SaverDuringPlay, APowerCutBetweenSavesInARowNeverLeavesATornOrOlderFile) {
    start_played();
    g().wallet->set_carrots(100);
    ASSERT_TRUE(g().save_wallet());
    test_support::MemoryTempDir kept;
    auto copy_tree = [](const std::string& from, const std::string& to) {
        std::error_code ec;
        fs::remove_all(to, ec);
        fs::create_directories(to);
        fs::copy(from, to, fs::copy_options::recursive);
    };
    copy_tree(dir.path(), kept.path());
    const std::vector<int> asked = {1, 2, 3, 4, 5};
    auto save_in_a_row = [&] {
        for (int carrots : asked) {
            g().wallet->set_carrots(carrots);
            g().queue_save("wallet");
        }
        eng::clear_deferred();
        g().finish_pending_saves();
    };
    long total = 0;
    {
        test_support::SimulatedDisk disk(dir.path());
        save_in_a_row();
        total = disk.operations();
    }
    ASSERT_GE(total, long(asked.size()) * 3);
    int last = 0;  // the place in `asked` of the copy on the disk; 0 for the one before
    for (long cut = 0; cut <= total; ++cut) {
        SCOPED_TRACE("power cut after operation " + std::to_string(cut) + " of " + std::to_string(total));
        copy_tree(kept.path(), dir.path());
        start_again();
        ASSERT_EQ(g().wallet->carrots(), 100);
        {
            test_support::SimulatedDisk disk(dir.path());
            disk.cut_after(cut);
            save_in_a_row();
            disk.cut_power();
        }
        start_again();
        const int carrots = g().wallet->carrots();
        const int at = carrots == 100 ? 0 : int(std::find(asked.begin(), asked.end(), carrots) - asked.begin()) + 1;
        ASSERT_LE(at, int(asked.size())) << carrots << " carrots: no copy asked for";
        EXPECT_GE(at, last) << "an older copy after a later cut";
        last = at;
        EXPECT_FALSE(eng::file_exists(save_dir() + "Wallet.res.corrupt")) << "torn";
        if (cut == total) {
            EXPECT_EQ(carrots, asked.back());
        }
    }
    EXPECT_EQ(last, int(asked.size()));
}

// Opens the layer when the game ends, before the saver is told to stop: everything still
// queued then is what the end has to write out.
class OpenAtShutdown : public eng::Node {
public:
    explicit OpenAtShutdown(ThreadLayer& layer) : eng::Node("OpenAtShutdown"), layer_(layer) {}

protected:
    void _notification(int what) override {
        eng::Node::_notification(what);
        if (what == eng::NOTIFICATION_SHUTDOWN) layer_.open();
    }

private:
    ThreadLayer& layer_;
};

TEST(SaverAtQuit, QuittingWritesOutEverySaveStillWaiting) {
    test_support::TempDir dir;
    saving_test::plant_settings(dir.path());
    auto game = std::make_unique<saving_test::SavingGame>(dir.path());
    ASSERT_TRUE(game->run_start());
    game->g().finish_pending_saves();
    const std::string save = game->g().save_dir();
    ThreadLayer layer;
    layer.close();
    auto* opener = game->tree().root()->add<OpenAtShutdown>(layer);
    game->tree().root()->move_child(opener, 0);
    Globals& g = game->g();
    for (int carrots : {21, 22, 23}) {
        g.wallet->set_carrots(carrots);
        g.queue_save("wallet");
    }
    g.settings()->set_camera_speed(7.0);
    g.queue_save("settings");
    g.queue_save("island");
    g.queue_save("inventory");
    g.queue_save("timestamp");
    // The player quits without the quit's own save: only what is queued is written.
    g.quit_without_saving();
    game->frame();
    ASSERT_TRUE(game->tree().quit_requested());
    ASSERT_TRUE(g.saves_pending());
    EXPECT_TRUE(layer.elsewhere().empty()) << "held until the end";
    game.reset();
    EXPECT_EQ(layer.on_main(), std::vector<std::string>{});

    Wallet w;
    eng::RecordError err;
    ASSERT_TRUE(eng::read_record_file(w, save + "Wallet.res", &err)) << err.reason;
    EXPECT_EQ(w.carrots(), 23);
    Settings s;
    ASSERT_TRUE(eng::read_record_file(s, save + "Settings.res", &err)) << err.reason;
    EXPECT_EQ(s.camera_speed(), 7.0);
    const auto written = layer.elsewhere();
    for (const char* file : {"Island.res", "Inventory/Inventory.res", "save_timestamp"})
        EXPECT_TRUE(any_ends_with(written, file)) << file;
    EXPECT_TRUE(saving_test::temporaries_under(save).empty());
}

// A minute of a real game with the player changing things: the frames write no file.
TEST(SaverInAGame, AMinuteOfPlayWritesNoFileOnTheMainThread) {
    test_support::TempDir dir;
    saving_test::plant_settings(dir.path());
    saving_test::SavingGame game(dir.path());
    ASSERT_TRUE(game.run_start());
    game.g().finish_pending_saves();
    ThreadLayer layer;
    Globals& g = game.g();
    for (int i = 0; i < 60; ++i) {
        g.wallet->add_carrots(1, Wallet::CarrotType::CARROT);
        if (i % 10 == 0) {
            g.settings()->set_camera_speed(1.0 + i / 10);
            g.request_save_settings();  // as the settings menu does
        }
        if (i % 15 == 0) g.queue_save("island");
        if (i % 20 == 0) g.queue_save("inventory");
        game.frame(1.0);
    }
    g.finish_pending_saves();
    EXPECT_EQ(layer.on_main(), std::vector<std::string>{});
    EXPECT_TRUE(any_ends_with(layer.elsewhere(), "Wallet.res"));
    EXPECT_TRUE(any_ends_with(layer.elsewhere(), "Settings.res"));
}

}  // namespace
