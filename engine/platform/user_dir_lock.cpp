/*
 * Takes an flock on a file and keeps it by keeping the file open; fd_ is -1 when nothing is held.
 */
#include "engine/platform/user_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

UserDirLock::~UserDirLock() { release(); }

bool UserDirLock::acquire(const std::string& path, std::string* error) {
    release();
    // O_CLOEXEC keeps a program started from this one from inheriting the descriptor, which would
    // hold the lock on.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        if (error) *error = "cannot open the lock file " + path + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, as close() may change errno.
        int err = errno;
        ::close(fd);
        if (error)
            *error = err == EWOULDBLOCK ? "already running" : "cannot lock " + path + ": " + std::strerror(err);
        return false;
    }
    fd_ = fd;
    return true;
}

void UserDirLock::release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace eng
