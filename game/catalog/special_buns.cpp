/*
 * Decides whether each special bun may visit, from the ids placed on the island, the time of day
 * or an earned achievement. The island rules share one helper that turns a missing Globals into a
 * null query object, which they test before use. No result is kept, so a rule follows the island
 * as objects come and go.
 */
#include "game/catalog/special_buns.h"

#include <algorithm>

#include "game/catalog/achievement_rule.h"
#include "game/catalog/item_resource.h"
#include "game/state/globals.h"
#include "game/state/island_queries.h"
#include "game/state/time.h"

namespace {

const IslandQueries* island() {
    Globals* g = Globals::get();
    return g ? g->island_queries : nullptr;
}

// Counts entries of ids, not distinct values: {28, 28, 62} against the mushroom list gives 3. N
// comes from the array, so a list can grow without a change here.
template <std::size_t N>
int count_in(const std::vector<int>& ids, const std::array<int, N>& wanted) {
    return int(std::count_if(ids.begin(), ids.end(), [&wanted](int id) {
        return std::find(wanted.begin(), wanted.end(), id) != wanted.end();
    }));
}

}  // namespace

bool Boo::can_spawn() const {
    const IslandQueries* i = island();
    if (!i || !i->has_interactable(SHRINE_ID)) return false;
    const Time* t = Time::get();
    return t && (t->in_nighttime() || t->in_sunset() || t->in_sunrise());
}

bool Buttercup::can_spawn() const {
    const IslandQueries* i = island();
    return i && i->has_interactable(BAKERY_ID);
}

bool Cloud::can_spawn() const {
    const IslandQueries* i = island();
    return i && i->has_interactable(PAGODA_ID) && i->has_interactable(SHRINE_ID) && i->has_plant(TORII_ID);
}

bool Dotty::can_spawn() const { return AchievementRule::earned("bun_beach"); }

bool Ebi::can_spawn() const {
    const IslandQueries* i = island();
    return i && (i->has_interactable(SUSHI_SHOP_ID) || i->has_interactable(RAMEN_SHOP_ID));
}

bool Kinoko::can_spawn() const {
    const IslandQueries* i = island();
    if (!i) return false;
    int n = count_in(i->plant_ids(), mushrooms) + count_in(i->interactable_ids(), mushrooms);
    return n >= NUM_MUSHROOMS_REQUIRED;
}

bool Maron_Resource::can_spawn() const {
    const IslandQueries* i = island();
    Globals* g = Globals::get();
    if (!i || !g) return false;
    // Held in a local because begin and end must come from the same vector.
    std::vector<int> ids = i->interactable_ids();
    int n = int(std::count_if(ids.begin(), ids.end(),
                              [g](int id) { return g->get_item_type(id) == Item_Resource::STRUCTURE; }));
    return n >= NUM_BUILDINGS_REQUIRED;
}

bool Mofu::can_spawn() const { return AchievementRule::earned("island_rejuvenation"); }

bool Mugi::can_spawn() const { return AchievementRule::earned("bun_tycoon"); }

// Tests the same two ids as Ebi, so either shop admits both buns.
bool Nukomi::can_spawn() const {
    const IslandQueries* i = island();
    return i && (i->has_interactable(RAMEN_SHOP_ID) || i->has_interactable(SUSHI_SHOP_ID));
}

bool Poppy::can_spawn() const {
    const IslandQueries* i = island();
    return i && count_in(i->plant_ids(), flowers) >= NUM_REQUIRED_FLOWERS;
}

// Id 86 is also in Kinoko's list, so one such plant counts towards both rules.
bool Toshi::can_spawn() const {
    const IslandQueries* i = island();
    return i && count_in(i->plant_ids(), trees) >= NUM_TREES_REQUIRED;
}
