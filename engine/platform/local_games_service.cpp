/*
 * Keeps snapshots as one JSON file per name and answers through signals emitted from deferred
 * calls. A save becomes a closure in writes_, which a single writer thread takes out in order,
 * writes and follows with prune(). Listing and picking read the files directly on the caller's
 * thread without waiting for queued saves, so finish_writes() must come first when a fresh save
 * has to be seen. writes_mutex_ guards the queue and its two flags and is let go while a file is
 * written.
 */
#include "engine/platform/local_games_service.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/platform/os.h"

namespace eng {

namespace {
constexpr const char* ACCOUNT_ID = "local";
}

LocalGamesService::LocalGamesService(std::string dir, const Clock& clock) : dir_(std::move(dir)), clock_(clock) {}

LocalGamesService::~LocalGamesService() {
    {
        // The flag changes under the mutex, so the writer cannot miss it between testing its
        // condition and going to sleep. The inner scope ends before the join because the writer
        // needs the mutex to drain the queue.
        std::lock_guard<std::mutex> lock(writes_mutex_);
        stopping_ = true;
        writes_wake_.notify_one();
    }
    if (writer_.joinable()) writer_.join();
}

void LocalGamesService::finish_writes() {
    std::unique_lock<std::mutex> lock(writes_mutex_);
    // The running write has already left the queue, so an empty queue alone would let this return
    // before the last file is done.
    writes_idle_.wait(lock, [this]() { return writes_.empty() && !writing_; });
}

void LocalGamesService::run_writes() {
    std::unique_lock<std::mutex> lock(writes_mutex_);
    for (;;) {
        writes_wake_.wait(lock, [this]() { return stopping_ || !writes_.empty(); });
        if (writes_.empty()) return;  // stopping, and everything is written
        auto write = std::move(writes_.front());
        writes_.pop_front();
        writing_ = true;
        lock.unlock();
        write();
        lock.lock();
        writing_ = false;
        if (writes_.empty()) writes_idle_.notify_all();
    }
}

void LocalGamesService::sign_in() {
    call_deferred(this, [this]() {
        signed_in_ = true;
        sign_in_success.emit(ACCOUNT_ID);
    });
}

void LocalGamesService::sign_out() {
    call_deferred(this, [this]() {
        signed_in_ = false;
        sign_out_success.emit();
    });
}

bool LocalGamesService::is_valid_name(const std::string& name) {
    // The name becomes part of a path: with no slash and no leading dot it stays in dir_. "../a"
    // fails on its first character, "a/b" on the slash.
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
               c == '_';
    });
}

std::optional<LocalGamesService::Stored> LocalGamesService::read(const std::string& name) const {
    if (!is_valid_name(name)) return std::nullopt;
    std::string err;
    auto text = read_file(path_of(name), &err, MAX_SNAPSHOT_BYTES);
    if (!text) {
        log_warning("Local games service: " + err);
        return std::nullopt;
    }
    // With exceptions off, broken text gives a discarded value, which is not an object and so
    // fails the test below.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    auto text_at = [&j](const char* key) -> const std::string* {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
    };
    const std::string* description = j.is_object() ? text_at("description") : nullptr;
    const std::string* data = j.is_object() ? text_at("data") : nullptr;
    auto modified = j.is_object() ? j.find("modified") : j.end();
    if (!description || !data || modified == j.end() || !modified->is_number() ||
        !std::isfinite(modified->get<double>())) {
        log_warning("Local games service: " + path_of(name) + " is not a snapshot; it is not listed");
        return std::nullopt;
    }
    // The name is the file's, whatever "name" inside the JSON says.
    return Stored{{name, *description, modified->get<double>()}, *data};
}

std::vector<SnapshotInfo> LocalGamesService::snapshots() const {
    std::vector<SnapshotInfo> out;
    std::error_code ec;
    const std::string suffix = FILE_SUFFIX;
    // A folder not yet made sets ec and gives no entries.
    for (const auto& entry : std::filesystem::directory_iterator(dir_, ec)) {
        std::string file = entry.path().filename().string();
        if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        if (auto s = read(file.substr(0, file.size() - suffix.size()))) out.push_back(s->info);
    }
    std::sort(out.begin(), out.end(), [](const SnapshotInfo& a, const SnapshotInfo& b) {
        // At equal times "b" comes before "a"; the fixed order also settles which one prune()
        // removes.
        return a.modified != b.modified ? a.modified > b.modified : a.name > b.name;
    });
    return out;
}

void LocalGamesService::show_saved_games(const std::string& title, bool /*allow_add*/, bool allow_delete,
                                         int max_shown) {
    ListView view{title, allow_delete, snapshots()};
    // A negative limit shows all; 0 empties the list, which then closes at once.
    if (max_shown >= 0 && int(view.snapshots.size()) > max_shown) view.snapshots.resize(std::size_t(max_shown));
    if (view.snapshots.empty() || !present_list) {
        // Nothing to pick from: the list is left at once.
        log_info("Local games service: no saved games to show");
        call_deferred(this, [this]() { saved_games_closed.emit(); });
        return;
    }
    // Set before the call, as the screen may answer with pick() or close_list() from inside it.
    list_open_ = true;
    present_list(view);
}

void LocalGamesService::hide_saved_games() {
    if (!list_open_) return;
    list_open_ = false;
    if (dismiss_list) dismiss_list();
}

void LocalGamesService::pick(const std::string& name) {
    list_open_ = false;
    auto stored = read(name);
    if (!stored) {
        call_deferred(this, [this]() { game_load_fail.emit(); });
        return;
    }
    // The data is read now and moved along, so a later delete does not change the answer.
    call_deferred(this, [this, data = std::move(stored->data)]() { game_load_success.emit(data); });
}

void LocalGamesService::close_list() {
    list_open_ = false;
    call_deferred(this, [this]() { saved_games_closed.emit(); });
}

bool LocalGamesService::delete_snapshot(const std::string& name) {
    if (!is_valid_name(name)) return false;
    std::string err;
    if (remove_file(path_of(name), &err)) return true;
    log_error("Local games service: " + err);
    return false;
}

void LocalGamesService::save_snapshot(const std::string& name, const std::string& data,
                                      const std::string& description) {
    bool ok = is_valid_name(name) && data.size() <= MAX_SNAPSHOT_BYTES;
    if (!ok) {
        log_error("Local games service: a snapshot named \"" + name + "\" cannot be kept here");
        call_deferred(this, [this]() { game_saved_fail.emit(); });
        return;
    }
    // Written on the writer thread: the document is held until then, nothing else is touched.
    auto write = [this, name, data, description, modified = clock_.unix_time()]() {
        // The time was captured when the save was asked for, so a slow disk does not change which
        // snapshot counts as newer.
        make_dirs(dir_);
        nlohmann::json j = {{"name", name}, {"description", description}, {"modified", modified}, {"data", data}};
        std::string err;
        bool written = write_file_atomic(path_of(name), j.dump(), &err);
        if (written)
            prune();
        else
            log_error("Local games service: " + err);
        call_deferred(this, [this, written]() {
            if (written)
                game_saved_success.emit();
            else
                game_saved_fail.emit();
        });
    };
    // Held past the thread's start: two saves cannot both start a writer, and the new thread waits
    // for the mutex.
    std::lock_guard<std::mutex> lock(writes_mutex_);
    writes_.push_back(std::move(write));
    // Started on the first snapshot: most runs never save one.
    if (!writer_.joinable()) writer_ = std::thread([this]() { run_writes(); });
    writes_wake_.notify_one();
}

void LocalGamesService::prune() {
    // Newest first, so the tail holds the oldest: with a limit of 10 and 12 listed, entries 10 and
    // 11 go. Files that read() refuses are neither counted nor removed.
    auto all = snapshots();
    for (std::size_t i = std::size_t(MAX_SNAPSHOTS); i < all.size(); ++i) delete_snapshot(all[i].name);
}

}  // namespace eng
