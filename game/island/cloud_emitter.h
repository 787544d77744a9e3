#pragma once
// One emitter of the island's cloud layer: a few big soft clouds drifting slowly sideways
// across the sky from the emitter's box. They are already under way when it starts, so the
// sky is never empty at first sight.

#include "engine/scene/particles2d.h"

class CloudEmitter : public eng::Particles2D {
public:
    static constexpr int AMOUNT = 3;

    // Clouds start anywhere in a box of `start_half_size` around the node and drift along +x
    // (local), `travel` units over their life.
    explicit CloudEmitter(std::string name = "CloudEmitter", eng::Vec2 start_half_size = {60, 140},
                          float travel = 1800);
};
