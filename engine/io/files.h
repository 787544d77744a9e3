#pragma once
// Small file helpers. Every change goes through the file layer (file_layer.h). Writes go
// through a temporary file in the same folder that is synced to disk and renamed over the
// target, and the folder is synced after it, so a crash or a power cut leaves the old file
// or the new one, never half of one. Reads take only regular files of a bounded size, so a
// FIFO, a device or a folder in a file's place is an error that says so, never a hang.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// The most any read takes unless the caller says otherwise.
constexpr std::size_t MAX_READ_SIZE = std::size_t(256) << 20;

// A regular file (through a link is fine).
bool file_exists(const std::string& path);
bool dir_exists(const std::string& path);

enum class PathKind { NOTHING, REGULAR, FOLDER, OTHER };
// What stands at `path`, following links; `what` gets it in words for messages ("a FIFO",
// "a dangling link", "a folder", ...).
PathKind path_kind(const std::string& path, std::string* what = nullptr);

// The whole of a regular file of at most `max_size` bytes. Anything else fails with a reason
// that names the path; opening never blocks.
std::optional<std::string> read_file(const std::string& path, std::string* error = nullptr,
                                     std::size_t max_size = MAX_READ_SIZE);
std::optional<std::vector<std::uint8_t>> read_file_bytes(const std::string& path, std::string* error = nullptr,
                                                         std::size_t max_size = MAX_READ_SIZE);
// Writes atomically; on failure the old file stays and *error says why. Without
// `sync_folder` the caller syncs the folder itself (once after many files, say).
bool write_file_atomic(const std::string& path, const std::string& data, std::string* error = nullptr,
                       const std::string& temp_suffix = ".tmp");
bool write_file_atomic(const std::string& path, const std::vector<std::uint8_t>& data, std::string* error = nullptr,
                       const std::string& temp_suffix = ".tmp", bool sync_folder = true);
// The same through a temporary file of the caller's choosing (in the same folder).
bool write_file_via(const std::string& path, const std::string& temp_path, const std::vector<std::uint8_t>& data,
                    std::string* error = nullptr);
// Straight over the old file (synced): a crash in the middle may leave half of it.
bool write_file_straight(const std::string& path, const std::vector<std::uint8_t>& data, std::string* error = nullptr);
// A missing file is not an error. The removal is synced into the folder.
bool remove_file(const std::string& path, std::string* error = nullptr);
// Renames a file, a link or a folder; both folders are synced.
bool rename_path(const std::string& from, const std::string& to, std::string* error = nullptr);
// A durable copy of a regular file (through a temporary beside `to`).
bool copy_file(const std::string& from, const std::string& to, std::string* error = nullptr);
// Makes a folder's new, renamed and removed entries durable.
bool sync_dir(const std::string& path, std::string* error = nullptr);
std::string parent_dir(const std::string& path);
std::string file_name(const std::string& path);
std::string file_stem(const std::string& path);

}  // namespace eng
