/*
 * Ties a building's ambience loop to its construction state. _ready starts a task once that waits
 * for the island's INITIALIZED stage before playing, start_construction stops the loop before the
 * base class's work runs, and end_construction starts it again before handing over to the base
 * class.
 */
#include "game/interactables/structure_with_sfx.h"

#include "game/island/island.h"
#include "game/sound/ambience_player.h"
#include "game/state/globals.h"

StructureWithSFX::StructureWithSFX(std::string name, std::string ambience, double level_db)
    : Structure(std::move(name)), ambience_(std::move(ambience)) {
    structure_sfx = add<AmbiencePlayer>("StructureSFX", "Ambience");
    structure_sfx->set_level_db(level_db);
}

void StructureWithSFX::_ready() {
    Structure::_ready();
    if (sfx_started_) return;
    sfx_started_ = true;
    play_when_island_ready();
}

eng::Task StructureWithSFX::play_when_island_ready() {
    Globals* g = Globals::get();
    Island* island = g ? g->island() : nullptr;
    if (island && !island->is_load_stage_finished(Island::INITIALIZED))
        co_await StageAwaiter{*island, Island::INITIALIZED};
    // Tested after the wait, so a building under construction by then stays silent until
    // end_construction plays the loop.
    if (!under_construction) play_ambience();
}

void StructureWithSFX::play_ambience() { structure_sfx->play_loop(ambience_, 2.0); }

eng::Task StructureWithSFX::start_construction() {
    structure_sfx->stop_loop(0.5);
    co_await Structure::start_construction();
}

eng::Task StructureWithSFX::end_construction() {
    play_ambience();
    co_await Structure::end_construction();
}
