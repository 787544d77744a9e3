// Island: a new object dragged out of the inventory that never reaches a drop (the window
// lost the focus, the game is saving to quit) goes back into the inventory.
#include "engine/core/log.h"
#include "game/interactables/structure.h"
#include "game/island/canvas_preview.h"
#include "game/island/island.h"
#include "game/island/prop.h"
#include "game/island/tile_map.h"
#include "game/state/globals.h"
#include "game/state/inventory_resource.h"
#include "game/ui/ui.h"

void Island::watch_drag_out() {
    Globals* g = Globals::get();
    if (!g || drag_out_watched_) return;
    drag_out_watched_ = true;
    g->game_focus_out.connect([this]() { put_back_drag_out(); }, this);
    g->inventory_saving.connect([this]() { put_back_drag_out(); }, this);
}

bool Island::is_drag_out(const Prop* item) const {
    // Never placed: no confirmed position yet.
    return item && !item->saved_position.is_finite();
}

bool Island::put_back_drag_out() {
    Prop* item = canvas_preview ? canvas_preview->preview() : nullptr;
    if (!item || !is_drag_out(item)) return false;
    eng::log_info("Island: the drag of " + item->prop_name + " ends without a drop; back into the inventory");
    canvas_preview->remove_from_canvas_preview();
    item->deselect_prop();
    if (auto* structure = dynamic_cast<Structure*>(item)) structure->move_in_progress = false;
    Globals* g = Globals::get();
    if (g) g->move_structure_in_progress = false;
    if (g && g->inventory && item->resource) g->inventory->insert_item(item->resource);
    item->active = false;
    finish_drag(item);
    item->queue_free();
    return true;
}

void Island::finish_drag(Prop* item) {
    Globals* g = Globals::get();
    if (UI* ui = UI::get()) {
        ui->_on_unhide_UI();
        if (ui->UI_is_busy() && ui->is_inventory_menu_active()) ui->_on_exit_inventory_menu();
    }
    if (g) g->dragging_in_progress = false;
    if (item) item->is_being_dragged = false;
    dragged_.reset();
    if (g) {
        g->request_save("island");
        g->request_save("inventory");
        g->request_save("timestamp");
    }
}
