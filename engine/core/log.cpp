#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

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
    if (g_stdout) {
        std::FILE* out = level == LogLevel::INFO ? stdout : stderr;
        std::fprintf(out, "%s%s\n", prefix, line.c_str());
        std::fflush(out);
    }
    if (g_file) {
        std::fprintf(g_file, "%s%s\n", prefix, line.c_str());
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
    if (g_file) std::fclose(g_file);
    g_file = std::fopen(path.c_str(), "a");
    return g_file != nullptr;
}

void log_close_file() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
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
