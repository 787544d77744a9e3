#pragma once
// A bun's catalogue record and its live state in one shared object: the bun's node, the
// island's spawn passes, the menus and the saves read and change the same record. Also the
// friendship scale with its ranks, the favourites, the worn hats and the departure tip.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/platform/rng.h"
#include "game/catalog/bun_art.h"
#include "game/catalog/carrot_type.h"

class BunSave;
class PhotoAlbum_Resource;

// What a bun leaves in the tip jar when it departs ({"tip_amt", "tip_type"}).
struct Tip {
    int tip_amt = 0;
    CarrotType tip_type = CarrotType::CARROT;
    bool operator==(const Tip&) const = default;
};

class Bun_Resource : public eng::Object {
public:
    static constexpr int MAX_FRIENDSHIP_POINTS = 200;
    static constexpr int FRIENDSHIP_POINTS_PER_LEVEL = 20;
    static constexpr int FRIENDSHIP_LEVEL_STRANGER = 0;
    static constexpr int FRIENDSHIP_LEVEL_ACQUAINTENCE = 40;
    static constexpr int FRIENDSHIP_LEVEL_FRIEND = 60;
    static constexpr int FRIENDSHIP_LEVEL_GOOD_FRIEND = 120;
    static constexpr int FRIENDSHIP_LEVEL_BESTIE = 200;
    // This bun tips in gold half of the time, whatever its rank.
    static constexpr int MUGI_ID = 29;

    Bun_Resource() = default;
    ~Bun_Resource() override = default;

    std::string name;
    std::string scene_path;
    int id = 0;
    std::string personality;
    // Its portraits: a rabbit in its own fur colours.
    BunArt art;
    std::vector<int> seen_favorites;
    std::vector<int> headwear;
    int keepsake_id = 0;
    bool is_lop = false;
    double spawn_weight = 0;
    bool resident = false;
    int visits = 0;
    bool seen = false;
    double carrot_multiplier = 1.0;

    const std::vector<int>& favorites() const { return favorites_; }
    // Stores the list and registers this bun under each id in Globals' bun_favorites (the
    // catalogue assigns it once, after the id).
    void set_favorites(const std::vector<int>& favorites);
    double base_spawn_weight() const { return base_spawn_weight_; }
    // Also resets spawn_weight to the same value.
    void set_base_spawn_weight(double w);
    int friendship_points() const { return friendship_points_; }
    // Clamped to 0..MAX_FRIENDSHIP_POINTS.
    void set_friendship_points(int points);
    const std::shared_ptr<PhotoAlbum_Resource>& photo_album() const { return photo_album_; }
    // Also makes this bun the album's owner.
    void set_photo_album(std::shared_ptr<PhotoAlbum_Resource> album);

    // Translation of "BUN_" + name upper-cased; "BUN_PERSONALITY_" + personality; the
    // bun book's line about the bun ("BUN_" + name + "_DESCR").
    std::string get_bun_name() const;
    std::string get_bun_personality() const;
    std::string get_name_key() const;
    std::string get_personality_key() const;
    std::string get_description_key() const { return get_name_key() + "_DESCR"; }

    int get_friendship_points() const { return friendship_points_; }
    void add_friendship_points(int value) { set_friendship_points(friendship_points_ + value); }
    // The threshold of the rank the points fall in (0, 40, 60, 120 or 200).
    int get_friendship_rank() const;
    bool get_resident_status() const { return resident; }
    void add_visit() { ++visits; }
    int get_visits() const { return visits; }
    const std::vector<int>& get_favorite_items() const { return favorites_; }
    const std::vector<int>& get_seen_favorite_items() const { return seen_favorites; }
    bool has_favorite_item(int item_id) const;
    bool has_seen_favorite_item(int item_id) const;
    // Only favourites are recorded, each once.
    void add_seen_favorite_item(int item_id);

    void add_headwear(int headwear_id);
    void remove_headwear(int headwear_id);
    bool has_headwear() const { return !headwear.empty(); }
    const std::vector<int>& get_all_headwear() const { return headwear; }
    void remove_all_headwear() { headwear.clear(); }

    BunPicture get_avatar_body() const { return {this, BunPose::BODY}; }
    BunPicture get_avatar_head() const { return {this, BunPose::HEAD}; }
    BunPicture get_avatar_head_alt() const { return {this, BunPose::HEAD_ALT}; }
    BunPicture get_avatar_happy() const { return {this, BunPose::HAPPY}; }
    BunPicture get_avatar_special() const { return {this, BunPose::SPECIAL}; }
    const std::shared_ptr<PhotoAlbum_Resource>& get_photo_album() const { return photo_album_; }

    // Whether the bun may come in a spawn pass (special buns have rules).
    virtual bool can_spawn() const { return true; }
    virtual const char* class_name() const { return "Bun_Resource"; }

    // The tip left on departure from the object with that item id; `interacted` when a
    // mini-game was won during the visit. Draws from `rng`, by default Globals' random source.
    Tip calculate_tip(int interactable_id, bool interacted = false, eng::Rng* rng = nullptr) const;
    Tip calculate_normal_tip(int interactable_id, bool interacted = false, eng::Rng* rng = nullptr) const;
    Tip calculate_gold_tip(int interactable_id, bool interacted = false, eng::Rng* rng = nullptr) const;
    // Gold chance in percent for this bun now.
    int gold_tip_chance() const;

    // The six saved fields, to and from the bun's save record (loading does not clamp).
    void load(const BunSave& bunsave);
    void save(BunSave& bunsave) const;
    // The stem of its catalogue entry, which names its saved state in "Buns/".
    std::string file_stem() const { return name; }

private:
    Tip tip_of(int interactable_id, bool interacted, CarrotType type, eng::Rng* rng) const;

    std::vector<int> favorites_;
    double base_spawn_weight_ = 0;
    int friendship_points_ = 0;
    std::shared_ptr<PhotoAlbum_Resource> photo_album_;
};
