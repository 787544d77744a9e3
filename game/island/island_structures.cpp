// The island's side of structures and of its characters: structures' signals, the return of a
// structure whose placement or move was cancelled, the confirmation asked after a drop, the
// tutorial shopkeeper, the hat seller, and placing an object straight from the inventory.
#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/scene/scene_tree.h"
#include "game/buns/bun_sprite.h"
#include "game/buns/npcs/npc_dango_tutorial.h"
#include "game/buns/npcs/npc_mako.h"
#include "game/catalog/item_resource.h"
#include "game/interactables/dango_shop.h"
#include "game/interactables/structure.h"
#include "game/island/camera2d.h"
#include "game/island/island.h"
#include "game/island/island_placement.h"
#include "game/island/tile_map.h"
#include "game/state/globals.h"
#include "game/state/inventory_resource.h"
#include "game/ui/ui.h"

void Island::connect_structure_signals(Structure* s) {
    s->structure_add_occupancy_spots.connect([this](Structure* st) { _on_structure_add_occupancy_spots(st); }, this);
    s->restore_structure_saved_position.connect(
        [this](Structure* st, bool remove) { restore_structure_saved_position(st, remove); }, this);
}

void Island::on_structure_dropped(Structure* structure) {
    if (!structure) return;
    UI* ui = UI::get();
    if (ui && ui->make_construction_move_menu) {
        ui->_on_open_construction_move_menu(structure);
        return;
    }
    // Without the UI's menus (an island on its own) the spot it was dropped on is the confirmed one.
    structure->_on_ConstructionMoveMenu_Confirm_pressed();
}

eng::Task Island::restore_structure_saved_position(Structure* structure, bool remove_from_island_first) {
    co_await placement->restore_structure_saved_position(structure, remove_from_island_first);
}

// --- characters ---------------------------------------------------------------------------------

namespace {
// The hat notice's picture: a top hat.
constexpr const char* HAT_CAVEAT_ICON = "\xF0\x9F\x8E\xA9";
}  // namespace

eng::Task Island::add_tutorial_dango(bool box_mode) {
    co_await eng::next_idle();
    Globals* g = Globals::get();
    if (g && g->tutorial_dango) {
        tut_dango_loaded.emit();
        co_return;
    }
    auto* dango = new NPC_DangoTutorial();
    player_interactables_node->add_child(dango);
    dango->set_position({0, 0});
    tiles->occupy_tiles(dango);
    if (g) g->tutorial_dango = eng::Handle<eng::Node>(dango);
    if (Camera2d* cam = Camera2d::get()) {
        const eng::Vec2 at = dango->global_position() + eng::Vec2{0, -dango->picture_size() * 0.5f};
        cam->set_position(at);
        if (box_mode) {
            cam->enable_box_mode(at, this);
            cam->target_zoom = cam->min_zoom;
        }
    }
    tut_dango_loaded.emit();
}

eng::Task Island::unlock_mako() {
    const bool placed = spawn_mako();
    Camera2d* cam = Camera2d::get();
    if (placed && cam) {
        auto* seller = dynamic_cast<NPCArea*>(mako_.get());
        const float half = seller ? seller->picture_size() * 0.5f : 0.0f;
        cam->lerp_to_target(mako_->global_position() + eng::Vec2{0, -half}, cam->min_zoom);
        // A camera kept in a box does not glide and never reports the glide's end.
        if (cam->is_lerping_to_target()) co_await cam->lerp_to_target_position_completed;
    }
    UI* ui = UI::get();
    if (!ui) co_return;
    using eng::tr;
    eng::Task intro = ui->open_dialogue_notification(
        tr("MAKO_UNLOCK_TITLE"),
        tr("MAKO_UNLOCK_DESCR1") + "\n" + tr("MAKO_UNLOCK_DESCR2") + "\n\n" + tr("MAKO_UNLOCK_DESCR3") + "\n\n" +
            tr("MAKO_UNLOCK_DESCR4"),
        NPC_Mako::introduction_portrait(), tr("MAKO_NAME"));
    eng::Task caveat = ui->open_long_notification(tr("HAT_CAVEAT"),
                                                  tr("HAT_CAVEAT_DESCR1") + "\n\n" + tr("HAT_CAVEAT_DESCR2"), true,
                                                  PopupIcon(std::string(HAT_CAVEAT_ICON), 110));
    // Both notices are shown before the wait: one still waiting behind the loading screen or
    // another screen would otherwise find the stack empty and the zoom already reset.
    co_await intro;
    co_await caveat;
    while (ui->UI_is_busy()) co_await ui->UI_empty;
    if (cam) co_await cam->reset_to_prev_zoom();
    if (!placed)
        ui->open_long_notification(tr("MAKO_SPAWN_ERROR"),
                                   tr("MAKO_SPAWN_ERROR_DESCR1") + "\n\n" + tr("MAKO_SPAWN_ERROR_DESCR2"));
}

eng::Task Island::put_npcs_after_load() {
    Globals* g = Globals::get();
    if (!g) co_return;
    // A shop left under construction before the tutorial's end brings its shopkeeper back.
    for (eng::Node* n : interactables_node->children()) {
        auto* shop = dynamic_cast<Dango_Shop*>(n);
        if (shop && shop->under_construction && !shop->finished_shop_tutorial) {
            co_await add_tutorial_dango(false);
            break;
        }
    }
    if (!is_load_stage_finished(INITIALIZED)) co_await StageAwaiter{*this, INITIALIZED};
    if (g->has_achievement("friendly_hooman")) spawn_mako();
}

// --- placing from the inventory ---------------------------------------------------------------------

bool Island::place_from_inventory(int item_id, eng::Vec2 world) {
    Globals* g = Globals::get();
    if (!g || !g->inventory) return false;
    std::shared_ptr<Item_Resource> record = g->get_item_resource(item_id);
    Inventory_Resource::Slots* list = record ? g->inventory->get_inventory_by_type(record->type) : nullptr;
    int index = -1;
    for (std::size_t i = 0; list && i < list->size(); ++i)
        if ((*list)[i] && (*list)[i]->id == item_id) index = int(i);
    if (index < 0) {
        eng::log_error("Island: no " + std::to_string(item_id) + " in the inventory to place");
        return false;
    }
    Prop* object = make_object((*list)[std::size_t(index)]);
    auto* structure = dynamic_cast<Structure*>(object);
    if (!object) return false;
    if (structure && is_construction_ongoing()) {
        eng::Node::free_now(object);
        return false;
    }
    // Taken out of the inventory first, as a drag-out does; put back if it does not fit.
    g->inventory->remove_item(record, index);
    if (structure) {
        structure->move_in_progress = true;
        g->move_structure_in_progress = true;
    }
    if (!add_item_to_island(object, world)) {
        g->inventory->insert_item(record);
        g->move_structure_in_progress = false;
        eng::Node::free_now(object);
        return false;
    }
    if (structure)
        on_structure_dropped(structure);
    g->request_save("island");
    g->request_save("inventory");
    g->request_save("timestamp");
    return true;
}
