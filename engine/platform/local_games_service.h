#pragma once
// The desktop's games service: a stand-in that keeps the game's snapshots as files in a
// folder of the user folder, signs in at once (there is no account), and shows its list of
// saved games through a screen the game supplies. Every answer comes at the end of the frame,
// as a real service's would. Snapshot names are checked before they name a file, files are
// written whole (temporary, sync, rename), and no more than MAX_SNAPSHOTS are kept. Snapshots
// are written by a thread of the service's own, one after another in the order asked, so a
// frame that saves one never waits for the disk; its answer comes at the end of the frame
// after the write.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/clock.h"
#include "engine/platform/games_service.h"

namespace eng {

class LocalGamesService : public GamesService {
public:
    static constexpr std::size_t MAX_SNAPSHOT_BYTES = std::size_t(16) << 20;
    static constexpr const char* FILE_SUFFIX = ".snapshot";

    // `dir` ends with '/'; it is made at the first save.
    LocalGamesService(std::string dir, const Clock& clock);
    // Writes every snapshot asked for before it goes.
    ~LocalGamesService() override;

    bool is_signed_in() const override { return signed_in_; }
    void sign_in() override;
    void sign_out() override;
    void show_saved_games(const std::string& title, bool allow_add, bool allow_delete, int max_shown) override;
    void hide_saved_games() override;
    // The list is drawn in the game's window.
    bool saved_games_take_focus() const override { return false; }
    void save_snapshot(const std::string& name, const std::string& data, const std::string& description) override;

    // What the list screen shows: the newest snapshots first.
    struct ListView {
        std::string title;
        bool allow_delete = false;
        std::vector<SnapshotInfo> snapshots;
    };
    // The game's list screen. Without one, or without snapshots, the list closes at once.
    std::function<void(const ListView&)> present_list;
    // Takes the screen away (the game went on without it).
    std::function<void()> dismiss_list;

    // The list screen's answers: a pick loads that snapshot; leaving closes the list.
    void pick(const std::string& name);
    void close_list();
    // Removes one snapshot; false when it could not be removed.
    bool delete_snapshot(const std::string& name);
    bool list_open() const { return list_open_; }
    // Blocks until every snapshot asked for is written (their answers still come at the end of
    // a frame).
    void finish_writes();

    // Every readable snapshot, newest first (equal times by name).
    std::vector<SnapshotInfo> snapshots() const;
    const std::string& dir() const { return dir_; }
    // A name that may name a file here: letters, digits, '.', '-' and '_', not starting with
    // '.', at most 128 characters.
    static bool is_valid_name(const std::string& name);

private:
    struct Stored {
        SnapshotInfo info;
        std::string data;
    };
    std::optional<Stored> read(const std::string& name) const;
    std::string path_of(const std::string& name) const { return dir_ + name + FILE_SUFFIX; }
    void prune();
    // The writer thread's loop.
    void run_writes();

    std::string dir_;
    const Clock& clock_;
    bool signed_in_ = false;
    bool list_open_ = false;

    std::mutex writes_mutex_;
    std::condition_variable writes_wake_, writes_idle_;
    std::deque<std::function<void()>> writes_;
    bool writing_ = false, stopping_ = false;
    std::thread writer_;
};

}  // namespace eng
