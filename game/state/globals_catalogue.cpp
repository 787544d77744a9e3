// Globals: the catalogue lists and the lookups every system asks of them.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "game/buns/bun_poses.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/bun_save.h"
#include "game/catalog/catalog_loader.h"
#include "game/catalog/item_resource.h"
#include "game/catalog/item_save.h"
#include "game/island/island.h"
#include "game/state/achievements_resource.h"
#include "game/state/globals.h"

namespace {
// The special buns whose sighting makes the bun safari.
constexpr int SPECIAL_BUN_IDS[] = {21, 22, 23};
}  // namespace

// Runs before other threads read the catalogue: it replaces the lists and records in place,
// without a lock. The favourites map is emptied first because loading fills it bun by bun, so a
// second load would otherwise keep the entries of the previous one.
void Globals::load_catalogue() {
    bun_favorites.clear();
    // The buns register their favourites in bun_favorites while they load.
    Catalog cat = CatalogLoader::load(services_.data_dir, [](const std::string& key) {
        // A key counts as translated only when its English text is not empty.
        return !eng::Translations::get().lookup(key, "en").empty();
    });
    ItemResourceList = std::move(cat.items.itemslist);
    PlantResourceList = std::move(cat.plants.plantslist);
    StructureResourceList = std::move(cat.structures.structureslist);
    HeadwearResourceList = std::move(cat.headwear.headwearlist);
    KeepsakeResourceList = std::move(cat.keepsakes.itemslist);
    TutorialItemsResourceList = std::move(cat.tutorial_items.itemslist);
    TutorialPlantsResourceList = std::move(cat.tutorial_plants.plantslist);
    TutorialStructuresResourceList = std::move(cat.tutorial_structures.structureslist);
    OceanResource = std::move(cat.ocean);
    // The leading :: is needed here and in the two lines below: inside Globals the plain names
    // mean the members, which hide the classes of the same name.
    BunData = std::make_shared<::BunData>(std::move(cat.buns));
    // An empty default stands in for a missing template, so neither template pointer is null once
    // the catalogue has loaded.
    BunSave = cat.bun_save_template ? cat.bun_save_template : std::make_shared<::BunSave>();
    ItemSave = cat.item_save_template ? cat.item_save_template : std::make_shared<::ItemSave>();
    // Must come before the poses are read: BunPoses::load is handed this same list, and a later
    // assignment would wipe out whatever it reported there. The logging loop follows both for the
    // same reason.
    catalogue_problems = std::move(cat.problems);
    bun_poses = std::make_shared<BunPoses>(BunPoses::load(services_.data_dir + "buns/poses.json", &catalogue_problems));
    for (const auto& p : catalogue_problems) eng::log_error("Catalogue: " + p);
    eng::log_info("Catalogue: " + std::to_string(ItemResourceList.size()) + " items, " +
                  std::to_string(PlantResourceList.size()) + " plants, " +
                  std::to_string(StructureResourceList.size()) + " structures, " +
                  std::to_string(HeadwearResourceList.size()) + " hats, " +
                  std::to_string(KeepsakeResourceList.size()) + " keepsakes, " +
                  std::to_string(BunData->bun_resource_list.size()) + " buns, " +
                  std::to_string(catalogue_problems.size()) + " problems");
}

// The caller's key is translated to the games-service id before the hook is asked. A key that is
// not in the table answers false, like an achievement not yet earned.
bool Globals::has_achievement(const std::string& key) const {
    if (!achievements_has || !is_load_stage_finished(ACHIEVEMENTS)) return false;
    auto it = constants::achievement_ids().find(key);
    return it != constants::achievement_ids().end() && achievements_has(it->second);
}

// False covers three cases: no record yet, already earned, or an unknown key. Only true means that
// the record was told to unlock.
bool Globals::unlock_achievement_once(const std::string& key) {
    if (!achievements || has_achievement(key)) return false;
    auto it = constants::achievement_ids().find(key);
    if (it == constants::achievement_ids().end()) return false;
    achievements->unlock_achievement(it->second);
    return true;
}

// --- item lookups ---------------------------------------------------------------------------------

namespace {

// A linear search in which the first match wins. Each entry is dereferenced unchecked, so the
// lists must hold no null records.
Globals::ItemPtr find_in(const std::vector<Globals::ItemPtr>& list, int id) {
    for (const auto& r : list)
        if (r->id == id) return r;
    return nullptr;
}

}  // namespace

// The ocean is tested first because its record is in no list; while no island is set, its id falls
// through and gives null. The tutorial's items and plants are not searched, being the same records
// as in the main lists, but its structures are.
Globals::ItemPtr Globals::get_item_resource(int item_id) const {
    if (is_ocean(item_id)) return OceanResource;
    for (const auto* list : {&ItemResourceList, &StructureResourceList, &PlantResourceList, &HeadwearResourceList,
                             &KeepsakeResourceList, &TutorialStructuresResourceList})
        if (auto r = find_in(*list, item_id)) return r;
    return nullptr;
}

// A tutorial structure that get_item_resource finds can still give -1 here.
int Globals::get_item_type(int item_id) const {
    for (const auto* list :
         {&ItemResourceList, &StructureResourceList, &PlantResourceList, &HeadwearResourceList, &KeepsakeResourceList})
        if (auto r = find_in(*list, item_id)) return r->type;
    return -1;
}

// Reads the record's own flag, whereas is_ocean compares the id with the ocean itself.
bool Globals::is_ocean_item(int id) const {
    auto r = get_item_resource(id);
    return r && r->ocean_item;
}

bool Globals::is_ocean(int id) const { return island_ && id == Island::OCEAN_ID; }

// A unit in the inventory or one placed on the island is enough. The island is asked only when the
// inventory says no, and an unset hook counts as no.
bool Globals::player_has_item(int id) const {
    if (inventory_has_item && inventory_has_item(id)) return true;
    return island_ && island_has_item && island_has_item(id);
}

bool Globals::is_bun_keepsake(int id) const { return find_in(KeepsakeResourceList, id) != nullptr; }

// --- bun lookups ----------------------------------------------------------------------------------

const std::vector<Globals::BunPtr>& Globals::get_bun_resource_list() const {
    // An empty list that outlives the call, so the returned reference stays valid before the
    // catalogue is loaded.
    static const std::vector<BunPtr> none;
    return BunData ? BunData->bun_resource_list : none;
}

Globals::BunPtr Globals::get_bun_resource(int bun_id) const {
    for (const auto& b : get_bun_resource_list())
        if (b->id == bun_id) return b;
    return nullptr;
}

// A size check instead of a search, which relies on ids running from 0 without gaps. With 24 buns
// loaded, 23 passes while 24 and -1 fail; before loading, every id fails.
bool Globals::is_bun_id_valid(int bun_id) const {
    return bun_id >= 0 && std::size_t(bun_id) < get_bun_resource_list().size();
}

bool Globals::is_bun_lop(int bun_id) const {
    auto b = get_bun_resource(bun_id);
    return b && b->is_lop;
}

std::string Globals::get_bun_name(int bun_id) const {
    auto b = get_bun_resource(bun_id);
    return b ? b->get_bun_name() : std::string();
}

BunPicture Globals::get_bun_avatar_head(int bun_id) const {
    auto b = get_bun_resource(bun_id);
    return b ? b->get_avatar_head() : BunPicture{};
}

BunPicture Globals::get_bun_avatar_head_alt(int bun_id) const {
    auto b = get_bun_resource(bun_id);
    return b ? b->get_avatar_head_alt() : BunPicture{};
}

BunPicture Globals::get_bun_avatar_happy(int bun_id) const {
    auto b = get_bun_resource(bun_id);
    return b ? b->get_avatar_happy() : BunPicture{};
}

BunPicture Globals::get_bun_avatar(int bun_id) const {
    auto b = get_bun_resource(bun_id);
    return b ? b->get_avatar_body() : BunPicture{};
}

std::vector<int> Globals::get_bun_favorites(int bun_id) const {
    auto b = get_bun_resource(bun_id);
    return b ? b->favorites() : std::vector<int>{};
}

bool Globals::is_bun_favorite(int bun_id, int item_id) const {
    auto b = get_bun_resource(bun_id);
    return b && b->has_favorite_item(item_id);
}

std::vector<Globals::BunPtr> Globals::get_bun_residents() const {
    std::vector<BunPtr> out;
    for (const auto& b : get_bun_resource_list())
        if (b->resident) out.push_back(b);
    return out;
}

// Without an island or its hook, every resident counts as not on it.
std::vector<Globals::BunPtr> Globals::get_bun_residents_not_on_island() const {
    std::vector<BunPtr> out;
    for (const auto& b : get_bun_residents())
        if (!(island_ && island_has_bun && island_has_bun(b->id))) out.push_back(b);
    return out;
}

Globals::AlbumPtr Globals::get_photo_album(double bun_id) const {
    // Only a whole, finite number can be a bun id: 3.0 looks up bun 3, while 2.5, infinity and NaN
    // go to the player's album. The 1e9 bound keeps the conversion to int in range.
    if (std::isfinite(bun_id) && bun_id == std::floor(bun_id) && std::fabs(bun_id) < 1e9) {
        // A whole number that no bun has, such as -1, also falls through to the player's album. A
        // bun that is found returns its own album, even a null one.
        if (auto b = get_bun_resource(int(bun_id))) return b->get_photo_album();
    }
    return player_photo_album ? player_photo_album() : nullptr;
}

bool Globals::has_seen_all_buns() const {
    const auto& list = get_bun_resource_list();
    // all_of is true for an empty list, so the answer means something only once the buns are
    // loaded.
    return std::all_of(list.begin(), list.end(), [](const BunPtr& b) { return b->seen; });
}

bool Globals::has_seen_all_special_buns() const {
    for (int id : SPECIAL_BUN_IDS) {
        auto b = get_bun_resource(id);
        // A special bun absent from the catalogue counts as not seen, so an empty catalogue gives
        // false here.
        if (!b || !b->seen) return false;
    }
    return true;
}

bool Globals::is_best_friends_with_all_buns() const {
    const auto& list = get_bun_resource_list();
    return std::all_of(list.begin(), list.end(), [](const BunPtr& b) {
        return b->get_friendship_rank() == Bun_Resource::FRIENDSHIP_LEVEL_BESTIE;
    });
}

int Globals::get_bun_friends_count() const {
    const auto& list = get_bun_resource_list();
    return int(std::count_if(list.begin(), list.end(), [](const BunPtr& b) {
        // Counts the friend rank and every rank above it.
        return b->get_friendship_rank() >= Bun_Resource::FRIENDSHIP_LEVEL_FRIEND;
    }));
}
