/*
 * Runs the tutorial shopkeeper from its first entry into the tree until it frees itself. The
 * constructor builds the child nodes and the footprint; the first _ready starts set_up, which
 * waits for the inventory, shows the pointing hand if it is still needed and connects the signals.
 * After that, inventory changes and the end of the tutorial close the hand, with hand_shown_
 * telling them whether there is one to close.
 */
#include "game/buns/npcs/npc_dango_tutorial.h"

#include "game/buns/bun_sprite.h"
#include "game/island/island.h"
#include "game/island/tile_map.h"
#include "game/state/globals.h"
#include "game/state/inventory_resource.h"
#include "game/state/tutorial.h"
#include "game/ui/ui.h"

using eng::Ease;
using eng::Trans;
using eng::Vec2;

NPC_DangoTutorial::NPC_DangoTutorial() : NPCArea("NPC_DangoTutorial", "DangoTutorial") {
    tween = add<eng::Tween>("Tween");
    poof = add<BunPoof>();
    poof->radius = picture_size() * 0.45f;
    poof->set_position({0, -picture_size() * 0.4f});
    tutorial_hand_anchor = add<eng::Node2D>("TutorialHandAnchor");
    tutorial_hand_anchor->set_position({picture_size() * 0.2f, -picture_size() * 0.7f});
    // Two cells under the shopkeeper's feet.
    set_footprint({{-1, -1}, {0, -1}});
    // footprint starts out null in NPCArea, so set_footprint has to come before this line.
    footprint->set_position({8, 0});
    register_signal("open_shop_menu", open_shop_menu);
}

void NPC_DangoTutorial::_ready() {
    NPCArea::_ready();
    // Should _ready run again, a second set_up would connect every handler twice.
    if (ready_once_) return;
    ready_once_ = true;
    set_up();
}

bool NPC_DangoTutorial::tutorial_items_owned() {
    Globals* g = Globals::get();
    if (!g) return false;
    Island* island = g->island();
    auto have = [&](int id) {
        // Either place counts, so an item taken from the inventory and placed on the island stays
        // owned; a missing inventory or island counts as not having it.
        return (g->inventory && g->inventory->has_item(id)) || (island && island->has_interactable(id));
    };
    return have(Tutorial::TUTORIAL_BALL_ID) && have(Tutorial::TUTORIAL_SHOP_ID);
}

eng::Task NPC_DangoTutorial::set_up() {
    Globals* g = Globals::get();
    if (!g) co_return;
    // Asked before the inventory exists, tutorial_items_owned would miss what it holds and the
    // hand could appear needlessly.
    if (!g->inventory) co_await StageAwaiter{*g, Globals::INVENTORY};
    UI* ui = UI::get();
    if (g->tutorial_mode() && !tutorial_items_owned() && ui) {
        ui->open_tutorial_tap_hand(tutorial_hand_anchor, true);
        hand_shown_ = true;
    }
    if (ui) open_shop_menu.connect([]() {
        if (UI* u = UI::get()) u->_on_open_shop_menu();
    }, this);
    // The hand belongs to the tutorial: it goes when the tutorial is over.
    g->tutorial_completed.connect([this]() {
        if (hand_shown_) close_hand();
    }, this);
    if (g->inventory)
        g->inventory->inventory_changed.connect([this](Item_Resource::Type, int, std::shared_ptr<Item_Resource>) {
            on_inventory_changed();
        }, this);
    // Set last: until then the name is empty and a tap does nothing.
    action_signal = "open_shop_menu";
}

void NPC_DangoTutorial::on_inventory_changed() {
    if (hand_shown_ && tutorial_items_owned()) close_hand();
}

void NPC_DangoTutorial::close_hand() {
    hand_shown_ = false;
    if (UI* ui = UI::get()) ui->close_tutorial_hand(tutorial_hand_anchor);
}

eng::Task NPC_DangoTutorial::despawn() {
    // A second call returns at once, without waiting for the running animation.
    if (despawning_) co_return;
    despawning_ = true;
    Globals* g = Globals::get();
    // The cells are given up before the animation, not after its 0.8 seconds.
    if (Island* island = g ? g->island() : nullptr) island->tiles->remove_from_tilemap(this);
    close_hand();
    tween->remove_all();
    tween->interpolate_property(sprite, &eng::Node2D::set_scale, Vec2{1, 1}, Vec2{1.2f, 1.2f}, 0.1);
    // The last argument is a delay, so all steps share one clock: the sprite swells until 0.1 and
    // is gone at 0.2, while the puff peaks at 0.3, settles at 0.5, rests until 0.6 and vanishes at
    // 0.8.
    tween->interpolate_property(sprite, &eng::Node2D::set_scale, Vec2{1.2f, 1.2f}, Vec2{0, 0}, 0.1, Trans::LINEAR,
                                Ease::IN_OUT, 0.1);
    tween->interpolate_property(poof, &eng::Node2D::set_scale, Vec2{0, 0}, Vec2{1.5f, 1.5f}, 0.3, Trans::BACK, Ease::OUT);
    tween->interpolate_property(poof, &eng::Node2D::set_scale, Vec2{1.5f, 1.5f}, Vec2{1, 1}, 0.2, Trans::BACK, Ease::OUT,
                                0.3);
    tween->interpolate_property(poof, &eng::Node2D::set_scale, Vec2{1, 1}, Vec2{1.2f, 1.2f}, 0.1, Trans::BACK, Ease::OUT,
                                0.6);
    tween->interpolate_property(poof, &eng::Node2D::set_scale, Vec2{1.2f, 1.2f}, Vec2{0, 0}, 0.1, Trans::BACK, Ease::OUT,
                                0.7);
    tween->start();
    co_await *tween;
    // Clears the shared pointer only if it still means this character, and does so before the node
    // is freed.
    if (g && g->tutorial_dango == this) g->tutorial_dango.reset();
    queue_free();
}
