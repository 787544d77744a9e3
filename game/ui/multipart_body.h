#pragma once
// The body of a multipart form upload: text fields and files (or lists of them, keyed
// "key[0]", "key[1]", ...), in the order they were added, between boundaries that occur in
// no part.

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/rng.h"
#include "game/ui/attachment.h"

class MultipartBody {
public:
    void add_text(const std::string& key, const std::string& value);
    void add_file(const std::string& key, std::optional<Attachment> file);
    // A missing element keeps its index: the key alone, no file name, nothing inside.
    void add_files(const std::string& key, const std::vector<std::optional<Attachment>>& files);

    // A boundary of `prefix` and random letters that occurs in no part.
    std::string choose_boundary(eng::Rng& rng, const std::string& prefix = "PomeLuneFormBoundary") const;
    std::string build(const std::string& boundary) const;
    std::string content_type(const std::string& boundary) const { return "multipart/form-data; boundary=" + boundary; }
    std::size_t part_count() const { return parts_.size(); }

private:
    struct Part {
        std::string key;
        bool is_file = false;
        std::optional<Attachment> file;
        std::string text;
    };
    std::vector<Part> parts_;
};
