/*
 * Sends each line to up to three sinks (console, file, in-memory capture) under one mutex, so
 * lines from different threads stay whole and the settings cannot change mid-line.
 * rotate_log_files takes no lock and leaves g_file alone, so it belongs before log_open_file: a
 * log already open would be renamed while still being written.
 */
#include "engine/core/log.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <vector>

namespace eng {
namespace {
std::mutex g_mutex;
std::FILE* g_file = nullptr;
bool g_stdout = true;
bool g_capture = false;
std::string g_captured;
}  // namespace

void log_line(LogLevel level, const std::string& line) {
    const char* prefix = level == LogLevel::ERROR ? "ERROR: " : level == LogLevel::WARNING ? "WARNING: " : "";
    std::lock_guard<std::mutex> lock(g_mutex);
    // Turning this off silences stderr too, where warnings and errors go.
    if (g_stdout) {
        std::FILE* out = level == LogLevel::INFO ? stdout : stderr;
        std::fprintf(out, "%s%s\n", prefix, line.c_str());
        std::fflush(out);
    }
    if (g_file) {
        std::fprintf(g_file, "%s%s\n", prefix, line.c_str());
        // Flushed line by line, so what was logged is still there if the process crashes.
        std::fflush(g_file);
    }
    if (g_capture) {
        g_captured += prefix;
        g_captured += line;
        g_captured += '\n';
    }
}

bool log_open_file(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The old file is closed first, so a failed open leaves file logging off rather than falling
    // back to it.
    if (g_file) std::fclose(g_file);
    g_file = std::fopen(path.c_str(), "a");
    return g_file != nullptr;
}

void log_close_file() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
}

void rotate_log_files(const std::string& dir, const std::string& stem, int keep) {
    namespace fs = std::filesystem;
    // Plain concatenation: dir must end with a slash.
    std::string current = dir + stem + ".log";
    struct stat st;
    if (::stat(current.c_str(), &st) == 0) {
        std::tm tm{};
        std::time_t t = st.st_mtime;
        localtime_r(&t, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H.%M.%S", &tm);
        std::error_code ec;
        // A failed rename is ignored; the old log then stays in place and the next append
        // continues it.
        fs::rename(current, dir + stem + "." + stamp + ".log", ec);
    }
    std::vector<std::string> old;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        // With stem "game", "game.STAMP.log" matches, while "game.log" and "gameplay.log" do not.
        if (name.rfind(stem + ".", 0) == 0 && name != stem + ".log" && name.size() > 4 &&
            name.substr(name.size() - 4) == ".log")
            old.push_back(name);
    }
    // The stamps sort by time.
    std::sort(old.begin(), old.end());
    // With 5 copies and keep 3, i runs over 0 and 1, so the two oldest go. A negative keep counts
    // as 0.
    for (size_t i = 0; i + size_t(std::max(keep, 0)) < old.size(); ++i) fs::remove(dir + old[i], ec);
}

void log_set_stdout(bool enabled) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_stdout = enabled;
}

void log_capture(bool enabled) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_capture = enabled;
    if (!enabled) g_captured.clear();
}

std::string log_captured() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_captured;
}

void log_clear_captured() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_captured.clear();
}

}  // namespace eng
