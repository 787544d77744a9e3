#pragma once
// One file of a problem report: its name as sent (dots of the base name turned into "-", no
// quotes or line breaks), its type from the extension, and its bytes. Files over 1 MiB are
// not attached.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Attachment {
    static constexpr std::size_t MAX_BYTES = std::size_t(1) << 20;

    std::string filename;
    std::string mimetype;
    std::vector<std::uint8_t> data;

    // Nothing when the file cannot be read or is larger than MAX_BYTES.
    static std::optional<Attachment> from_path(const std::string& path);
    static Attachment from_bytes(const std::string& path, std::vector<std::uint8_t> bytes);
    // "log.2026-05-01.txt" -> "log-2026-05-01.txt", with quotes and control characters dropped.
    static std::string sent_name(const std::string& path);
    static std::string type_of(const std::string& path);
};
