#pragma once
// Leaves drifting down from a plant's crown, a few at a time, swaying and turning as they
// fall and fading at both ends. A plant finds its emitter by the node name "FallingLeaves".
// It follows the player's "falling leaves" setting by itself: switched off, the leaves stop
// and hide at once.

#include <string>

#include "engine/core/task.h"
#include "engine/scene/particles2d.h"

class FallingLeaves : public eng::Particles2D {
public:
    static constexpr const char* NODE_NAME = "FallingLeaves";

    // Leaves come from anywhere in a box of `crown_half_size` around the node (local units).
    explicit FallingLeaves(eng::Vec2 crown_half_size = {45, 20}, std::string leaf_emoji = "🍂");

    // Emission and visibility together, as the setting switches them.
    void set_enabled(bool on);
    bool is_enabled() const { return is_emitting() && is_visible(); }

protected:
    void _ready() override;

private:
    eng::Task follow_setting();
};
