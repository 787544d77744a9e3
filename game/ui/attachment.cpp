/*
 * Builds a report attachment from a file or from bytes already in memory. from_path() checks the
 * size, reads the file and hands over to from_bytes(), which derives the name and type from the
 * path alone, never from the content.
 */
#include "game/ui/attachment.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/io/files.h"

namespace {
std::string extension_of(const std::string& name) {
    auto dot = name.rfind('.');
    // A leading dot does not start an extension: ".png" has none, while "a.tar.gz" gives "gz".
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}
std::string lower(std::string s) {
    // std::tolower is undefined for negative values, so the characters pass through unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
}  // namespace

std::string Attachment::sent_name(const std::string& path) {
    std::string name = eng::file_name(path);
    std::string ext = extension_of(name);
    // The last 1 is the dot: "a.b.txt" has 7 characters, 7 - 3 - 1 leaves "a.b", and the result is
    // "a-b.txt".
    std::string base = ext.empty() ? name : name.substr(0, name.size() - ext.size() - 1);
    std::replace(base.begin(), base.end(), '.', '-');
    std::string out = ext.empty() ? base : base + "." + ext;
    // The name sits between quotes in the upload: nothing may end them or start a new line.
    std::erase_if(out, [](unsigned char c) { return c == '"' || c == '\'' || c == '\\' || c < 0x20 || c == 0x7f; });
    return out.empty() ? "file" : out;
}

std::string Attachment::type_of(const std::string& path) {
    std::string ext = lower(extension_of(eng::file_name(path)));
    if (ext == "png") return "image/png";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "gif") return "image/gif";
    return "application/octet-stream";
}

Attachment Attachment::from_bytes(const std::string& path, std::vector<std::uint8_t> bytes) {
    return Attachment{sent_name(path), type_of(path), std::move(bytes)};
}

std::optional<Attachment> Attachment::from_path(const std::string& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    // Checked before reading so a huge file is not loaded; exactly 1048576 bytes still passes. The
    // size is checked again after the read because a file can grow in between.
    if (size > MAX_BYTES) {
        eng::log_info("File " + path + " is over 1 MB, not attaching");
        return std::nullopt;
    }
    auto bytes = eng::read_file_bytes(path);
    if (!bytes || bytes->size() > MAX_BYTES) return std::nullopt;
    return from_bytes(path, std::move(*bytes));
}
