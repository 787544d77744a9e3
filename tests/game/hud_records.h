#pragma once
// The records the HUD follows (wallet, settings, achievements with nothing to claim,
// inventory), given to a Globals that loads nothing, and every stage marked reached.

#include <memory>

#include "engine/platform/clock.h"
#include "game/state/achievements_resource.h"
#include "game/state/globals.h"
#include "game/state/inventory_resource.h"
#include "game/state/settings.h"
#include "game/state/wallet.h"

namespace hud_test {

inline void give_hud_records(Globals& g, const eng::ManualClock& clock) {
    g.wallet = std::make_shared<Wallet>();
    g.set_settings(std::make_shared<Settings>());
    auto a = std::make_shared<Achievements_Resource>();
    a->set_clock(&clock);
    // Nothing to claim at first: today's stamp is taken.
    a->stampcard_timestamp = clock.local();
    g.achievements = a;
    g.inventory = std::make_shared<Inventory_Resource>();
    g.set_load_stage(Globals::DONE);
}

}  // namespace hud_test
