#pragma once
// Plain English log lines to stdout and, once a file is opened, to a log file in the
// user folder. Thread safe: loader threads log too.

#include <string>

namespace eng {

enum class LogLevel { INFO, WARNING, ERROR };

void log_line(LogLevel level, const std::string& line);
inline void log_info(const std::string& line) { log_line(LogLevel::INFO, line); }
inline void log_warning(const std::string& line) { log_line(LogLevel::WARNING, line); }
inline void log_error(const std::string& line) { log_line(LogLevel::ERROR, line); }

// Starts copying every line to `path` (appending). Returns false when it cannot be opened.
bool log_open_file(const std::string& path);
void log_close_file();
// Renames `dir`/`stem`.log (a previous run's log) to `stem`.<its date and time>.log and
// deletes the oldest such copies beyond `keep`.
void rotate_log_files(const std::string& dir, const std::string& stem, int keep);
// Tests silence stdout; lines still reach the file and the capture, when set.
void log_set_stdout(bool enabled);
// Keeps a copy of every line for tests (empty string turns it off).
void log_capture(bool enabled);
std::string log_captured();
void log_clear_captured();

}  // namespace eng
