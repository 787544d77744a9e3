/*
 * Keeps photos in a fixed row of slots, where an empty slot is a null pointer. Inserting takes the
 * first null, and removing hands over to the squash step, which closes the gap. Both keep the
 * photo's bun id in step with the album and emit the index of slots that may have changed.
 */
#include "game/state/photo_album_resource.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

using eng::FieldType;
using eng::Value;

PhotoAlbum_Resource::PhotoAlbum_Resource(int slots, double bun) : photos(std::size_t(std::max(slots, 0))), bun_id(bun) {}

bool PhotoAlbum_Resource::insert_photo(const std::shared_ptr<Photo_Resource>& photo) {
    if (!photo) return false;
    for (std::size_t i = 0; i < photos.size(); ++i) {
        if (photos[i]) continue;
        photos[i] = photo;
        photo->bun_id = bun_id;
        // Emitted last, so a listener already finds the photo in its slot with the new bun id.
        photo_album_changed.emit(int(i));
        return true;
    }
    return false;
}

bool PhotoAlbum_Resource::is_album_full() const {
    for (const auto& p : photos)
        if (!p) return false;
    return true;
}

std::shared_ptr<Photo_Resource> PhotoAlbum_Resource::remove_photo(int idx) {
    if (idx < 0 || idx >= size() || !photos[std::size_t(idx)]) {
        eng::log_error("PhotoAlbum: no photo in slot " + std::to_string(idx));
        return nullptr;
    }
    // This copy keeps the photo alive, because squashing overwrites its slot.
    auto photo = photos[std::size_t(idx)];
    photo->bun_id = NO_BUN;
    squash_album(idx);
    return photo;
}

void PhotoAlbum_Resource::squash_album(int idx) {
    if (idx < 0) idx = 0;
    int last = size() - 1;
    // With slots A, B, C, empty and idx 1, slot 1 takes C and slots 2 and 3 become empty, emitting
    // 1, 2, 3. The photo at idx is overwritten, so a caller who wants it must hold it first.
    for (int i = idx; i <= last; ++i) {
        auto& slot = photos[std::size_t(i)];
        if (i != last && photos[std::size_t(i + 1)])
            slot = photos[std::size_t(i + 1)];
        else
            slot.reset();
        photo_album_changed.emit(i);
    }
}

void PhotoAlbum_Resource::declare_fields(eng::RecordFields& f) const {
    using A = PhotoAlbum_Resource;
    f.add<A>(
        "photos", FieldType::list(FieldType::nullable(FieldType::record<Photo_Resource>())),
        Value(std::vector<std::nullptr_t>(PLAYER_ALBUM_SIZE, nullptr)),
        [](const A& a) {
            Value out = Value::array();
            // Empty slots are written as nulls, so the list keeps the slot count that loading
            // rebuilds.
            for (const auto& p : a.photos) out.push_back(p ? eng::record_to_value(*p) : Value());
            return out;
        },
        [](A& a, const Value& v) {
            a.photos.clear();
            for (const auto& e : v) {
                if (e.is_null()) {
                    a.photos.push_back(nullptr);
                    continue;
                }
                auto photo = std::make_shared<Photo_Resource>();
                eng::record_from_value(*photo, e, "photo", nullptr);  // already checked
                a.photos.push_back(std::move(photo));
            }
        });
    f.member("bun_id", FieldType::real(), NO_BUN, &A::bun_id);
}
