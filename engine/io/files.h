#pragma once
// Small file helpers. Writes go through a temporary file in the same folder that is flushed
// to disk and renamed over the target, so a crash leaves the old file or the new one, never
// half of one.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

bool file_exists(const std::string& path);
bool dir_exists(const std::string& path);
std::optional<std::string> read_file(const std::string& path, std::string* error = nullptr);
std::optional<std::vector<std::uint8_t>> read_file_bytes(const std::string& path, std::string* error = nullptr);
// Writes atomically; on failure the old file stays and *error says why.
bool write_file_atomic(const std::string& path, const std::string& data, std::string* error = nullptr,
                       const std::string& temp_suffix = ".tmp");
bool write_file_atomic(const std::string& path, const std::vector<std::uint8_t>& data, std::string* error = nullptr,
                       const std::string& temp_suffix = ".tmp");
// The same through a temporary file of the caller's choosing (in the same folder).
bool write_file_via(const std::string& path, const std::string& temp_path, const std::vector<std::uint8_t>& data,
                    std::string* error = nullptr);
// A missing file is not an error.
bool remove_file(const std::string& path, std::string* error = nullptr);
std::string parent_dir(const std::string& path);
std::string file_name(const std::string& path);
std::string file_stem(const std::string& path);

}  // namespace eng
