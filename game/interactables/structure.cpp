/*
 * Runs a building through its construction and keeps that state across saves. Confirming a spot
 * calls start_construction, which stamps creation_time; from then on _process compares the clock
 * with the finish time and calls end_construction, so no timer holds the deadline. After a restart
 * set_up_when_loaded waits for the save, then resumes or ends what was cut short. The start and
 * end sequences are coroutines that share one tween and run beside the per-frame poll, so
 * under_construction, end_construction_in_progress and the start_sequences_ count keep them apart.
 * Dragging sets the move flags, and finish_construction_operation clears them.
 */
#include "game/interactables/structure.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "game/buns/bun.h"
#include "game/buns/npcs/maron.h"
#include "game/buns/npcs/npc_maron.h"
#include "game/catalog/item_resource.h"
#include "game/interactables/construction_site.h"
#include "game/interactables/construction_smoke.h"
#include "game/interactables/dango_shop.h"
#include "game/interactables/shop_keeper.h"
#include "game/interactables/structure_kinds.h"
#include "game/interactables/structure_with_sfx.h"
#include "game/island/camera2d.h"
#include "game/island/island.h"
#include "game/island/prop_sprite.h"
#include "game/sound/ambience_player.h"
#include "game/state/game_constants.h"
#include "game/state/globals.h"
#include "game/state/island_save.h"
#include "game/ui/ui.h"
#include "game/ui/world/timer_bubble.h"

using eng::Trans;
using eng::Ease;
using eng::Vec2;

namespace {

const Vec2 ZERO{0, 0};
const Vec2 ONE{1, 1};

}  // namespace

Structure::Structure(std::string name) : Interactable(std::move(name)) {
    construction_sprite = add<ConstructionSite>();
    construction_sprite->set_scale(ZERO);
    construction_sprite->hide();
    builder_bun = add<eng::Node2D>("BuilderBunPosition");
    builder_bun_sprite = builder_bun->add<NPC_Maron>();
    builder_bun->hide();
    construction_smoke_sprite = add<ConstructionSmoke>();
    construction_smoke_sprite->set_scale(ZERO);
    construction_timer_position = add<eng::Node2D>("ConstructionTimerPosition");
    shop_keeper = add<ShopKeeper>();
    construction_sound = add<AmbiencePlayer>("ConstructionSound", "Ambience");
    construction_sound->set_level_db(-4);
    set_process(true);
}

Structure::~Structure() = default;

Structure* Structure::make(const Item_Resource& record) {
    if (record.id == Dango_Shop::SHOP_ID) return new Dango_Shop(record.name);
    const StructureKind& kind = StructureKinds::get().kind_of(record.id);
    if (!kind.ambience.empty()) return new StructureWithSFX(record.name, kind.ambience, kind.ambience_db);
    return new Structure(record.name);
}

void Structure::init_prop(std::shared_ptr<Item_Resource> res) {
    Interactable::init_prop(std::move(res));
    layout_parts();
}

// The site, smoke, builder, countdown marker and shopkeeper fit the building's own size.
void Structure::layout_parts() {
    const Vec2 size = get_sprite_size();
    construction_sprite->size = size;
    construction_smoke_sprite->size = size;
    construction_timer_position->set_position({0, -size.y - 30});
    builder_bun->set_position({size.x * 0.17f, 6});
    shop_keeper->set_area(eng::Rect2(-size.x * 0.13f, -size.y * 0.46f, size.x * 0.26f, size.y * 0.44f));
}

std::optional<eng::Rect2> Structure::drawn_reach() const {
    std::optional<eng::Rect2> r = Interactable::drawn_reach();
    if (!r) return r;
    // Worked for a 200 by 100 building: the site and smoke take x from -210 to 210 and y from -190
    // to 60.
    const Vec2 size = get_sprite_size();
    // The smoke rolls out to about 0.75 of the width either side and the site stands up to the
    // building's height, both popping to about 1.3 times.
    r = r->merged(eng::Rect2(-size.x * 1.05f, -size.y * 1.3f - size.x * 0.3f, size.x * 2.1f, size.y * 1.3f + size.x * 0.6f));
    // The builder is 1.3 buns tall and rises to 1.12 times that, with its hat and hammer.
    const eng::Rect2 bun = Bun::seated_reach();
    constexpr float BUILDER = 1.3f * 1.15f;
    return r->merged(eng::Rect2(builder_bun->position() + bun.position * BUILDER, bun.size * BUILDER));
}

std::int64_t Structure::now() const {
    Globals* g = Globals::get();
    return g ? g->clock().unix_seconds() : 0;
}

// --- times -------------------------------------------------------------------------------------

std::int64_t Structure::get_construction_finish_time() {
    // This getter may write creation_time, so even a check that only asks can move a construction.
    // With the clock at 1000 and 3 seconds to build, a creation time of 1002 is kept and the
    // finish is 1005, while 1010 becomes 1000 and the finish 1003.
    const std::int64_t t = now();
    // The clock was set back during a construction: it runs its full time from now.
    if (creation_time != INF && creation_time > double(t + get_construction_time())) creation_time = double(t);
    // Infinity has to leave here, because converting it to an integer is undefined; the largest
    // value reads as a finish that never comes.
    if (creation_time == INF) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(creation_time) + get_construction_time();
}

bool Structure::is_under_construction_time() {
    if (creation_time == INF) return false;
    return now() < get_construction_finish_time();
}

// --- set-up and the per-frame poll ------------------------------------------------------------------

void Structure::_ready() {
    Interactable::_ready();
    if (setup_started_) return;
    setup_started_ = true;
    set_up_when_loaded();
}

eng::Task Structure::set_up_when_loaded() {
    Globals* g = Globals::get();
    Island* island = g ? g->island() : nullptr;
    // The saved flags are in place once the island has read its save.
    if (island && !island->is_load_stage_finished(Island::SAVE_LOADED))
        co_await StageAwaiter{*island, Island::SAVE_LOADED};
    shop_keeper->set_structure(this);
    builder_bun_sprite->shop_keeper->set_structure(this);
    // From here on _process may act on the construction; before this, the flags could still be the
    // defaults from before the save was read.
    is_ready = true;
    if (creation_time == INF || !under_construction) co_return;
    const std::int64_t t = now();
    if (double(t) < creation_time) {
        // The clock was set back while the game was closed.
        creation_time = double(t);
        if (g) g->request_save("island");
    }
    // A saved force_finish no longer holds the construction: it resumes or ends like any other.
    if (t < get_construction_finish_time())
        continue_construction();
    else
        end_construction();
}

void Structure::_process(double) {
    update_arrange_tint();
    if (!is_ready || creation_time == INF || !under_construction) return;
    if (now() >= get_construction_finish_time() && !end_construction_in_progress) end_construction();
}

// --- construction ------------------------------------------------------------------------------------

eng::Task Structure::start_construction() {
    // Counted before the first wait, so an end_construction that comes during the builder's
    // appearance sees a running start and waits for it.
    ++start_sequences_;
    // The copy is compared after the wait below: if another construction has begun meanwhile, the
    // numbers differ and this sequence opens no sound or countdown.
    const int serial = ++construction_serial_;
    creation_time = double(now());
    saved_position = global_position();
    saved_orientation = scale().x;
    under_construction = true;
    force_finish = false;
    disable_collisions();
    shop_keeper->hide();
    construction_sprite->set_scale(ZERO);
    construction_sprite->show();
    construction_smoke_sprite->set_scale(ZERO);
    // An earlier fade leaves the smoke at alpha 0, so its colour is reset before it shows again.
    construction_smoke_sprite->set_modulate(eng::Color::white());
    construction_smoke_sprite->show();

    // In these calls the number before the transition is the duration and the one after it the
    // delay. The building shrinks from 0 to 0.2 s, site and smoke pop to 1.1 and 1.2 between 0.2
    // and 0.3 s, and both settle at 1 by 0.4 s. The smoke's fade takes 0.8 s and is the longest
    // step.
    tween->interpolate_property(sprite, &eng::Node2D::set_scale, ONE, ZERO, 0.2, Trans::BACK, Ease::OUT);
    tween->interpolate_property(construction_sprite, &eng::Node2D::set_scale, ZERO, Vec2{1.1f, 1.1f}, 0.1, Trans::BACK,
                                Ease::OUT, 0.2);
    tween->interpolate_property(construction_sprite, &eng::Node2D::set_scale, Vec2{1.1f, 1.1f}, ONE, 0.1, Trans::BACK,
                                Ease::OUT, 0.3);
    tween->interpolate_property(construction_smoke_sprite, &eng::Node2D::set_scale, ZERO, Vec2{1.2f, 1.2f}, 0.1,
                                Trans::BACK, Ease::OUT, 0.2);
    tween->interpolate_property(construction_smoke_sprite, &eng::Node2D::set_scale, Vec2{1.2f, 1.2f}, ONE, 0.1,
                                Trans::BACK, Ease::OUT, 0.3);
    tween->interpolate_alpha(construction_smoke_sprite, 1.0f, 0.0f, 0.8, Trans::LINEAR);
    tween->start();
    construction_smoke_sprite->play();

    builder_bun_sprite->set_first_frame();
    builder_bun->show();
    tell_maron(true);
    co_await builder_bun_sprite->appear();

    // An end that came while the builder was still appearing (it waits for this sequence)
    // cancels the rest: no sound and no countdown after the building stands.
    if (serial == construction_serial_ && under_construction && !end_construction_in_progress) {
        construction_sound->play_loop("construction", 0.15);
        open_countdown();
    }
    construction_smoke_sprite->stop();
    // The tween is shared, so the sequence counts as running until its steps are over; otherwise
    // the end would add scale steps to the same nodes while these still play.
    if (tween->is_active()) co_await *tween;
    // The count drops before the signal, because end_construction reads it again when the signal
    // wakes it and would otherwise go on waiting.
    --start_sequences_;
    start_sequence_done.emit();
}

void Structure::continue_construction() {
    if (creation_time == INF) return;
    // creation_time stays as saved, so only the remaining seconds are left to run. The new serial
    // makes any start sequence still waiting skip its sound and countdown.
    ++construction_serial_;
    under_construction = true;
    sprite->set_scale(ZERO);
    shop_keeper->hide();
    disable_collisions();
    construction_sprite->set_scale(ONE);
    construction_sprite->show();
    builder_bun_sprite->work();
    builder_bun->show();
    construction_sound->play_loop("construction", 0.15);
    tell_maron(true);
    open_countdown();
}

eng::Task Structure::end_construction() {
    if (!under_construction || end_construction_in_progress) {
        co_await eng::next_idle();
        co_return;
    }
    // Set before the first wait: under_construction stays true until the very end, and _process
    // would start another end on the next frame.
    end_construction_in_progress = true;
    // On time (the game saw the finish second, or started in it): the builder leaves and the
    // building pops up. Later (the game was closed meanwhile): it simply stands.
    const bool animated = now() <= get_construction_finish_time();
    // The start sequence finishes first, so it never opens a sound or a countdown afterwards.
    while (start_sequences_ > 0) co_await start_sequence_done;
    // Decided before the wait for the start sequence, so a slow builder does not turn an on-time
    // finish into a late one. Started at 1000, the finish is 1003: an end called at 1003 is
    // animated, one called at 1004 is not.
    if (animated) {
        close_countdown(true);
        construction_sound->stop_loop(0.3);
        construction_sprite->set_scale(ONE);
        construction_sprite->show();
        construction_smoke_sprite->set_scale(ZERO);
        construction_smoke_sprite->set_modulate(eng::Color::white());
        construction_smoke_sprite->show();
        co_await builder_bun_sprite->disappear();
        builder_bun->hide();
        // The site is gone after 0.1 s and the building starts to rise at that moment, reaching
        // its own size by 0.4 s. The wait below lasts until the smoke has faded, 0.8 s in.
        tween->interpolate_property(construction_sprite, &eng::Node2D::set_scale, ONE, ZERO, 0.1, Trans::BACK,
                                    Ease::OUT);
        tween->interpolate_property(construction_smoke_sprite, &eng::Node2D::set_scale, ZERO, Vec2{1.2f, 1.2f}, 0.1,
                                    Trans::BACK, Ease::OUT, 0.2);
        tween->interpolate_property(construction_smoke_sprite, &eng::Node2D::set_scale, Vec2{1.2f, 1.2f}, ONE, 0.1,
                                    Trans::BACK, Ease::OUT, 0.3);
        tween->interpolate_alpha(construction_smoke_sprite, 1.0f, 0.0f, 0.8, Trans::LINEAR);
        tween->interpolate_property(sprite, &eng::Node2D::set_scale, ZERO, Vec2{1.2f, 1.2f}, 0.2, Trans::BACK, Ease::OUT,
                                    0.1);
        tween->interpolate_property(sprite, &eng::Node2D::set_scale, Vec2{1.2f, 1.2f}, ONE, 0.2, Trans::BACK, Ease::OUT,
                                    0.2);
        tween->start();
        construction_smoke_sprite->play();
        if (tween->is_active()) co_await *tween;
        construction_smoke_sprite->stop();
    } else {
        construction_sprite->set_scale(ZERO);
        sprite->set_scale(ONE);
        builder_bun->hide();
        close_countdown(false);
    }
    construction_sprite->hide();
    construction_sound->stop_loop(0.3);
    shop_keeper->show();
    // Both flags fall before the signal, so its listeners find a built structure, and before the
    // save, so the entry says the same. An entry that still held under_construction would run the
    // end again at the next start.
    under_construction = false;
    end_construction_in_progress = false;
    structure_add_occupancy_spots.emit(this);
    enable_collisions();
    tell_maron(false);
    // At once, not at the end of the frame: a crash right after the build keeps it built.
    save_island_now();
    co_await eng::next_idle();
}

void Structure::open_countdown() {
    UI* ui = UI::get();
    if (!ui) return;
    // Any older bubble goes first, since timer_bubble holds only one and the old one could no
    // longer be closed from here.
    close_countdown(false);
    eng::Handle<Structure> self(this);
    // The bubble can ask for the finish time again through the callback, so a clock set back can
    // move the countdown too. The callback holds a handle, not this: once the structure is gone it
    // answers 0.
    TimerBubble* b = ui->open_timer(this, double(get_construction_finish_time()), construction_timer_position,
                                    [self]() -> double {
                                        Structure* s = self.get();
                                        return s ? double(s->get_construction_finish_time()) : 0.0;
                                    });
    timer_bubble = eng::Handle<TimerBubble>(b);
}

void Structure::close_countdown(bool animate) {
    TimerBubble* b = timer_bubble.get();
    timer_bubble.reset();
    if (!b) return;
    if (UI* ui = UI::get()) ui->close_timer(b, animate);
}

void Structure::tell_maron(bool at_work) const {
    Globals* g = Globals::get();
    Island* island = g ? g->island() : nullptr;
    if (!island) return;
    auto* maron = dynamic_cast<Maron*>(island->get_bun_on_island(Bun::MARON_ID));
    if (!maron) return;
    if (at_work)
        maron->disable_maron();
    else
        maron->enable_maron();
}

void Structure::save_island_now() const {
    Globals* g = Globals::get();
    if (!g) return;
    g->queue_save("island");
    g->queue_save("timestamp");
}

eng::Task Structure::finish_construction_operation() {
    deselect_prop();
    Globals* g = Globals::get();
    if ((g && g->move_structure_in_progress) || move_in_progress) {
        if (UI* ui = UI::get()) ui->_on_unhide_UI();
        Camera2d* cam = Camera2d::get();
        // A glide that something else ends early must not hold the move open for ever.
        if (cam && cam->is_lerping_to_target()) co_await eng::wait_signal_or_seconds(cam->lerp_to_target_position_completed, 5.0);
        // A drag sets both flags and both are cleared together, after the camera glide, so
        // is_structure_ready stays false while the view is still moving.
        if (g) g->move_structure_in_progress = false;
        move_in_progress = false;
    }
    save_island_now();
}

eng::Task Structure::animate_smoke() {
    construction_smoke_sprite->stop();
    construction_smoke_sprite->set_scale(ZERO);
    construction_smoke_sprite->set_modulate(eng::Color::white());
    construction_smoke_sprite->show();
    // Everything on the shared tween is dropped, including the pops of a construction in progress,
    // so this belongs before start_construction and not during it.
    tween->remove_all();
    tween->interpolate_property(construction_smoke_sprite, &eng::Node2D::set_scale, ZERO, Vec2{1.2f, 1.2f}, 0.1,
                                Trans::BACK, Ease::OUT);
    tween->interpolate_property(construction_smoke_sprite, &eng::Node2D::set_scale, Vec2{1.2f, 1.2f}, ONE, 0.1,
                                Trans::BACK, Ease::OUT, 0.1);
    tween->interpolate_alpha(construction_smoke_sprite, 1.0f, 0.0f, 1.0, Trans::LINEAR);
    tween->start();
    construction_smoke_sprite->play();
    if (tween->is_active()) co_await *tween;
}

// --- floating menus ----------------------------------------------------------------------------------

eng::Task Structure::_on_ConstructionMoveMenu_Confirm_pressed() {
    bool buns_on_it = false;
    for (eng::Node* n : buns->children()) buns_on_it = buns_on_it || dynamic_cast<Bun*>(n) != nullptr;
    if (buns_on_it) {
        despawn_buns(true);
        // The last bun's leaving says so; a bun that cannot leave must not hold the build.
        if (!co_await eng::wait_signal_or_seconds(interactable_unoccupied, 5.0))
            eng::log_warning("Structure: buns on " + prop_name + " did not leave; building anyway");
        co_await eng::next_idle();
    }
    // Not awaited: it runs up to its first wait at once, so creation_time and under_construction
    // are already set when finish_construction_operation saves, and the move can close while the
    // builder is still appearing.
    start_construction();
    co_await finish_construction_operation();
}

// Nothing is put back here and the move flags stay set; restoring is left to the listeners, and
// finish_construction_operation ends the move.
void Structure::_on_ConstructionMoveMenu_Cancel_pressed() { restore_structure_saved_position.emit(this, true); }

// saved_orientation keeps the facing stored earlier, since this flip can still be cancelled; the
// tap menu's flip below stores the new facing at once.
void Structure::_on_ConstructionMoveMenu_Flip_pressed() { _on_PropFlip_pressed(); }

void Structure::_on_ConstructionTapMenu_Flip_pressed() {
    _on_PropFlip_pressed();
    saved_orientation = scale().x;
}

eng::Task Structure::_on_ConstructionTapMenu_Remove_pressed() { co_await _on_PropRemove_pressed(); }

// --- look ----------------------------------------------------------------------------------------------

bool Structure::can_mouseover() const {
    if (tree() && tree()->is_touchscreen()) return false;
    if (is_being_dragged) return false;
    if (is_prop_selected() && prop_menu) return false;
    if (under_construction) return false;
    Globals* g = Globals::get();
    return g && g->construction_mode();
}

void Structure::_on_mode_change() {
    Prop::_on_mode_change();
    // update_arrange_tint returns early outside arrange mode, so a building left at 0.7 would stay
    // see-through without this reset.
    set_building_alpha(1);
}

void Structure::set_building_alpha(float alpha) {
    const eng::Color c = alpha >= 1 ? eng::Color::white() : eng::Color(1, 1, 1, alpha);
    sprite->set_modulate(c);
    for (const char* part : {"FrontSprite", "BackSprite"})
        if (auto* ci = dynamic_cast<eng::CanvasItem*>(find_child(part, false))) ci->set_modulate(c);
}

float Structure::building_alpha() const { return sprite->modulate().a; }

// In arrange mode an item or a plant standing behind the building shows through it.
void Structure::update_arrange_tint() {
    Globals* g = Globals::get();
    if (!g || !g->dragging_mode() || !in_world()) return;
    set_monitoring(true);
    // The mask is opened to every layer for this one query and then put back, so the structure's
    // usual collision mask is kept.
    const std::uint32_t mask = collision_mask();
    set_collision_mask(0xFFFFFFFFu);
    std::vector<eng::Area2D*> areas = get_overlapping_areas();
    set_collision_mask(mask);
    bool any = false, item_or_plant = false;
    for (eng::Area2D* a : areas) {
        if (is_ancestor_of(a) || (a->collision_layer() & constants::COLLISION_BUN_LAYER)) continue;
        any = true;
        if (auto* p = dynamic_cast<Prop*>(a); p && (p->is_item() || p->is_plant())) item_or_plant = true;
    }
    // Three outcomes: an item or a plant gives 0.7, no counted area at all gives 1, and other
    // areas alone leave the alpha as it was.
    if (item_or_plant)
        set_building_alpha(ARRANGE_ALPHA);
    else if (!any)
        set_building_alpha(1);
}

// --- drag, save, load ----------------------------------------------------------------------------------

void Structure::on_drag_start() {
    // One move can hold several drags; the flags are set by the first and stay until
    // finish_construction_operation clears them.
    if (!move_in_progress) {
        move_in_progress = true;
        if (Globals* g = Globals::get()) g->move_structure_in_progress = true;
    }
    Interactable::on_drag_start();
}

void Structure::save(IslandSave& savefile, const eng::Value& dict_to_append) {
    eng::Value mine = eng::Value::object();
    mine["creation_time"] = creation_time;
    mine["under_construction"] = under_construction;
    mine["force_finish"] = force_finish;
    // A subclass's keys are added to these (one of the same name wins).
    if (dict_to_append.is_object())
        for (auto it = dict_to_append.begin(); it != dict_to_append.end(); ++it) mine[it.key()] = it.value();
    Interactable::save(savefile, mine);
}

void Structure::load(const eng::Value& d) {
    Interactable::load(d);
    if (!d.is_object()) return;
    // Each key is read only when present and of the right type, so a damaged value leaves that
    // field as it was instead of failing the whole load.
    auto number = [&](const char* k) { return d.contains(k) && d[k].is_number(); };
    auto boolean = [&](const char* k) { return d.contains(k) && d[k].is_boolean(); };
    if (number("creation_time")) {
        double t = d["creation_time"].get<double>();
        // Whole seconds; anything that is not a time leaves the structure unconfirmed.
        creation_time = std::isfinite(t) ? std::floor(t) : INF;
    } else {
        eng::log_warning("Structure: " + prop_name + " has no creation time in its save entry");
    }
    // Only the flags are set here; set_up_when_loaded acts on them once the island's save is in.
    if (boolean("under_construction")) under_construction = d["under_construction"].get<bool>();
    if (boolean("force_finish")) force_finish = d["force_finish"].get<bool>();
}
