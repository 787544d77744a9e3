/*
 * Answers whether a record is unlocked from its achievement key, or from a bun's friendship rank.
 */
#include "game/catalog/special_item_resource.h"

#include "game/catalog/achievement_rule.h"
#include "game/catalog/bun_resource.h"
#include "game/state/globals.h"

bool Special_Item_Resource::is_unlocked() const {
    const char* key = unlock_achievement();
    return key ? AchievementRule::earned(key) : true;
}

// A record without a key is never pending, and AchievementRule is then not asked.
bool Special_Item_Resource::is_unlock_pending() const {
    return unlock_achievement() != nullptr && AchievementRule::pending();
}

bool Special_Item_Resource::bun_is_bestie(int bun_id) {
    Globals* g = Globals::get();
    if (!g) return false;
    auto bun = g->get_bun_resource(bun_id);
    return bun && bun->get_friendship_rank() == Bun_Resource::FRIENDSHIP_LEVEL_BESTIE;
}
