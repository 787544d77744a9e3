#pragma once
// A photo album: a fixed number of slots filled from the front and kept without gaps. The
// player's album has 36 slots, each bun's 24 (made with that size and the bun's id).
// Nothing here saves: callers ask for the album's save on a saver thread.

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/io/record.h"
#include "game/state/photo_resource.h"

class PhotoAlbum_Resource : public eng::Object, public eng::Record {
public:
    static constexpr int PLAYER_ALBUM_SIZE = 36;
    static constexpr double NO_BUN = Photo_Resource::NO_BUN;

    // The modes of the photo dialog.
    enum Operations : int { CAMERACONFIRM = 0, MOVE = 1, DELETE = 2 };

    explicit PhotoAlbum_Resource(int slots = PLAYER_ALBUM_SIZE, double bun_id = NO_BUN);

    std::vector<std::shared_ptr<Photo_Resource>> photos;
    // The owning bun's id; NO_BUN for the player's album.
    double bun_id = NO_BUN;
    bool is_bun_album() const { return std::isfinite(bun_id); }

    // Puts the photo into the first empty slot and gives it the album's bun id. A full album
    // takes nothing and says so.
    bool insert_photo(const std::shared_ptr<Photo_Resource>& photo);
    bool is_album_full() const;
    // Takes the photo out (its bun id becomes NO_BUN) and closes the gap; none when the slot
    // holds nothing.
    std::shared_ptr<Photo_Resource> remove_photo(int idx);
    // Moves every photo after `idx` one slot forward and signals every slot from `idx` on.
    void squash_album(int idx);
    int size() const { return int(photos.size()); }

    // The slot may have changed.
    eng::Signal<int> photo_album_changed;

    std::string record_type() const override { return "PhotoAlbum_Resource"; }
    void declare_fields(eng::RecordFields& fields) const override;
};
