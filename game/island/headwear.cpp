/*
 * Carries a hat from the end of a drag either onto a bun's head or back to the inventory. _input
 * turns the release into a world point and starts drop, which ends the drag, finds the bun with
 * bun_at and picks the outcome. drop waits on animations in between, so it holds handles and
 * checks them again before it touches the hat or the bun. Once worn, the hat hides its sprite and
 * _draw paints the item in head units instead.
 */
#include "game/island/headwear.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/input/input_event.h"
#include "engine/physics/physics_space.h"
#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "game/buns/bun.h"
#include "game/catalog/catalog_art.h"
#include "game/catalog/item_lists.h"
#include "game/island/canvas_preview.h"
#include "game/island/tile_map.h"
#include "game/island/island.h"
#include "game/island/prop_sprite.h"
#include "game/state/game_constants.h"
#include "game/state/globals.h"
#include "game/state/inventory_resource.h"
#include "game/ui/ui.h"

bool Headwear::can_wear(int bun_id) { return std::find(BLACKLIST.begin(), BLACKLIST.end(), bun_id) == BLACKLIST.end(); }

Headwear::Headwear(std::string name) : Prop(std::move(name)) {}

void Headwear::init_prop(std::shared_ptr<Item_Resource> res) {
    Prop::init_prop(std::move(res));
    // A hat claims no cells: it is carried, then worn.
    tile_grid->set_used_cells({});
}

Headwear_Resource::Headwear_Type Headwear::headwear_type() const {
    auto* r = dynamic_cast<const Headwear_Resource*>(resource.get());
    // A record of another kind is treated as a hat for the top of the head.
    return r ? r->headwear_type : Headwear_Resource::HEAD;
}

eng::Rect2 Headwear::head_box(Headwear_Resource::Headwear_Type type) {
    switch (type) {
        case Headwear_Resource::EYE: return eng::Rect2(-0.17f, -0.27f, 0.34f, 0.3f);
        case Headwear_Resource::FACE: return eng::Rect2(-0.15f, -0.2f, 0.3f, 0.3f);
        case Headwear_Resource::HEAD:
        default: break;
    }
    // Its brim on the crown, between the ears.
    return eng::Rect2(-0.18f, -0.58f, 0.36f, 0.36f);
}

void Headwear::set_worn(bool worn) {
    worn_ = worn;
    if (sprite) sprite->set_visible(!worn);
    if (worn) {
        // On a head the hat neither collides nor takes taps itself. The scale is reset so that a
        // mirrored hat does not stay mirrored against the head.
        disable_collisions();
        set_input_pickable(false);
        set_scale({1, 1});
    } else {
        enable_collisions();
        set_input_pickable(true);
    }
    // _draw depends on worn_, so the picture must be made anew after either change.
    queue_redraw();
}

void Headwear::_draw(eng::Painter& p) {
    Prop::_draw(p);
    if (!worn_ || !resource) return;
    CatalogArt::draw_item(p, *resource, head_box(headwear_type()));
}

void Headwear::_input(eng::InputEvent& e) {
    Prop::_input(e);
    // Only the end of a drag matters here, and a release that someone else has handled is left
    // alone.
    if (!is_being_dragged || e.handled) return;
    if (e.is_action("ui_touch") && !e.pressed &&
        (e.type == eng::InputType::MOUSE_BUTTON || e.type == eng::InputType::TOUCH)) {
        Globals* g = Globals::get();
        Island* island = g ? g->island() : nullptr;
        // With an island the point comes from the drag preview, so the hat lands where the preview
        // places it; otherwise the event's own world point is used.
        eng::Vec2 at = island && tree() ? island->canvas_preview->drop_point_for(e.position)
                                        : Area2DInput::event_world_position(e);
        e.handled = true;
        drop(at);
    }
}

Bun* Headwear::bun_at(eng::Vec2 world_point) {
    eng::SceneTree* t = eng::SceneTree::current();
    if (!t) return nullptr;
    // A bun that is not in the world is passed over and the search goes on to the next hit.
    for (const eng::PointHit& hit : t->physics_space().intersect_point(world_point, constants::COLLISION_BUN_LAYER))
        if (auto* b = dynamic_cast<Bun*>(hit.area); b && b->in_world) return b;
    return nullptr;
}

void Headwear::back_to_inventory() {
    Globals* g = Globals::get();
    if (g && g->inventory && resource && !g->inventory->insert_item(resource))
        eng::log_error("Headwear: " + prop_name + " found no room back in the inventory");
    // The inventory takes the record, not this object, so the object goes in any case.
    queue_free();
}

eng::Task Headwear::drop(eng::Vec2 world_point) {
    // The hat may be gone by the time the running tween ends; the handle tells, and the check
    // after the wait also covers a hat taken out of the tree.
    eng::Handle<Headwear> self(this);
    if (is_busy()) co_await *tween;
    if (!self || !parent() || !is_inside_tree()) co_return;
    Globals* g = Globals::get();
    Island* island = g ? g->island() : nullptr;
    UI* ui = UI::get();
    // The preview is cleared only while it still shows this hat.
    if (island && island->canvas_preview->preview() == this) island->canvas_preview->remove_from_canvas_preview();
    deselect_prop();
    if (g) g->dragging_in_progress = false;
    is_being_dragged = false;

    Bun* bun = bun_at(world_point);
    if (!bun) {
        if (ui)
            ui->open_long_notification(eng::tr("HAT_DROP_ERROR_TITLE"), eng::tr("HAT_DROP_ERROR_DESCR"), false,
                                       PopupIcon(std::string("🎩"), 110));
        back_to_inventory();
    } else if (!can_wear(bun->id)) {
        std::string text = eng::tr("HAT_EQUIP_ERROR_DESCR");
        // The first double underscore in the translated text is the slot for the bun's name; a
        // text without one is shown as it is.
        if (auto at = text.find("__"); at != std::string::npos) text.replace(at, 2, bun->resource() ? bun->resource()->get_bun_name() : bun->bun_name);
        if (ui) ui->open_long_notification(eng::tr("HAT_EQUIP_ERROR"), text, false);
        back_to_inventory();
    } else {
        // Taking off the old hat is waited for, and the bun may leave meanwhile, so it is held by
        // handle and not by the bare pointer.
        eng::Handle<Bun> wearer(bun);
        bool wear = true;
        if (bun->has_headwear()) {
            const int old_id = bun->get_bun_headwear_ids().front();
            ItemPtr old = g ? g->get_item_resource(old_id) : nullptr;
            // Asked before the old hat comes off: once it is off, a full inventory would leave it
            // nowhere to go.
            if (old && g->inventory && g->inventory->is_inventory_full(old)) {
                // No room for the old hat: it stays on, the new one goes back (no hat is lost).
                if (ui) ui->open_long_notification(eng::tr("HAT_SWAP_FULL"), eng::tr("HAT_SWAP_FULL_DESCR"), false);
                back_to_inventory();
                wear = false;
            } else {
                co_await bun->remove_headwear(old_id);
                if (old && g->inventory) {
                    g->inventory->insert_item(old);
                } else if (ui) {
                    ui->open_notification("bug: hat " + std::to_string(old_id) + " not found",
                                          "please report this to the developer!");
                }
            }
        }
        if (wear && self && wearer) {
            wearer->add_headwear(this);
            // The hat now hangs on the head, so the drag position is replaced by the head's
            // origin.
            set_position({0, 0});
        } else if (wear && self) {
            // The bun left while its old hat came off: the hat goes back.
            back_to_inventory();
        }
    }
    // All outcomes meet here: the interface hidden for the drag comes back, and the inventory is
    // saved whether the hat was worn or returned.
    if (ui) {
        ui->_on_unhide_UI();
        if (ui->UI_is_busy() && ui->is_inventory_menu_active()) ui->_on_exit_inventory_menu();
    }
    if (g) g->queue_save("inventory");
    eng::log_info("Dropping " + prop_name + " at (" + std::to_string(int(world_point.x)) + ", " +
                  std::to_string(int(world_point.y)) + ")");
}
