#pragma once
// A carrot lying on the island, or growing on a giant carrot or garden, or a shell on the
// beach. A tap (a press released within 0.2 s) picks it: the wallet gets one carrot at once
// (one gold carrot for a gold carrot, one in a hundred), it pops for 1.1 s and then asks its
// spawner to take it away (`collect_carrot`). Further taps during the pop do nothing.

#include <string>

#include "engine/core/signal.h"
#include "game/island/collectable.h"

class CollectableSprite;
class SoundEffect;

class Carrot_Collectable : public Collectable {
public:
    static constexpr int num_carrot_anims = 3;
    static constexpr int num_shell_anims = 2;
    static constexpr double GOLD_CHANCE = 1;  // in 100
    static constexpr double POP_SECONDS = 1.1;

    Carrot_Collectable();

    // Its picture with its shine and pop, in its own units (the same for every carrot and shell).
    static eng::Rect2 look_reach();
    std::optional<eng::Rect2> drawn_reach() const override { return look_reach(); }

    bool picked = false;
    bool is_shell = false;
    bool gold = false;

    // Makes it a shell; the spawner calls it before it enters the world.
    void init_shell();
    bool is_carrot() const { return true; }
    bool can_mouseover() const override { return true; }
    void select_prop() override;
    void deselect_prop() override;

    // The look it plays: "0".."2", "gold0".."gold2", "shell0" or "shell1" (empty before ready).
    const std::string& animation() const { return animation_; }
    CollectableSprite* picture() const { return picture_; }
    SoundEffect* collect_sound() const { return collect_sound_; }

    // The pop has finished: the spawner removes and frees it.
    eng::Signal<Carrot_Collectable*> collect_carrot;

    // The tap work (set as input_event_work when ready).
    void _on_tap(eng::InputEvent& event, int shape_idx);
    void _on_Tween_tween_all_completed();

protected:
    void _ready() override;

private:
    void play(const std::string& animation);

    CollectableSprite* picture_ = nullptr;
    SoundEffect* collect_sound_ = nullptr;
    std::string animation_;
    bool looks_chosen_ = false;
};
