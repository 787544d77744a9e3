/*
 * Adds friendship points and settles what follows: the record changes first, then the friends are
 * counted for the achievement, then saving is asked for. The count is taken afresh from the
 * catalogue's records, so no running total has to be kept in step.
 */
#include "game/buns/friendship.h"

#include "engine/core/deferred.h"
#include "game/catalog/bun_resource.h"
#include "game/island/island.h"
#include "game/state/achievements_resource.h"
#include "game/state/game_constants.h"
#include "game/state/globals.h"

namespace friendship {

int friends_count(const Globals& g) {
    int n = 0;
    for (const auto& bun : g.get_bun_resource_list())
        if (bun && bun->get_friendship_rank() >= Bun_Resource::FRIENDSHIP_LEVEL_FRIEND) ++n;
    return n;
}

bool check_friend_achievements(Globals& g) {
    if (g.has_achievement("friendly_hooman") || friends_count(g) < FRIENDS_FOR_HAT_SELLER) return false;
    if (!g.unlock_achievement_once("friendly_hooman")) return false;
    // With no island present the achievement is still earned, and the result is still true.
    if (Island* island = g.island()) island->unlock_mako();
    return true;
}

bool add_points(Globals& g, int bun_id, int points) {
    auto bun = g.get_bun_resource(bun_id);
    if (!bun) return false;
    bun->add_friendship_points(points);
    check_friend_achievements(g);
    Globals* gp = &g;
    // Deferred, so the write starts after the check above.
    eng::call_deferred(gp, [gp, bun_id]() { gp->saver_thread_start(Globals::SaverOp::BUN_DATA_SINGLE, bun_id); });
    g.request_save("timestamp");
    return true;
}

}  // namespace friendship
