#pragma once
// A file layer for tests that keeps apart what was written but not yet synced from what was,
// as careful storage engines test theirs. Every operation is done on the real disk (so
// reading works as always) and also on a model of the disk's durable state: a file's data is
// durable once the file is synced, a folder's entries (new files and folders, renames,
// removals) once the folder is synced. `cut_power` then puts the durable state on the disk,
// throwing away every unsynced write, as a power cut would.
//
// It can count operations, fail after a given count (the power goes, every later operation
// fails), fail writes as a full disk does, and note every operation for tests that check
// which syncs were made.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/file_layer.h"
#include "support/game_harness.h"

namespace test_support {

// A fresh folder in memory (/dev/shm) where there is one, else in the system's temporary
// folder; removed at the end. Tests that write thousands of files keep off the real disk.
class MemoryTempDir : public TempDir {
public:
    MemoryTempDir() : TempDir(base()) {}

private:
    static std::filesystem::path base() {
        std::error_code ec;
        return std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                              : std::filesystem::temp_directory_path();
    }
};

class SimulatedDisk : public eng::FileLayer {
public:
    // Models the tree under `root` (a folder, ending or not with '/') as wholly durable now,
    // and starts passing every operation to the disk.
    explicit SimulatedDisk(const std::string& root) : root_(trim(root)) {
        root_dir_ = scan(root_);
        eng::set_file_layer(this);
    }
    ~SimulatedDisk() override { eng::set_file_layer(nullptr); }

    // The power goes after `n` more operations (each operation below counts as one; a write
    // with its sync counts as two): every later one fails. -1: never.
    void cut_after(long n) {
        std::lock_guard<std::mutex> lock(mutex_);
        cut_after_ = n;
    }
    long operations() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return operations_;
    }
    bool power_is_off() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return off_;
    }
    // Writes fail as on a full disk (nothing else does).
    void set_disk_full(bool full) {
        std::lock_guard<std::mutex> lock(mutex_);
        full_ = full;
    }
    // Folder syncs fail (as on a file system that cannot).
    void set_folder_syncs_fail(bool fail) {
        std::lock_guard<std::mutex> lock(mutex_);
        dir_syncs_fail_ = fail;
    }
    // "write PATH", "sync PATH", "rename FROM TO", "remove PATH", "mkdir PATH", "syncdir PATH".
    std::vector<std::string> log() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return log_;
    }
    void clear_log() {
        std::lock_guard<std::mutex> lock(mutex_);
        log_.clear();
    }

    // Puts the durable state on the disk: what was never synced is gone. The model then
    // starts again from that state, power on.
    void cut_power() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(root_, ec)) std::filesystem::remove_all(e.path(), ec);
        materialise(root_, *root_dir_);
        root_dir_ = scan(root_);
        off_ = false;
        cut_after_ = -1;
    }

    // --- the layer ------------------------------------------------------------------------------
    bool write_file(const std::string& path, std::string_view data, bool sync, std::string* error) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!step(error)) return false;
        if (full_) return fail(error, "cannot write " + path + ": " + std::strerror(ENOSPC));
        Dir* parent = dir_of(path);
        if (!parent) return fail(error, "cannot create " + path + ": " + std::strerror(ENOENT));
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) return fail(error, "cannot create " + path + ": " + std::strerror(errno));
        out.write(data.data(), std::streamsize(data.size()));
        out.close();
        if (!out) return fail(error, "cannot write " + path);
        auto& entry = parent->entries[name_of(path)];
        if (!entry.file) entry = Entry{std::make_shared<File>(), nullptr};
        entry.file->data.assign(data.data(), data.size());
        log_.push_back("write " + path);
        if (!sync) return true;
        if (!step(error)) return false;
        entry.file->synced = entry.file->data;
        log_.push_back("sync " + path);
        return true;
    }
    bool rename(const std::string& from, const std::string& to, std::string* error) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!step(error)) return false;
        Dir* a = dir_of(from);
        Dir* b = dir_of(to);
        if (!a || !b || !a->entries.count(name_of(from)))
            return fail(error, "cannot rename " + from + ": " + std::strerror(ENOENT));
        std::error_code ec;
        std::filesystem::rename(from, to, ec);
        if (ec) return fail(error, "cannot rename " + from + ": " + ec.message());
        Entry moved = a->entries[name_of(from)];
        a->entries.erase(name_of(from));
        b->entries[name_of(to)] = moved;
        log_.push_back("rename " + from + " " + to);
        return true;
    }
    bool remove(const std::string& path, std::string* error) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!step(error)) return false;
        Dir* parent = dir_of(path);
        std::error_code ec;
        std::filesystem::remove(path, ec);
        if (ec) return fail(error, "cannot remove " + path + ": " + ec.message());
        if (parent) parent->entries.erase(name_of(path));
        log_.push_back("remove " + path);
        return true;
    }
    bool make_dir(const std::string& path, std::string* error) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!step(error)) return false;
        Dir* parent = dir_of(path);
        if (!parent) return fail(error, "cannot create the folder " + path + ": " + std::strerror(ENOENT));
        std::error_code ec;
        std::filesystem::create_directory(path, ec);
        if (ec) return fail(error, "cannot create the folder " + path + ": " + ec.message());
        auto& entry = parent->entries[name_of(path)];
        if (!entry.dir) entry = Entry{nullptr, std::make_shared<Dir>()};
        log_.push_back("mkdir " + path);
        return true;
    }
    bool sync_dir(const std::string& path, std::string* error) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!step(error)) return false;
        if (dir_syncs_fail_) return fail(error, "cannot sync the folder " + path + ": " + std::strerror(EIO));
        Dir* d = trim(path) == root_ ? root_dir_.get() : find_dir(path);
        if (!d) return fail(error, "cannot open the folder " + path + ": " + std::strerror(ENOENT));
        d->durable = d->entries;
        log_.push_back("syncdir " + trim(path));
        return true;
    }

private:
    struct File {
        std::string data, synced;
    };
    struct Dir;
    struct Entry {
        std::shared_ptr<File> file;
        std::shared_ptr<Dir> dir;
    };
    struct Dir {
        std::map<std::string, Entry> entries;  // now
        std::map<std::string, Entry> durable;  // as a power cut would leave them
    };

    static std::string trim(std::string p) {
        while (p.size() > 1 && p.back() == '/') p.pop_back();
        return p;
    }
    static std::string name_of(const std::string& path) {
        std::string p = trim(path);
        return p.substr(p.find_last_of('/') + 1);
    }
    static bool fail(std::string* error, const std::string& why) {
        if (error) *error = why;
        return false;
    }
    bool step(std::string* error) {
        if (off_) return fail(error, "the power is off");
        ++operations_;
        if (cut_after_ >= 0 && operations_ > cut_after_) {
            off_ = true;
            return fail(error, "the power is off");
        }
        return true;
    }
    // The folder that holds `path` (a path below the root), as the model has it now.
    Dir* dir_of(const std::string& path) {
        std::string p = trim(path);
        std::string parent = p.substr(0, p.find_last_of('/'));
        if (parent == root_) return root_dir_.get();
        return find_dir(parent);
    }
    Dir* find_dir(const std::string& path) {
        std::string p = trim(path);
        if (p == root_) return root_dir_.get();
        if (p.compare(0, root_.size() + 1, root_ + "/") != 0) return nullptr;
        Dir* d = root_dir_.get();
        std::stringstream parts(p.substr(root_.size() + 1));
        std::string part;
        while (std::getline(parts, part, '/')) {
            if (part.empty()) continue;
            auto it = d->entries.find(part);
            if (it == d->entries.end() || !it->second.dir) return nullptr;
            d = it->second.dir.get();
        }
        return d;
    }
    static std::shared_ptr<Dir> scan(const std::string& path) {
        auto d = std::make_shared<Dir>();
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(path, ec)) {
            std::string name = e.path().filename().string();
            if (e.is_directory(ec) && !e.is_symlink(ec)) {
                d->entries[name] = Entry{nullptr, scan(e.path().string())};
            } else if (e.is_regular_file(ec)) {
                auto f = std::make_shared<File>();
                std::ifstream in(e.path(), std::ios::binary);
                std::stringstream ss;
                ss << in.rdbuf();
                f->data = f->synced = ss.str();
                d->entries[name] = Entry{f, nullptr};
            }
        }
        d->durable = d->entries;
        return d;
    }
    static void materialise(const std::string& path, const Dir& d) {
        for (const auto& [name, e] : d.durable) {
            std::string p = path + "/" + name;
            if (e.dir) {
                std::filesystem::create_directory(p);
                materialise(p, *e.dir);
            } else if (e.file) {
                std::ofstream(p, std::ios::binary | std::ios::trunc) << e.file->synced;
            }
        }
    }

    mutable std::mutex mutex_;
    std::string root_;
    std::shared_ptr<Dir> root_dir_;
    long operations_ = 0;
    long cut_after_ = -1;
    bool off_ = false;
    bool full_ = false;
    bool dir_syncs_fail_ = false;
    std::vector<std::string> log_;
};

}  // namespace test_support
