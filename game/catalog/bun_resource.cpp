/*
 * Keeps a bun's live state and works out what it leaves behind on departure. Friendship points
 * drive the rank, and the rank feeds both the chance of a gold tip and the size of either kind of
 * tip. calculate_tip draws the currency first and then hands over to tip_of, which draws a base
 * amount, applies the multiplier and adds a bonus for expensive objects. Saving and loading copy
 * the changing fields to and from a BunSave.
 */
#include "game/catalog/bun_resource.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "game/catalog/bun_save.h"
#include "game/catalog/item_resource.h"
#include "game/state/globals.h"
#include "game/state/photo_album_resource.h"

namespace {

// The caller's generator comes first, then the one in Globals. The last resort is a single static
// generator shared by later calls, so its sequence runs on between them.
eng::Rng& tip_rng(eng::Rng* given) {
    if (given) return *given;
    if (Globals* g = Globals::get()) return g->rng();
    // Tools that load the catalogue without the game still get a working draw.
    static eng::Rng fallback;
    return fallback;
}

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Ceiling of a non-negative amount given in hundredths. Kept in whole numbers so that
// 4 x 1.75 is exactly 7, not a hair above it.
int ceil_hundredths(long long hundredths) { return int((hundredths + 99) / 100); }

}  // namespace

void Bun_Resource::set_favorites(const std::vector<int>& favorites) {
    // Registration appends under the id the bun has at this moment and does not look for an
    // earlier entry. Without a Globals the list is just stored.
    favorites_ = favorites;
    Globals* g = Globals::get();
    if (!g) return;
    for (int item_id : favorites_) g->bun_favorites[item_id].push_back(id);
}

void Bun_Resource::set_base_spawn_weight(double w) {
    base_spawn_weight_ = w;
    spawn_weight = w;
}

void Bun_Resource::set_photo_album(std::shared_ptr<PhotoAlbum_Resource> album) {
    photo_album_ = std::move(album);
    // Copies the id as it is now, so the bun's id has to be set before its album.
    if (photo_album_) photo_album_->bun_id = id;
}

void Bun_Resource::set_friendship_points(int points) {
    friendship_points_ = std::clamp(points, 0, MAX_FRIENDSHIP_POINTS);
}

std::string Bun_Resource::get_name_key() const { return "BUN_" + Item_Resource::key_form(name); }

std::string Bun_Resource::get_personality_key() const { return "BUN_PERSONALITY_" + Item_Resource::key_form(personality); }

std::string Bun_Resource::get_bun_name() const { return eng::tr(get_name_key()); }

std::string Bun_Resource::get_bun_personality() const { return eng::tr(get_personality_key()); }

int Bun_Resource::get_friendship_rank() const {
    int p = friendship_points_;
    // Thresholds are tested from the highest down, so the first match is the rank: 119 points give
    // 60, 120 give 120.
    if (p >= FRIENDSHIP_LEVEL_BESTIE) return FRIENDSHIP_LEVEL_BESTIE;
    if (p >= FRIENDSHIP_LEVEL_GOOD_FRIEND) return FRIENDSHIP_LEVEL_GOOD_FRIEND;
    if (p >= FRIENDSHIP_LEVEL_FRIEND) return FRIENDSHIP_LEVEL_FRIEND;
    if (p >= FRIENDSHIP_LEVEL_ACQUAINTENCE) return FRIENDSHIP_LEVEL_ACQUAINTENCE;
    return FRIENDSHIP_LEVEL_STRANGER;
}

bool Bun_Resource::has_favorite_item(int item_id) const { return contains(favorites_, item_id); }

bool Bun_Resource::has_seen_favorite_item(int item_id) const { return contains(seen_favorites, item_id); }

void Bun_Resource::add_seen_favorite_item(int item_id) {
    if (!has_favorite_item(item_id)) {
        eng::log_warning("add_seen_favorite_item: " + std::to_string(item_id) + " is not a favourite of " + name);
        return;
    }
    if (!has_seen_favorite_item(item_id)) seen_favorites.push_back(item_id);
}

void Bun_Resource::add_headwear(int headwear_id) {
    if (!contains(headwear, headwear_id)) headwear.push_back(headwear_id);
}

void Bun_Resource::remove_headwear(int headwear_id) {
    headwear.erase(std::remove(headwear.begin(), headwear.end(), headwear_id), headwear.end());
}

int Bun_Resource::gold_tip_chance() const {
    if (id == MUGI_ID) return 50;
    switch (get_friendship_rank()) {
        case FRIENDSHIP_LEVEL_FRIEND: return 5;
        case FRIENDSHIP_LEVEL_GOOD_FRIEND: return 10;
        case FRIENDSHIP_LEVEL_BESTIE: return 15;
        default: return 0;
    }
}

Tip Bun_Resource::calculate_tip(int interactable_id, bool interacted, eng::Rng* rng) const {
    // The comparison is strict, so a chance of 0 never yields gold, not even for a draw of exactly
    // 0. The amount is a second draw from the same source.
    double draw = tip_rng(rng).randf_range(0.0, 100.0);
    if (draw < gold_tip_chance()) return calculate_gold_tip(interactable_id, interacted, rng);
    return calculate_normal_tip(interactable_id, interacted, rng);
}

Tip Bun_Resource::calculate_normal_tip(int interactable_id, bool interacted, eng::Rng* rng) const {
    return tip_of(interactable_id, interacted, CarrotType::CARROT, rng);
}

Tip Bun_Resource::calculate_gold_tip(int interactable_id, bool interacted, eng::Rng* rng) const {
    return tip_of(interactable_id, interacted, CarrotType::GOLD_CARROT, rng);
}

Tip Bun_Resource::tip_of(int interactable_id, bool interacted, CarrotType type, eng::Rng* rng) const {
    const bool gold = type == CarrotType::GOLD_CARROT;
    long long base = tip_rng(rng).randi_range(1, gold ? 1 : 4);

    // Bonuses are added, not multiplied together: a favourite (50), a won game (10) and the top
    // rank (15) give 175, so a base of 4 becomes 700 hundredths, or 7 carrots.
    long long multiplier = 100;  // in hundredths
    if (has_favorite_item(interactable_id)) multiplier += 50;
    if (interacted) multiplier += 10;
    switch (get_friendship_rank()) {
        case FRIENDSHIP_LEVEL_FRIEND: multiplier += 5; break;
        case FRIENDSHIP_LEVEL_GOOD_FRIEND: multiplier += 10; break;
        case FRIENDSHIP_LEVEL_BESTIE: multiplier += 15; break;
        default: break;
    }

    // An object priced at 20 gold adds 200 hundredths to a gold tip and 600 to a normal one. One
    // priced at 250 carrots adds 250 to a normal tip and nothing to a gold one.
    long long bonus = 0;  // in hundredths
    Globals* g = Globals::get();
    if (auto record = g ? g->get_item_resource(interactable_id) : nullptr) {
        long long price = std::max(0, record->price);
        if (record->price_type == CarrotType::GOLD_CARROT) {
            if (gold && price >= 20) bonus = price * 10;
            if (!gold) bonus = price * 30;
        } else if (!gold && price >= 250) {
            bonus = price;
        }
    }
    // The two parts are rounded up separately: 105 and 250 hundredths give 2 + 3 = 5, where their
    // sum rounded once would give 4.
    return Tip{ceil_hundredths(base * multiplier) + ceil_hundredths(bonus), type};
}

void Bun_Resource::load(const BunSave& s) {
    friendship_points_ = s.friendship_points;
    resident = s.resident;
    visits = s.visits;
    seen = s.seen != 0;
    seen_favorites = s.seen_favorites;
    headwear = s.headwear;
}

void Bun_Resource::save(BunSave& s) const {
    s.friendship_points = friendship_points_;
    s.resident = resident;
    s.visits = visits;
    s.seen = seen ? 1 : 0;
    s.seen_favorites = seen_favorites;
    s.headwear = headwear;
}
