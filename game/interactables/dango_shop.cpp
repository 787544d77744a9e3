/*
 * Keeps the shopkeeper in the shop's window in step with the state of the building. Visibility is
 * nothing but the scale of the shopkeeper's sprite: zero hides it, one shows it, and one shared
 * tween moves between the two. The construction and appear overrides fit those tweens around the
 * base class's own steps. The shopkeeper's menu signal is passed on through open_shop_menu to the
 * UI, a link made once the island's save is loaded.
 */
#include "game/interactables/dango_shop.h"

#include "game/buns/npcs/npc_dango.h"
#include "game/buns/bun_sprite.h"
#include "game/buns/npcs/npc_dango_tutorial.h"
#include "game/island/island.h"
#include "game/state/globals.h"
#include "game/ui/ui.h"

using eng::Ease;
using eng::Trans;
using eng::Vec2;

Dango_Shop::Dango_Shop(std::string name) : Structure(std::move(name)) {
    dango = add<NPC_Dango>();
    dango_tween = add<eng::Tween>("DangoTween");
    dango->toggle_shop_menu.connect(this, &Dango_Shop::_on_NPC_Dango_toggle_shop_menu);
}

void Dango_Shop::init_prop(std::shared_ptr<Item_Resource> res) {
    Structure::init_prop(std::move(res));
    // In the shop's window, over its counter.
    const Vec2 size = get_sprite_size();
    // With a 200 by 100 picture the shopkeeper lands at (-32, -20), left of the centre and above
    // the feet.
    dango->set_position({-size.x * 0.16f, -size.y * 0.2f});
}

void Dango_Shop::_ready() {
    Structure::_ready();
    // A repeated _ready must not connect the menu signal again, or one tap would call the UI
    // twice.
    if (shop_ready_once_) return;
    shop_ready_once_ = true;
    set_up_shop();
}

eng::Task Dango_Shop::set_up_shop() {
    Globals* g = Globals::get();
    Island* island = g ? g->island() : nullptr;
    if (island && !island->is_load_stage_finished(Island::SAVE_LOADED))
        co_await StageAwaiter{*island, Island::SAVE_LOADED};
    open_shop_menu.connect([]() {
        if (UI* ui = UI::get()) ui->_on_open_shop_menu();
    }, this);
    if (under_construction || creation_time == INF) dango->sprite->set_scale({0, 0});
}

eng::Task Dango_Shop::start_construction() {
    if (dango->sprite->scale().x >= 1) co_await animate_dango_disappear();
    co_await Structure::start_construction();
}

eng::Task Dango_Shop::end_construction() {
    // Read before the await, since the base may change both flags while it runs. A call that finds
    // no construction, or one already ending, stops after the base and plays no pop.
    const bool ending = under_construction && !end_construction_in_progress;
    co_await Structure::end_construction();
    if (!ending) co_return;
    Globals* g = Globals::get();
    if (g) {
        if (auto* tut = dynamic_cast<NPC_DangoTutorial*>(g->tutorial_dango.get())) tut->despawn();
        g->tutorial_dango.reset();
    }
    dango->sprite->set_scale({0, 0});
    co_await animate_dango_appear();
}

eng::Task Dango_Shop::animate_dango_appear() {
    // Old steps go first, as both animations share this tween. The second step starts 0.1 s late,
    // so the scale runs from 0 to 1.1 and settles at 1 after 0.2 s.
    dango_tween->remove_all();
    dango_tween->interpolate_property(dango->sprite, &eng::Node2D::set_scale, Vec2{0, 0}, Vec2{1.1f, 1.1f}, 0.1,
                                      Trans::BACK, Ease::OUT);
    dango_tween->interpolate_property(dango->sprite, &eng::Node2D::set_scale, Vec2{1.1f, 1.1f}, Vec2{1, 1}, 0.1,
                                      Trans::BACK, Ease::OUT, 0.1);
    dango_tween->start();
    co_await *dango_tween;
}

eng::Task Dango_Shop::animate_dango_disappear() {
    if (dango->sprite->scale().x < 1) co_return;
    dango_tween->remove_all();
    dango_tween->interpolate_property(dango->sprite, &eng::Node2D::set_scale, Vec2{1, 1}, Vec2{1.1f, 1.1f}, 0.1,
                                      Trans::BACK, Ease::OUT);
    dango_tween->interpolate_property(dango->sprite, &eng::Node2D::set_scale, Vec2{1.1f, 1.1f}, Vec2{0, 0}, 0.1,
                                      Trans::BACK, Ease::OUT, 0.1);
    dango_tween->start();
    co_await *dango_tween;
}

eng::Task Dango_Shop::animate_appear() {
    if (!under_construction && creation_time != INF) {
        dango->sprite->set_scale({0, 0});
        // Not awaited, so the shopkeeper pops in alongside the building, not after it.
        animate_dango_appear();
    }
    co_await Structure::animate_appear();
}

eng::Task Dango_Shop::animate_disappear() {
    animate_dango_disappear();
    co_await Structure::animate_disappear();
}

void Dango_Shop::save(IslandSave& savefile, const eng::Value& dict_to_append) {
    eng::Value mine = dict_to_append.is_object() ? dict_to_append : eng::Value::object();
    // Set on top of the caller's entries, so this value wins over the same key passed in.
    mine["finished_shop_tutorial"] = finished_shop_tutorial;
    Structure::save(savefile, mine);
}

void Dango_Shop::load(const eng::Value& savedict) {
    // An entry from before the key existed reads as not finished.
    if (savedict.is_object() && savedict.contains("finished_shop_tutorial") && savedict["finished_shop_tutorial"].is_boolean())
        finished_shop_tutorial = savedict["finished_shop_tutorial"].get<bool>();
    Structure::load(savedict);
}
