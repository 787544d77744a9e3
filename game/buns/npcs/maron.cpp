#include "game/buns/npcs/maron.h"

#include "game/interactables/interaction_point.h"
#include "game/island/island.h"
#include "game/state/globals.h"
#include "game/ui/hud/notifs.h"
#include "game/ui/ui.h"

Maron::Maron(std::string name) : Bun(std::move(name)) {}

void Maron::_ready() {
    Bun::_ready();
    if (ready_once_) return;
    ready_once_ = true;
    hide_if_building();
}

// A restart during a construction: once the island's saved state is in, the builder is at work.
eng::Task Maron::hide_if_building() {
    Globals* g = Globals::get();
    if (!g) co_return;
    if (!g->island()) co_await g->island_set;
    Island* island = g->island();
    if (!island) co_return;
    if (!island->is_load_stage_finished(Island::SAVE_LOADED)) co_await StageAwaiter{*island, Island::SAVE_LOADED};
    if (island->is_construction_ongoing()) drop_game_request();
    co_await eng::wait_frames(2);
    island = g->island();
    if (island && island->is_construction_ongoing() && !at_work_) disable_maron();
}

void Maron::drop_game_request() {
    // Silently, as when a bun leaves: the bubble and its strip entry go, and the game ends.
    if (UI* ui = UI::get(); ui && ui->notifs() && ui->notifs()->notifs_have_bun(this)) ui->notifs()->remove_notif_no_tween(this);
    if (eng::Node* b = game_bubble.get()) b->queue_free();
    game_bubble.reset();
    if (game_type != Game::NONE) {
        game_end.emit(this, int(game_type));
        game_type = Game::NONE;
    }
}

void Maron::disable_maron() {
    if (at_work_) return;
    at_work_ = true;
    // Off its seat's pose (an object it stood for shows again), out of sight, no requests.
    if (Interaction_Point* ip = interaction_point.get()) unplay_interaction_animation(ip);
    hide();
    drop_game_request();
}

void Maron::enable_maron() {
    if (!at_work_) return;
    at_work_ = false;
    show();
    if (Interaction_Point* ip = interaction_point.get()) play_interaction_animation(ip, anim_id, false);
}
