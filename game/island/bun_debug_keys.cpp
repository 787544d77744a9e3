/*
 * Maps fresh key presses to spawner passes; releases and key repeats are ignored, and a key that
 * started a pass is marked handled.
 */
#include "game/island/bun_debug_keys.h"

#ifdef POME_DEBUG_HOOKS

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/input/input_event.h"
#include "game/island/island_buns.h"

void BunDebugKeys::_unhandled_input(eng::InputEvent& event) {
    if (event.type != eng::InputType::KEY || !event.pressed || event.echo) return;
    BunSpawner& s = buns_.spawner();
    if (event.keycode == SDLK_F6 && !s.spawn_in_progress) {
        eng::log_info("Debug: a spawn pass by hand");
        // Set before the call, so another F6 during the pass fails the test above.
        s.spawn_in_progress = true;
        s.spawn_buns(false);
        event.handled = true;
    } else if (event.keycode == SDLK_F7) {
        eng::log_info("Debug: a departure pass by hand");
        s.despawn_buns(false);
        event.handled = true;
    }
}

#endif
