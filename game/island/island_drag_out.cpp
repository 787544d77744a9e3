// Island: a new object dragged out of the inventory goes back into it before any save of the
// inventory, so the saved inventory is never short of the unit in the air.
#include "game/island/canvas_preview.h"
#include "game/island/island.h"
#include "game/island/island_placement.h"
#include "game/island/prop.h"
#include "game/island/tile_map.h"
#include "game/state/globals.h"

void Island::watch_drag_out() {
    Globals* g = Globals::get();
    if (!g || drag_out_watched_) return;
    drag_out_watched_ = true;
    g->inventory_saving.connect([this]() { put_back_drag_out(); }, this);
}

bool Island::is_drag_out(const Prop* item) const {
    // Never placed: no confirmed position yet.
    return item && !item->saved_position.is_finite();
}

bool Island::put_back_drag_out() {
    Prop* item = canvas_preview ? canvas_preview->preview() : nullptr;
    if (!item || !is_drag_out(item)) return false;
    placement->settle_drag_now();
    return true;
}
