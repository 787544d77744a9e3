// Photo albums: filled from the front, squashed on removal, and the photo's bun id.
#include <gtest/gtest.h>

#include <cmath>

#include "game/state/game_constants.h"
#include "game/state/photo_album_resource.h"
#include "records_fixture.h"

namespace {
// Exercises a photo album as a fixed row of slots holding shared photos. Tests fill it from the
// front, then connect a listener that records the slot index of each change signal, then insert or
// remove and compare both slots and signals. Filling has to come before watching, or the inserts'
// own signals would land in `changed`. Photos are compared by pointer, so a slot must hold the
// very object that went in.
struct PhotoTest : RecordsFixture {
    std::vector<int> changed;
    void watch(PhotoAlbum_Resource& album) {
        album.photo_album_changed.connect([this](int i) { changed.push_back(i); });
    }
    std::vector<std::shared_ptr<Photo_Resource>> fill(PhotoAlbum_Resource& album, int n) {
        std::vector<std::shared_ptr<Photo_Resource>> photos;
        for (int i = 0; i < n; ++i) {
            photos.push_back(std::make_shared<Photo_Resource>());
            // Tags the photo with its position, so the five photos of a `fill(album, 5)` carry
            // buns 0 to 4.
            photos.back()->identified_buns = {i};
            EXPECT_TRUE(album.insert_photo(photos.back()));
        }
        return photos;
    }
};
std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}
}  // namespace

TEST_F(PhotoTest, RemovingSquashesTheAlbumAndSignalsEverySlotAfter) {
    PhotoAlbum_Resource album;
    ASSERT_EQ(album.size(), 36);
    auto photos = fill(album, 5);
    watch(album);
    auto removed = album.remove_photo(2);
    EXPECT_EQ(removed, photos[2]);
    EXPECT_TRUE(std::isinf(removed->bun_id));
    EXPECT_EQ(album.photos[2], photos[3]);
    EXPECT_EQ(album.photos[3], photos[4]);
    EXPECT_FALSE(album.photos[4]);
    // One signal for each slot from the removed one to the end, 34 in all, even though slots 5 to
    // 35 were empty before and after.
    EXPECT_EQ(changed, range(2, 35));
    changed.clear();
    EXPECT_EQ(album.remove_photo(4), nullptr);  // an empty slot: nothing
    EXPECT_TRUE(changed.empty());
}

TEST_F(PhotoTest, RemovingFromTheLastSlotSignalsOnce) {
    PhotoAlbum_Resource album(constants::BUN_PHOTO_ALBUM_SIZE, 3);
    fill(album, 24);
    watch(album);
    album.remove_photo(23);
    EXPECT_FALSE(album.photos[23]);
    // Slot 23 is the last of 24, so the run of signals shrinks to that one index.
    EXPECT_EQ(changed, std::vector<int>{23});
}

TEST_F(PhotoTest, AFullAlbumIgnoresAnInsert) {
    PhotoAlbum_Resource album(constants::BUN_PHOTO_ALBUM_SIZE, 3);
    auto photos = fill(album, 24);
    EXPECT_TRUE(album.is_album_full());
    watch(album);
    auto extra = std::make_shared<Photo_Resource>();
    EXPECT_FALSE(album.insert_photo(extra));
    EXPECT_TRUE(changed.empty());
    // A refused photo must not take the album's id: it stays infinite here, not 3.
    EXPECT_TRUE(std::isinf(extra->bun_id));
    EXPECT_EQ(album.photos.back(), photos.back());
}

TEST_F(PhotoTest, ThePhotosBunIdFollowsItsAlbum) {
    PhotoAlbum_Resource bun7(constants::BUN_PHOTO_ALBUM_SIZE, 7);
    EXPECT_EQ(bun7.size(), 24);
    EXPECT_TRUE(bun7.is_bun_album());
    for (const auto& p : bun7.photos) EXPECT_FALSE(p);
    PhotoAlbum_Resource player;
    EXPECT_FALSE(player.is_bun_album());
    auto photo = std::make_shared<Photo_Resource>();
    photo->identified_buns = {7, 2};
    EXPECT_TRUE(photo->photo_has_bun(2));
    EXPECT_FALSE(photo->photo_has_bun(3));
    bun7.insert_photo(photo);
    EXPECT_EQ(photo->bun_id, 7);
    // The photo changes hands through the returned pointer. Removal sets its id back to infinity,
    // and the player's album, which is no bun's, leaves it so.
    player.insert_photo(bun7.remove_photo(0));  // a move
    EXPECT_TRUE(std::isinf(photo->bun_id));
    EXPECT_EQ(player.photos[0], photo);
}
