#pragma once
// The petable shopkeeper of a structure, and of the builder bun on every building site: a tap
// shows a heart over it with a sound and the petting hand, then nothing more for a short
// cool-down. Petting gives nothing and changes no state.

#include "engine/scene/timer.h"
#include "game/island/area2d_input.h"

class Structure;
class SFX;

class ShopKeeper : public Area2DInput {
public:
    static constexpr double BUBBLE_COOLDOWN = 2.5;

    ShopKeeper();

    eng::Handle<Structure> structure;
    eng::Timer* bubble_cooldown_timer = nullptr;  // "BubbleCooldownTimer"
    SFX* pet_sound = nullptr;
    eng::Node2D* bubble_marker = nullptr;  // "ShopKeeperBubble": where the heart shows

    void set_structure(Structure* s);
    // The tappable area and the heart's place, in the parent's units.
    void set_area(const eng::Rect2& area);
    void pet_shopkeeper();
    // Never outlined.
    bool can_mouseover() const override { return false; }
    // Pettings so far (the heart, the sound and the hand each time).
    int pet_count() const { return pet_count_; }

protected:
    void _ready() override;

private:
    void on_tap(eng::InputEvent& event);
    int pet_count_ = 0;
};
