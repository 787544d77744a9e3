/*
 * Fixes a pickup's look when it first enters the world and turns the first release of a touch into
 * a collection. The look is drawn from the world's random generator and resolved by play() into an
 * art entry that the child sprite draws. The tap handler sets `picked`, queues the pop on the
 * inherited tween and credits the wallet. The tween's completion then emits collect_carrot, so the
 * shell flag has to be set before _ready and nothing is announced without a pick.
 */
#include "game/island/carrot_collectable.h"

#include "engine/core/log.h"
#include "engine/input/input_event.h"
#include "engine/scene/tween.h"
#include "game/catalog/carrot_type.h"
#include "game/island/collectable_sprite.h"
#include "game/island/island_life_data.h"
#include "game/island/prop_look.h"
#include "game/island/prop_sprite.h"
#include "game/state/globals.h"
#include "game/state/wallet.h"
#include "game/ui/sound_effect.h"

Carrot_Collectable::Carrot_Collectable() : Collectable("Carrot_Collectable") {
    const CollectableLooks& looks = IslandLifeData::get().collectables;
    picture_ = add<CollectableSprite>(this, looks.size);
    collect_sound_ = add<SoundEffect>("CollectSound", "carrot_collect");
    tile_grid->set_cell_size(PropLooks::get().cell_size());
    tile_grid->set_used_cells(looks.footprint);
    add_shape(eng::CollisionShape::make_rect(looks.touch));
    // The puff is centred on the picture, which stands on the node's origin: for a size of 60 its
    // centre is at y -30 and its radius is 30.
    popsprite->set_position({0, -looks.size * 0.5f});
    popsprite->radius = looks.size * 0.5f;
    tween->tween_all_completed.connect(this, &Carrot_Collectable::_on_Tween_tween_all_completed);
}

eng::Rect2 Carrot_Collectable::look_reach() {
    // The added box runs from 1.05 sizes above the feet to 0.05 below. For size 100 that is y -105
    // to 5, which also holds the shine's ellipse at y -96 to -4.
    const float size = IslandLifeData::get().collectables.size;
    // The pop is a puff of half the picture's size round its middle: inside the picture's reach.
    return picture_reach(size).merged(eng::Rect2(-size * 0.5f, -size * 1.05f, size, size * 1.1f));
}

// Only sets the flag. _ready reads it once to choose the look, so a later call would leave a
// carrot's picture in place.
void Carrot_Collectable::init_shell() { is_shell = true; }

// Splits the name into a set and an index: "gold2" takes entry 2 of the gold looks, "shell1" entry
// 1 of the shells, and a bare "0" the first carrot. Only the first character after the prefix
// counts, and a bare prefix means entry 0.
void Carrot_Collectable::play(const std::string& animation) {
    animation_ = animation;
    const CollectableLooks& looks = IslandLifeData::get().collectables;
    const std::vector<ItemArt>* set = &looks.carrot;
    std::string digit = animation;
    if (animation.rfind("gold", 0) == 0) {
        set = &looks.gold;
        digit = animation.substr(4);
    } else if (animation.rfind("shell", 0) == 0) {
        set = &looks.shell;
        digit = animation.substr(5);
    }
    std::size_t i = digit.empty() ? 0 : std::size_t(digit[0] - '0');
    // An index past the set clears the art, so the sprite draws nothing. A character below '0'
    // wraps to a huge unsigned value and ends the same way. The sprite keeps a pointer into the
    // looks table, so that table must stay in place.
    picture_->set_art(i < set->size() ? &(*set)[i] : nullptr);
}

void Carrot_Collectable::_ready() {
    Collectable::_ready();
    // Set ahead of the early return, so the tap work is also assigned when the pickup enters the
    // world again.
    input_event_work = [this](eng::InputEvent& e, int idx) { _on_tap(e, idx); };
    // Chosen once: a carrot that enters the world again keeps its look.
    if (looks_chosen_) return;
    looks_chosen_ = true;
    Globals* g = Globals::get();
    // Without the globals there is no generator, so the first look of the kind is used, and it
    // stays because the choice is already marked as made.
    if (!g) {
        play(is_shell ? "shell0" : "0");
        return;
    }
    eng::Rng& rng = g->world_rng();
    if (is_shell) {
        play("shell" + std::to_string(rng.randi_range(0, num_shell_anims - 1)));
        // Half of the shells are mirrored. Negating the current x scale keeps whatever size was
        // set before.
        if (rng.randi_range(0, 99) < 50) set_scale({-scale().x, scale().y});
        return;
    }
    // Shells have returned by now, so only carrots can turn gold. A draw of 0.4 is below 1 and
    // gives gold, while 37.2 falls through to a plain carrot.
    if (rng.randf_range(0, 100) < GOLD_CHANCE) {
        gold = true;
        play("gold" + std::to_string(rng.randi_range(0, num_carrot_anims - 1)));
        // A little brighter than the world, and shining.
        picture_->set_modulate(eng::Color(1.1f, 1.1f, 1.1f, 1));
        picture_->set_shine(true);
        return;
    }
    play(std::to_string(rng.randi_range(0, num_carrot_anims - 1)));
}

void Carrot_Collectable::select_prop() {
    Collectable::select_prop();
    // A pointed-at gold carrot glows through the night tint.
    if (gold) picture_->set_unshaded(true);
}

void Carrot_Collectable::deselect_prop() {
    Collectable::deselect_prop();
    if (gold) picture_->set_unshaded(false);
}

void Carrot_Collectable::_on_tap(eng::InputEvent& e, int) {
    // Acts on the release of the touch, not on the press. `picked` is never reset here, so one
    // pickup pays once.
    if (!e.is_action("ui_touch") || e.pressed || picked) return;
    picked = true;
    Globals* g = Globals::get();
    if (g) {
        collect_sound_->play_effect(g->world_rng().randf_range(1.5, 2.0));
    }
    // Dropping earlier tweens leaves only the pop queued, so the completion signal marks the end
    // of this pop.
    tween->remove_all();
    // The picture swells until 0.1 s and shrinks away by 0.4 s. The puff grows from 0.1 to 0.4 s,
    // holds, then shrinks from 0.7 to 1.1 s. That last end is the length in POP_SECONDS, so the
    // two must change together.
    tween->interpolate_property(picture_, &eng::Node2D::set_scale, eng::Vec2{1, 1}, eng::Vec2{1.3f, 1.3f}, 0.1,
                                eng::Trans::BACK, eng::Ease::OUT);
    tween->interpolate_property(picture_, &eng::Node2D::set_scale, eng::Vec2{1.3f, 1.3f}, eng::Vec2{0, 0}, 0.3,
                                eng::Trans::BACK, eng::Ease::OUT, 0.1);
    tween->interpolate_property(popsprite, &eng::Node2D::set_scale, eng::Vec2{0, 0}, eng::Vec2{1, 1}, 0.3,
                                eng::Trans::BACK, eng::Ease::OUT, 0.1);
    tween->interpolate_property(popsprite, &eng::Node2D::set_scale, eng::Vec2{1, 1}, eng::Vec2{0, 0}, 0.4,
                                eng::Trans::BACK, eng::Ease::OUT, 0.7);
    tween->start();
    // The wallet is credited as the pop starts, not when it ends.
    if (g && g->wallet) {
        // A shell is credited as a plain carrot, since `gold` is set only on the carrot path.
        g->wallet->add_carrots(1, gold ? CarrotType::GOLD_CARROT : CarrotType::CARROT);
        g->request_save("wallet");
    }
    eng::log_info(std::string("Collected a ") + (gold ? "gold carrot" : is_shell ? "shell" : "carrot"));
}

// The tween is inherited, so a completion counts only after a pick.
void Carrot_Collectable::_on_Tween_tween_all_completed() {
    if (picked) collect_carrot.emit(this);
}
