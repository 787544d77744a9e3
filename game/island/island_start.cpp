/*
 * Carries the island from loaded save to playable in one coroutine, then answers later changes of
 * window focus. The coroutine suspends wherever a load stage is still open, so other code runs
 * between its steps, and each finished step is added to a list and logged. The INITIALIZED stage
 * divides the two halves: until the coroutine sets it, a return of focus does nothing but log.
 * Both halves use the island's refresher and its spawn pass, and both may show the tip jar notice.
 */
#include "game/island/island_start.h"

#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/scene/scene_tree.h"
#include "game/catalog/item_resource.h"
#include "game/interactables/structure.h"
#include "game/island/camera2d.h"
#include "game/island/island.h"
#include "game/island/island_refresh.h"
#include "game/island/island_shores.h"
#include "game/island/prop.h"
#include "game/sound/island_music.h"
#include "game/state/globals.h"
#include "game/state/inventory_resource.h"
#include "game/state/settings.h"
#include "game/state/time.h"
#include "game/state/tutorial.h"
#include "game/state/wallet.h"
#include "game/ui/popup_icon.h"
#include "game/ui/ui.h"

namespace {

// A node outside the scene tree counts as not being on a touch screen, so the desktop rules apply
// to it.
bool touch_screen(const eng::Node& n) { return n.tree() && n.tree()->is_touchscreen(); }

bool tip_jar_full() {
    Globals* g = Globals::get();
    return g && g->wallet && g->wallet->is_tip_jar_full();
}

// An object without a resource, or whose art has no emojis, gets the box picture, so a notice has
// an icon in every case.
PopupIcon picture_of(const Prop& object) {
    std::vector<std::string> emojis = object.resource ? object.resource->art.emojis() : std::vector<std::string>{};
    return PopupIcon(emojis.empty() ? std::string("📦") : emojis.front(), 110);
}

}  // namespace

IslandStart::IslandStart(Island& island) : eng::Node("IslandStart"), island_(island) {}

void IslandStart::reached(const std::string& stage) {
    stages_.push_back(stage);
    eng::log_info("Island start: " + stage);
}

// Without Globals the sequence ends before its first stage, and INITIALIZED is not set here.
eng::Task IslandStart::run() {
    Globals* g = Globals::get();
    if (!g) co_return;
    IslandRefresh* refresh = island_.refresher;
    // The pieces this hour may play start rendering now, so the first refresh finds them.
    if (Time* t = Time::get()) refresh->music()->prepare_for_hour(t->in_nighttime(), t->in_morning());
    // A stage that is already finished is not waited for. The inventory matters up to the end:
    // return_out_of_bounds gives up silently without it.
    if (!g->inventory) co_await g->wait_for_load(Globals::INVENTORY);
    if (!island_.is_load_stage_finished(Island::SAVE_LOADED)) co_await StageAwaiter{island_, Island::SAVE_LOADED};
    reached("save_loaded");

    if (std::shared_ptr<Settings> s = g->settings())
        s->daytime_only_changed.connect(refresh, &IslandRefresh::_on_daytime_only_changed);
    // The tutorial shopkeeper comes back with the tutorial's own steps.

    if (!g->is_load_stage_finished(Globals::ACHIEVEMENTS)) co_await g->wait_for_load(Globals::ACHIEVEMENTS);
    reached("achievements");

    // The ocean and the upper extension, as the save and the achievements say; oceans placed
    // here are counted already.
    std::set<const eng::Node*> before;
    // The children are noted before at_start so that the difference afterwards is what it added:
    // with A and B before and A, B and O after, the set holds only O.
    for (eng::Node* n : island_.interactables_node->children()) before.insert(n);
    co_await island_.shores->at_start();
    std::set<const eng::Node*> placed_by_shores;
    for (eng::Node* n : island_.interactables_node->children())
        if (!before.count(n)) placed_by_shores.insert(n);
    reached("shores");

    island_.place_restored_objects(placed_by_shores);
    reached("objects_placed");

    // Only a finished shop with the tutorial's id moves the camera, and the first match ends the
    // search. Up is negative y, so a shop at (200, 300) puts the camera at (200, 250).
    for (eng::Node* n : island_.get_interactables()) {
        auto* shop = dynamic_cast<Structure*>(n);
        if (!shop || shop->id != Tutorial::TUTORIAL_SHOP_ID || shop->under_construction) continue;
        if (Camera2d* cam = Camera2d::get()) cam->set_position(shop->global_position() + eng::Vec2{0, -50});
        break;
    }

    refresh->refresh_island();
    if (Time* t = Time::get()) {
        t->in_sunrise_signal.connect([refresh]() { refresh->refresh_island(); }, refresh);
        // A night signal that carries no value refreshes with true, and an explicit false is
        // passed on.
        t->in_nighttime_signal.connect(
            [refresh](std::optional<bool> respawn) { refresh->refresh_island(respawn.value_or(true)); }, refresh);
    }
    reached("refreshed");

    if (tip_jar_full()) display_full_tipjar_notif();

    if (!island_.is_load_stage_finished(Island::SAVE_BUNS_LOADED))
        co_await StageAwaiter{island_, Island::SAVE_BUNS_LOADED};
    // The spawn pass comes before INITIALIZED is set, so a focus change during the waits above
    // cannot start a pass of its own ahead of this one.
    island_.respawn_island();
    island_.set_load_stage(Island::INITIALIZED);
    eng::log_info("Island is now INITIALIZED");
    reached("initialized");

    check_bounds();
    // The news follows on its own: the UI root waits for INITIALIZED.
}

void IslandStart::display_full_tipjar_notif() {
    ++full_tipjar_notices_;
    island_.display_full_tipjar_notif();
}

void IslandStart::check_bounds() {
    // The objects are gathered first and handled afterwards, because sending one back may change
    // the child lists being walked. Oceans are exempt by their id.
    std::vector<Prop*> outside;
    for (auto* group : {island_.interactables_node, island_.plants_node})
        for (eng::Node* n : group->children()) {
            auto* p = dynamic_cast<Prop*>(n);
            if (!p || p->id == Island::OCEAN_ID || !island_.is_position_outside_boundaries(p->global_position()))
                continue;
            eng::log_warning(p->prop_name + " is out of bounds!");
            outside.push_back(p);
        }
    for (Prop* p : outside) return_out_of_bounds(p);
}

void IslandStart::return_out_of_bounds(Prop* object) {
    Globals* g = Globals::get();
    UI* ui = UI::get();
    if (!g || !g->inventory) return;
    // Room is tested anew for each object, since one returned just before may have used up the
    // space.
    if (g->inventory->is_inventory_full(object->resource)) {
        // No room to take it back: it stays, and the player is told why.
        if (ui)
            ui->open_long_notification(eng::tr("ERROR_ITEM_OUT_OF_BOUNDS"),
                                       eng::tr("ERROR_ITEM_OUT_OF_BOUNDS_DESCR_INVENTORY_FULL") + "\n" +
                                           eng::tr("ERROR_ITEM_OUT_OF_BOUNDS_DESCR2_INVENTORY_FULL"),
                                       true, picture_of(*object));
        return;
    }
    // The notice is opened before the removal, while the object can still supply its picture.
    if (ui)
        ui->open_long_notification(eng::tr("ERROR_ITEM_OUT_OF_BOUNDS"), eng::tr("ERROR_ITEM_OUT_OF_BOUNDS_DESCR"), true,
                                   picture_of(*object));
    object->_on_PropRemove_pressed();
}

void IslandStart::_notification(int what) {
    eng::Node::_notification(what);
    if (what == eng::NOTIFICATION_WM_FOCUS_OUT) _on_focus_out();
    if (what == eng::NOTIFICATION_WM_FOCUS_IN) _on_focus_in();
}

void IslandStart::_on_focus_out() {
    // On a touch screen the flag stays untouched, as _on_focus_in does not ask for it there.
    if (touch_screen(*this)) return;
    can_respawn = true;
    eng::log_info("window minimized");
}

void IslandStart::_on_focus_in() {
    // Returning here leaves can_respawn as it was, so a loss of focus during loading still counts
    // at the next return after the start.
    if (!island_.is_load_stage_finished(Island::INITIALIZED)) {
        eng::log_info("Island is not initialized, will not initiate respawn!!");
        return;
    }
    Globals* g = Globals::get();
    if (g && g->player_was_away()) {
        island_.refresher->refresh_island();
        if (tip_jar_full()) display_full_tipjar_notif();
    }
    // The refresh above depends on the absence, this pass does not: a short switch away on a
    // desktop skips the refresh but still spawns. Clearing the flag means a second focus-in
    // without a focus-out between them spawns nothing.
    if (!touch_screen(*this) && !can_respawn) return;
    can_respawn = false;
    island_.respawn_island();
}
