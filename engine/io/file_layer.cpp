/*
 * Carries out file changes with POSIX calls and routes callers to whichever layer is installed. A
 * null pointer in g_layer stands for the system layer. Failures come back as false, with the step,
 * path and system message in the optional error string.
 */
#include "engine/io/file_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace eng {
namespace {

SystemFileLayer& system_layer() {
    static SystemFileLayer layer;
    return layer;
}

std::atomic<FileLayer*> g_layer{nullptr};

// Always returns false, so callers can report and return in one statement.
bool failed(std::string* error, const std::string& what, const std::string& path, int err) {
    if (error) *error = what + " " + path + ": " + std::strerror(err);
    return false;
}

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // A write may take only part of the data: if 4 of 10 bytes go out, the loop continues at
        // byte 4 with 6 left. An interrupted call is simply repeated.
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

}  // namespace

FileLayer& file_layer() {
    FileLayer* l = g_layer.load();
    return l ? *l : system_layer();
}

void set_file_layer(FileLayer* layer) { g_layer.store(layer); }

bool SystemFileLayer::write_file(const std::string& path, std::string_view data, bool sync, std::string* error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return failed(error, "cannot create", path, errno);
    bool ok = write_all(fd, data.data(), data.size());
    // Saved at once because close may overwrite errno; it is used only when ok is false.
    int err = errno;
    if (ok && sync && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    // A full disk may only show at close (delayed allocation).
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    return ok || failed(error, "cannot write", path, err);
}

bool SystemFileLayer::rename(const std::string& from, const std::string& to, std::string* error) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    return failed(error, "cannot rename " + from + " to", to, errno);
}

bool SystemFileLayer::remove(const std::string& path, std::string* error) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    // Unlink refuses folders with one of these codes, depending on the system. Rmdir then removes
    // the folder only if it is empty.
    if (errno == EISDIR || errno == EPERM) {
        if (::rmdir(path.c_str()) == 0 || errno == ENOENT) return true;
    }
    return failed(error, "cannot remove", path, errno);
}

bool SystemFileLayer::make_dir(const std::string& path, std::string* error) {
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    int err = errno;
    struct stat st {};
    // EEXIST also comes up when a plain file has the name, so stat must confirm a folder. The
    // saved err keeps mkdir's reason for the message.
    if (err == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    return failed(error, "cannot create the folder", path, err);
}

bool SystemFileLayer::sync_dir(const std::string& path, std::string* error) {
    // An empty path means the current folder.
    int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failed(error, "cannot open the folder", path, errno);
    bool ok = ::fsync(fd) == 0;
    int err = errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all; their renames are as durable as they get.
    if (!ok && (err == EINVAL || err == ENOTSUP)) return true;
    return ok || failed(error, "cannot sync the folder", path, err);
}

}  // namespace eng
