/*
 * Collects form parts in order and writes them out as one multipart body. Choose the boundary
 * after the last part is added, since it is checked against the parts held at that moment, and
 * give the same one to build and content_type.
 */
#include "game/ui/multipart_body.h"

void MultipartBody::add_text(const std::string& key, const std::string& value) {
    parts_.push_back(Part{key, false, std::nullopt, value});
}

void MultipartBody::add_file(const std::string& key, std::optional<Attachment> file) {
    parts_.push_back(Part{key, true, std::move(file), {}});
}

void MultipartBody::add_files(const std::string& key, const std::vector<std::optional<Attachment>>& files) {
    for (std::size_t i = 0; i < files.size(); ++i) add_file(key + "[" + std::to_string(i) + "]", files[i]);
}

std::string MultipartBody::choose_boundary(eng::Rng& rng, const std::string& prefix) const {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0;; ++attempt) {
        std::string b = prefix;
        // The 62 characters have indexes 0 to 61; index 62 is the string's closing null.
        for (int i = 0; i < 24; ++i) b += letters[rng.randi_range(0, 61)];
        bool clash = false;
        for (const auto& p : parts_) {
            // Text and files are searched alike as raw bytes, and a part without a file as an
            // empty view.
            std::string_view content = p.is_file ? std::string_view(reinterpret_cast<const char*>(
                                                                        p.file ? p.file->data.data() : nullptr),
                                                                    p.file ? p.file->data.size() : 0)
                                                 : std::string_view(p.text);
            if (content.find(b) != std::string_view::npos || p.key.find(b) != std::string::npos) clash = true;
        }
        if (!clash || attempt > 64) return b;
    }
}

std::string MultipartBody::build(const std::string& boundary) const {
    std::string out;
    for (const auto& p : parts_) {
        out += "--" + boundary + "\r\n";
        out += "Content-Disposition: form-data; name=\"" + p.key + "\"";
        if (p.is_file && p.file) {
            out += "; filename='" + p.file->filename + "'";
            if (p.file->mimetype != "application/octet-stream") out += "\r\nContent-Type: " + p.file->mimetype;
        }
        // The blank line ends the part's headers; what follows, up to the line break before the
        // next boundary, is content.
        out += "\r\n\r\n";
        if (p.is_file) {
            if (p.file) out.append(reinterpret_cast<const char*>(p.file->data.data()), p.file->data.size());
        } else {
            out += p.text;
        }
        out += "\r\n";
    }
    // The two dashes after the boundary close the body, so with no parts this line is the whole of
    // it.
    out += "--" + boundary + "--\r\n";
    return out;
}
