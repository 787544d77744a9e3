/*
 * Drives a placed plant's picture: wind sway, the bounce when it is put down, and see-through in
 * arrange mode. init_prop takes sway, leaves and the grow flag from the life record, and _ready
 * then ties the leaves to the player's setting once settings have loaded. The three effects use
 * separate channels, the pivot's skew, the sprite's scale and the sprite's modulate, so they can
 * run together. Per-frame work runs only for sway or arrange mode, so a change to either must go
 * through update_processing.
 */
#include "game/island/plant.h"

#include <algorithm>
#include <cmath>

#include "game/catalog/item_resource.h"
#include "game/island/falling_leaves.h"
#include "game/island/island_life_data.h"
#include "game/island/prop_sprite.h"
#include "game/island/sway_pivot.h"
#include "game/state/game_constants.h"
#include "game/state/globals.h"
#include "game/state/settings.h"

Plant::Plant(std::string name) : Prop(std::move(name)) {
    // The picture hangs from a pivot at the feet, so the wind can bend it.
    pivot_ = add<SwayPivot>();
    // The base constructor has already parented the sprite to the plant, so it is detached before
    // the pivot takes it. Index 0 keeps the picture ahead of the other children.
    remove_child(sprite);
    pivot_->add_child(sprite);
    move_child(pivot_, 0);
}

void Plant::init_prop(std::shared_ptr<Item_Resource> res) {
    Prop::init_prop(std::move(res));
    if (!resource) return;
    const PlantLife& life = IslandLifeData::get().plant(resource->id);
    grow_animation = life.grow;
    set_sway(life.sway);
    // The leaves() test keeps a second init_prop from adding a second set.
    if (!life.leaf_emoji.empty() && !leaves()) {
        auto* l = add<FallingLeaves>(life.crown, life.leaf_emoji);
        l->set_position(life.leaves_at);
    }
    // Each plant has its own gust, so a row of flowers never moves as one.
    static int plants_made = 0;
    // The counter separates plants of one kind: the first two plants made, both of id 10, get
    // 19.39 and 21.78, which wrap to about 0.54 and 2.93 radians.
    wind_phase_ = float(std::fmod(double(resource->id) * 1.7 + double(++plants_made) * 2.39, 6.2831853));
}

void Plant::set_sway(bool on) {
    sway_ = on;
    // _process leaves the skew alone once sway is off, so without this the plant would freeze
    // mid-lean.
    if (!on) pivot_->set_skew(0);
    update_processing();
}

std::optional<eng::Rect2> Plant::drawn_reach() const {
    std::optional<eng::Rect2> r = Prop::drawn_reach();
    const FallingLeaves* l = leaves();
    if (!r || !l) return r;
    const std::optional<eng::Rect2> fall = l->reach();
    // Leaves without a known reach make the whole plant unbounded, so it is always walked instead
    // of being skipped with leaves in view.
    if (!fall) return std::nullopt;
    return r->merged(box_under(l->get_transform(), *fall));
}

FallingLeaves* Plant::leaves() const { return dynamic_cast<FallingLeaves*>(find_child(FallingLeaves::NODE_NAME, false)); }

void Plant::_ready() {
    Prop::_ready();
    follow_settings();
    update_processing();
}

eng::Task Plant::follow_settings() {
    Globals* g = Globals::get();
    if (!g) co_return;
    if (!g->is_load_stage_finished(Globals::SETTINGS)) co_await g->wait_for_load(Globals::SETTINGS);
    if (!g->settings()) co_return;
    g->settings()->falling_leaves_changed.connect(this, &Plant::_on_falling_leaves_changed);
    // The signal reports only later changes, so the present value is applied once by hand.
    _on_falling_leaves_changed(g->settings()->falling_leaves());
}

void Plant::_on_falling_leaves_changed(bool value) {
    if (FallingLeaves* l = leaves()) l->set_enabled(value);
}

bool Plant::can_mouseover() const {
    Globals* g = Globals::get();
    return g && g->dragging_mode();
}

eng::Task Plant::animate_plant_grow() {
    if (!grow_animation) co_return;
    // Flattened before the tween starts, so the full picture does not flash first. It overshoots
    // to 1.2 in 0.2 s and settles by 0.3 s.
    sprite->set_scale({1, 0});
    tween->remove_all();
    tween->interpolate_property(sprite, &eng::Node2D::set_scale, eng::Vec2{1, 0}, eng::Vec2{1.2f, 1.2f}, 0.2,
                                eng::Trans::BACK, eng::Ease::OUT);
    tween->interpolate_property(sprite, &eng::Node2D::set_scale, eng::Vec2{1.2f, 1.2f}, eng::Vec2{1, 1}, 0.1,
                                eng::Trans::BACK, eng::Ease::OUT, 0.2);
    tween->start();
    co_await *tween;
}

void Plant::_on_mode_change() {
    Prop::_on_mode_change();
    // check_overlaps stops running outside arrange mode, so a plant left see-through is restored
    // here.
    sprite->set_modulate(eng::Color::white());
    update_processing();
}

void Plant::update_processing() {
    Globals* g = Globals::get();
    const bool arrange = g && g->dragging_mode();
    set_process(sway_ || arrange);
    // Overlaps are asked for only while they matter.
    set_monitoring(arrange);
    set_collision_mask(arrange ? 0xffffffffu : 0u);
}

void Plant::_process(double dt) {
    if (sway_) {
        wind_time_ += dt;
        const double w = 6.283185307179586 * wind_time_ / SWAY_PERIOD + wind_phase_;
        // A slow lean with a quicker flutter on top. The crown moves in whole units, so the
        // plant is drawn again only when its top has moved by one, not every frame.
        const float lean = SWAY_AMOUNT * float(0.8 * std::sin(w) + 0.2 * std::sin(2.3 * w + 1.1));
        // The shorter side stands for the height, at least 1 to avoid dividing by zero. At 100
        // units the lean peaks below 3.5, so the crown takes whole steps from -3 to 3; below about
        // 28 units it truncates to 0 and the plant stands still.
        const float height = std::max(1.0f, std::min(get_sprite_size().x, get_sprite_size().y));
        pivot_->set_skew(std::trunc(lean * height) / height);
    }
    Globals* g = Globals::get();
    if (g && g->dragging_mode()) check_overlaps();
}

void Plant::check_overlaps() {
    const std::vector<eng::Area2D*> areas = get_overlapping_areas();
    if (areas.empty()) {
        sprite->set_modulate(eng::Color::white());
        return;
    }
    for (eng::Area2D* a : areas) {
        // Prop::init_prop sets this bit for plants too, so a neighbouring plant also counts. One
        // match is enough.
        if (a->collision_layer() & constants::COLLISION_ITEM_LAYER) {
            sprite->set_modulate(eng::Color(1, 1, 1, BEHIND_ALPHA));
            return;
        }
    }
}
