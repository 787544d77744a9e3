#pragma once
// One program per user folder: a lock file in it, held for as long as the program runs
// (the system lets it go when the program ends, however it ends). A second copy on the same
// folder is refused instead of writing the same save files in between.

#include <string>

namespace eng {

class UserDirLock {
public:
    UserDirLock() = default;
    ~UserDirLock();
    UserDirLock(const UserDirLock&) = delete;
    UserDirLock& operator=(const UserDirLock&) = delete;

    // Takes the lock file `path`; false, with the reason in *error, when another program
    // holds it (or it cannot be made).
    bool acquire(const std::string& path, std::string* error);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace eng
