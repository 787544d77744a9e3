#include "engine/io/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace eng {

bool file_exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool dir_exists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::optional<std::string> read_file(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    return ss.str();
}

std::optional<std::vector<std::uint8_t>> read_file_bytes(const std::string& path, std::string* error) {
    auto text = read_file(path, error);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

static bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

static bool write_atomic_raw(const std::string& path, const char* data, size_t size, std::string* error,
                             const std::string& tmp) {
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot create " + tmp + ": " + std::strerror(errno);
        return false;
    }
    bool ok = write_all(fd, data, size) && ::fsync(fd) == 0;
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        if (error) *error = "cannot write " + tmp + ": " + std::strerror(saved);
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        saved = errno;
        ::unlink(tmp.c_str());
        if (error) *error = "cannot replace " + path + ": " + std::strerror(saved);
        return false;
    }
    // Make the rename itself durable.
    std::string dir = parent_dir(path);
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool write_file_atomic(const std::string& path, const std::string& data, std::string* error,
                       const std::string& temp_suffix) {
    return write_atomic_raw(path, data.data(), data.size(), error, path + temp_suffix);
}

bool write_file_atomic(const std::string& path, const std::vector<std::uint8_t>& data, std::string* error,
                       const std::string& temp_suffix) {
    return write_atomic_raw(path, reinterpret_cast<const char*>(data.data()), data.size(), error,
                            path + temp_suffix);
}

bool write_file_via(const std::string& path, const std::string& temp_path, const std::vector<std::uint8_t>& data,
                    std::string* error) {
    return write_atomic_raw(path, reinterpret_cast<const char*>(data.data()), data.size(), error, temp_path);
}

bool remove_file(const std::string& path, std::string* error) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) {
        if (error) *error = "cannot remove " + path + ": " + ec.message();
        return false;
    }
    return true;
}

std::string parent_dir(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string file_name(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string file_stem(const std::string& path) {
    std::string n = file_name(path);
    auto dot = n.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? n : n.substr(0, dot);
}

}  // namespace eng
