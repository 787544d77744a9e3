/*
 * Reads go straight to POSIX calls and check what kind of file they have twice, once by path and
 * once on the open descriptor, while changes go to the object that file_layer() returns. The
 * atomic writers and copy_file all meet in write_atomic, which writes a temporary, renames it over
 * the target and then syncs the folder. When that last sync fails after the change itself has
 * happened, the failure is logged and the call still succeeds; sync_dir is the one that reports it
 * to its caller. Other failures come back as false or an empty optional, with the reason in an
 * error text the caller may leave null.
 */
#include "engine/io/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/io/file_layer.h"
#include "engine/platform/os.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

std::string kind_of(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// A folder sync that fails leaves the change in place but maybe not on the disk: say so.
void sync_or_log(const std::string& dir) {
    std::string err;
    if (!file_layer().sync_dir(dir.empty() ? "." : dir, &err))
        log_warning("A change in " + dir + " may not survive a power cut: " + err);
}

// Gives a name that can be synced: "a.txt" has no folder part, so its folder is ".", the working
// folder.
std::string dir_of(const std::string& path) {
    std::string d = parent_dir(path);
    return d.empty() ? "." : d;
}

bool write_atomic(const std::string& path, const std::string& tmp, const char* data, std::size_t size,
                  std::string* error, bool sync_folder = true) {
    FileLayer& layer = file_layer();
    std::string err;
    // The temporary must be on disk before the rename, or a power cut could leave the new name on
    // missing contents. Until the rename the target is untouched, so a failure here costs only the
    // temporary.
    if (!layer.write_file(tmp, std::string_view(data, size), true, &err)) {
        layer.remove(tmp, nullptr);
        if (error) *error = err;
        return false;
    }
    if (!layer.rename(tmp, path, &err)) {
        layer.remove(tmp, nullptr);
        if (error) *error = "cannot replace " + path + ": " + err;
        return false;
    }
    // Makes the rename itself durable.
    if (sync_folder) sync_or_log(dir_of(path));
    // A failed folder sync does not change this result, because the new file is already in place.
    return true;
}

}  // namespace

bool file_exists(const std::string& path) { return path_kind(path) == PathKind::REGULAR; }

bool dir_exists(const std::string& path) { return path_kind(path) == PathKind::FOLDER; }

PathKind path_kind(const std::string& path, std::string* what) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        struct stat lst {};
        // stat follows links and lstat does not, so a link that lstat sees where stat failed
        // points at nothing. It counts as OTHER, since the name itself is taken.
        bool dangling = ::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
        if (what) *what = dangling ? "a dangling link" : "nothing";
        return dangling ? PathKind::OTHER : PathKind::NOTHING;
    }
    if (what) *what = kind_of(st.st_mode);
    if (S_ISREG(st.st_mode)) return PathKind::REGULAR;
    if (S_ISDIR(st.st_mode)) return PathKind::FOLDER;
    return PathKind::OTHER;
}

std::optional<std::string> read_file(const std::string& path, std::string* error, std::size_t max_size) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    std::string what;
    PathKind kind = path_kind(path, &what);
    if (kind == PathKind::NOTHING) return fail("cannot open " + path + ": " + std::strerror(ENOENT));
    if (kind != PathKind::REGULAR) return fail(path + " is " + what + ", not a file");
    // Not blocking: should a FIFO have taken the file's place since, opening it returns at once.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail("cannot open " + path + ": " + std::strerror(errno));
    // The path may have been given to something else since path_kind looked, so the kind is
    // checked again on the descriptor that will be read.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(path + " is " + kind_of(st.st_mode) + ", not a file");
    }
    // Checked before the reserve below, so an oversized file is refused without taking memory for
    // it.
    if (std::uint64_t(st.st_size) > max_size) {
        ::close(fd);
        return fail(path + " holds " + std::to_string(st.st_size) + " bytes, more than the " +
                    std::to_string(max_size) + " it may");
    }
    std::string out;
    out.reserve(std::size_t(st.st_size));
    char buf[65536];
    // One read may return less than was asked for, so only a result of 0 counts as the end; the
    // size from fstat is just a hint for the reserve.
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first, because close may overwrite errno.
            int err = errno;
            ::close(fd);
            return fail("cannot read " + path + ": " + std::strerror(err));
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the same bound.
        if (out.size() + std::size_t(n) > max_size) {
            ::close(fd);
            return fail(path + " grew past the " + std::to_string(max_size) + " bytes it may hold");
        }
        out.append(buf, std::size_t(n));
    }
    ::close(fd);
    return out;
}

std::optional<std::vector<std::uint8_t>> read_file_bytes(const std::string& path, std::string* error,
                                                         std::size_t max_size) {
    auto text = read_file(path, error, max_size);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

// The suffix is added to the full path, "a/b.rec" becoming "a/b.rec.tmp", so the temporary shares
// the target's folder and the rename stays within one file system.
bool write_file_atomic(const std::string& path, const std::string& data, std::string* error,
                       const std::string& temp_suffix) {
    return write_atomic(path, path + temp_suffix, data.data(), data.size(), error);
}

bool write_file_atomic(const std::string& path, const std::vector<std::uint8_t>& data, std::string* error,
                       const std::string& temp_suffix, bool sync_folder) {
    return write_atomic(path, path + temp_suffix, reinterpret_cast<const char*>(data.data()), data.size(), error,
                        sync_folder);
}

// Only the folder of `path` is synced, so one sync covers both names just when `temp_path` lies in
// that folder too.
bool write_file_via(const std::string& path, const std::string& temp_path, const std::vector<std::uint8_t>& data,
                    std::string* error) {
    return write_atomic(path, temp_path, reinterpret_cast<const char*>(data.data()), data.size(), error);
}

bool write_file_straight(const std::string& path, const std::vector<std::uint8_t>& data, std::string* error) {
    std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    // Asked before the write, since afterwards the file exists either way. Overwriting adds no
    // folder entry, so only a new file needs the folder sync.
    bool created = !file_exists(path);
    if (!file_layer().write_file(path, bytes, true, error)) return false;
    if (created) sync_or_log(dir_of(path));
    return true;
}

bool remove_file(const std::string& path, std::string* error) {
    // lstat looks at the link itself, so a dangling link is still found and removed.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return true;  // nothing there
    std::string err;
    if (!file_layer().remove(path, &err)) {
        if (error) *error = err;
        return false;
    }
    sync_or_log(dir_of(path));
    return true;
}

bool rename_path(const std::string& from, const std::string& to, std::string* error) {
    if (!file_layer().rename(from, to, error)) return false;
    sync_or_log(dir_of(to));
    // The folders are compared as text; renaming "a/x" to "a/y" syncs "a" once.
    if (dir_of(from) != dir_of(to)) sync_or_log(dir_of(from));
    return true;
}

bool copy_file(const std::string& from, const std::string& to, std::string* error) {
    // The whole file is held in memory, so the default read limit also bounds what can be copied.
    auto bytes = read_file(from, error);
    if (!bytes) return false;
    return write_atomic(to, to + ".tmp", bytes->data(), bytes->size(), error);
}

bool sync_dir(const std::string& path, std::string* error) {
    if (file_layer().sync_dir(path.empty() ? "." : path, error)) return true;
    log_warning("A change in " + path + " may not survive a power cut: " + (error ? *error : std::string("?")));
    return false;
}

bool make_dirs(const std::string& path_in) {
    std::string path = path_in;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // An empty path fails and a folder that already stands succeeds. This also ends the recursion,
    // at "/" at the latest.
    if (path.empty() || dir_exists(path)) return !path.empty();
    std::string parent = parent_dir(path);
    // Parents come first: for "a/b/c" the calls go down to "a", then "a/b" and "a/b/c" are made on
    // the way back.
    if (!parent.empty() && !make_dirs(parent)) return false;
    std::string err;
    if (!file_layer().make_dir(path, &err)) {
        log_error(err);
        return false;
    }
    // A new folder exists after a power cut only once its parent is synced.
    sync_or_log(parent.empty() ? "." : parent);
    return dir_exists(path);
}

// "a/b.txt" gives "a", "/b.txt" gives "/", and "b.txt" gives an empty text, which callers here
// turn into "." or treat as no parent.
std::string parent_dir(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == 0) return "/";
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string file_name(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only the last dot counts, so "a/b.tar.gz" gives "b.tar". A leading dot starts no extension:
// ".rc" stays whole.
std::string file_stem(const std::string& path) {
    std::string n = file_name(path);
    auto dot = n.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? n : n.substr(0, dot);
}

}  // namespace eng
