/*
 * Holds a photo's picture in two forms, the decoded image and its PNG bytes, and converts between
 * them when the record is saved or loaded. The bytes act as a cache that must match the image, so
 * whatever replaces one resets or replaces the other.
 */
#include "game/state/photo_resource.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

using eng::FieldType;
using eng::Value;

void Photo_Resource::set_image(std::shared_ptr<const eng::Image> image) {
    image_ = std::move(image);
    png_.reset();
}

bool Photo_Resource::photo_has_bun(int id) const {
    return std::find(identified_buns.begin(), identified_buns.end(), id) != identified_buns.end();
}

void Photo_Resource::declare_fields(eng::RecordFields& f) const {
    using P = Photo_Resource;
    f.add<P>(
        "image", FieldType::nullable(FieldType::image()), nullptr,
        [](const P& p) {
            if (!p.image_ || p.image_->empty()) return Value();
            // Encodes only when no bytes are cached; a later save of the same picture reuses them.
            if (!p.png_) p.png_ = std::make_shared<const std::vector<std::uint8_t>>(p.image_->encode_png());
            return Value::binary(std::vector<std::uint8_t>(*p.png_));
        },
        [](P& p, const Value& v) {
            p.image_.reset();
            p.png_.reset();
            if (v.is_null()) return;
            auto bytes = std::make_shared<const std::vector<std::uint8_t>>(v.get_binary());
            std::string err;
            auto img = std::make_shared<eng::Image>(eng::Image::load_png_bytes(*bytes, &err));
            // Bytes that fail to decode leave the photo without a picture, while both pointers
            // stay null from the reset above.
            if (img->empty()) {
                eng::log_error("Photo_Resource: the picture does not decode (" + err + ")");
                return;
            }
            p.image_ = std::move(img);
            // Keeps the loaded bytes, so saving an untouched photo writes them back unchanged.
            p.png_ = std::move(bytes);
        });
    f.member("identified_buns", FieldType::list(FieldType::integer()), Value::array(), &P::identified_buns);
    f.member("bun_id", FieldType::real(), NO_BUN, &P::bun_id);
}
