// File helpers: reads take regular files of a bounded size only (a FIFO, a device, a folder or
// a dangling link is an error that says what it is, and nothing blocks), every change goes
// through the file layer with its folder synced, and one program holds a user folder's lock.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/io/file_layer.h"
#include "engine/io/files.h"
#include "engine/platform/os.h"
#include "engine/platform/user_dir_lock.h"

using namespace eng;

namespace {

namespace fs = std::filesystem;

// Runs the file helpers on a real temporary folder that is deleted when the test ends.
// RecordingLayer puts itself in as the file layer, notes each change and hands it to the system,
// so a test can compare the exact order of operations, and FullDisk replaces its write with one
// that fails. In each test the folder is declared before the layer, so the layer is taken out
// again before the folder is cleared away.
struct TempFolder {
    std::string path;
    TempFolder() {
        // A writable array, because mkdtemp replaces the X's in place with the name it picked.
        char tmpl[] = "/tmp/pome_files_XXXXXX";
        path = std::string(mkdtemp(tmpl)) + "/";
    }
    ~TempFolder() { fs::remove_all(path); }
};

// Notes every operation and passes it on to the system's layer.
struct RecordingLayer : FileLayer {
    SystemFileLayer system;
    std::vector<std::string> ops;
    // The destructor sets the layer to null, not to the one that was there before, so two of these
    // must not be alive at once.
    RecordingLayer() { set_file_layer(this); }
    ~RecordingLayer() override { set_file_layer(nullptr); }
    bool write_file(const std::string& p, std::string_view d, bool sync, std::string* e) override {
        // Noted before the call is passed on, so an operation that fails is listed too.
        ops.push_back((sync ? "write+sync " : "write ") + p);
        return system.write_file(p, d, sync, e);
    }
    bool rename(const std::string& a, const std::string& b, std::string* e) override {
        ops.push_back("rename " + a + " " + b);
        return system.rename(a, b, e);
    }
    bool remove(const std::string& p, std::string* e) override {
        ops.push_back("remove " + p);
        return system.remove(p, e);
    }
    bool make_dir(const std::string& p, std::string* e) override {
        ops.push_back("mkdir " + p);
        return system.make_dir(p, e);
    }
    bool sync_dir(const std::string& p, std::string* e) override {
        ops.push_back("syncdir " + p);
        return system.sync_dir(p, e);
    }
};

}  // namespace

TEST(Files, OnlyRegularFilesOfASaneSizeAreRead) {
    TempFolder t;
    // Opening a FIFO for reading blocks while nobody writes to it, so its kind has to be found out
    // before any plain open.
    ASSERT_EQ(::mkfifo((t.path + "fifo").c_str(), 0644), 0);
    fs::create_directories(t.path + "folder");
    fs::create_symlink(t.path + "gone", t.path + "dangling");
    // The link leads to a device that never runs out of bytes, so a check of the link alone, or a
    // read until the end, would not do.
    fs::create_symlink("/dev/zero", t.path + "endless");
    write_file_atomic(t.path + "real", std::string("12345"));
    fs::create_symlink(t.path + "real", t.path + "link");
    struct Case {
        const char* name;
        const char* says;
    };
    const Case refused[] = {{"fifo", "is a FIFO, not a file"},
                            {"folder", "is a folder, not a file"},
                            {"dangling", "is a dangling link, not a file"},
                            {"endless", "is a device, not a file"},
                            {"missing", "No such file"}};
    for (const Case& c : refused) {
        std::string err;
        EXPECT_FALSE(read_file(t.path + c.name, &err)) << c.name;  // returns at once, even for the FIFO
        EXPECT_NE(err.find(t.path + c.name), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    EXPECT_EQ(read_file(t.path + "link").value_or(""), "12345");  // through a link is fine
    std::string err;
    // The file holds 5 bytes and the limit passed here is 4.
    EXPECT_FALSE(read_file(t.path + "real", &err, 4));
    EXPECT_NE(err.find("more than the 4"), std::string::npos) << err;
    std::string what;
    EXPECT_EQ(path_kind(t.path + "fifo", &what), PathKind::OTHER);
    EXPECT_EQ(what, "a FIFO");
    EXPECT_EQ(path_kind(t.path + "missing"), PathKind::NOTHING);
}

TEST(Files, EveryChangeGoesThroughTheLayerAndItsFolderIsSynced) {
    TempFolder t;
    RecordingLayer layer;
    ASSERT_TRUE(make_dirs(t.path + "a/b"));
    ASSERT_TRUE(write_file_atomic(t.path + "a/b/f", std::string("x")));
    ASSERT_TRUE(rename_path(t.path + "a/b/f", t.path + "a/g"));
    ASSERT_TRUE(remove_file(t.path + "a/g"));
    EXPECT_FALSE(copy_file(t.path + "a", t.path + "x"));  // a folder: refused, nothing written
    // The layer is given folder paths without a closing slash, so it is cut off here to match.
    std::string base = t.path.substr(0, t.path.size() - 1);
    // The data is synced under a temporary name before the rename, so the real name never points
    // to half a file, and the folder sync makes the new name last through a power cut. A move
    // between folders syncs both, the destination first.
    const std::vector<std::string> expected = {
        "mkdir " + base + "/a",
        "syncdir " + base,
        "mkdir " + base + "/a/b",
        "syncdir " + base + "/a",
        "write+sync " + base + "/a/b/f.tmp",
        "rename " + base + "/a/b/f.tmp " + base + "/a/b/f",
        "syncdir " + base + "/a/b",
        "rename " + base + "/a/b/f " + base + "/a/g",
        "syncdir " + base + "/a",
        "syncdir " + base + "/a/b",
        "remove " + base + "/a/g",
        "syncdir " + base + "/a",
    };
    EXPECT_EQ(layer.ops, expected);
}

TEST(Files, AFailedWriteLeavesNoTemporaryAndTheOldFile) {
    TempFolder t;
    // Done before the failing layer is put in, so this write really reaches the disk.
    ASSERT_TRUE(write_file_atomic(t.path + "f", std::string("old")));
    struct FullDisk : RecordingLayer {
        // Never calls the system layer, so the old content can only change if the helper goes on
        // to rename after the failure.
        bool write_file(const std::string& p, std::string_view, bool, std::string* e) override {
            ops.push_back("write " + p);
            if (e) *e = "cannot write " + p + ": No space left on device";
            return false;
        }
    } layer;
    std::string err;
    EXPECT_FALSE(write_file_atomic(t.path + "f", std::string("new"), &err));
    EXPECT_NE(err.find("No space left on device"), std::string::npos);
    EXPECT_EQ(read_file(t.path + "f").value_or(""), "old");
    EXPECT_FALSE(fs::exists(t.path + "f.tmp"));
}

TEST(UserDirLockTest, OneHolderAtATime) {
    TempFolder t;
    UserDirLock a, b;
    std::string err;
    ASSERT_TRUE(a.acquire(t.path + "game.lock", &err)) << err;
    // The second holder is in the same process. POSIX record locks belong to a process as a whole
    // and would let it in, so the lock must tell holders apart more finely.
    EXPECT_FALSE(b.acquire(t.path + "game.lock", &err));
    EXPECT_EQ(err, "already running");
    a.release();
    EXPECT_TRUE(b.acquire(t.path + "game.lock", &err)) << err;
}
