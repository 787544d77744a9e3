/*
 * Sets up a sparse particle emitter whose clouds drift in a straight line. Particles live in local
 * coordinates, so when the parent layer is mirrored or turned, the drift turns with it.
 */
#include "game/island/cloud_emitter.h"

CloudEmitter::CloudEmitter(std::string name, eng::Vec2 start_half_size, float travel)
    : eng::Particles2D(std::move(name), AMOUNT) {
    auto& k = params();
    k.lifetime = 100;
    k.lifetime_randomness = 0.15f;
    // Equal to the lifetime, so a whole life is simulated before the first frame.
    k.preprocess = 100;
    k.shape = Shape::RECT;
    k.emission_extents = start_half_size;
    k.local_coords = true;
    k.direction = {1, 0};
    k.spread = 0;
    // With the default travel of 1800 over a life of 100, speeds range from 14.4 to 21.6.
    k.velocity_min = travel / k.lifetime * 0.8f;
    k.velocity_max = travel / k.lifetime * 1.2f;
    k.gravity = {0, 0};
    k.scale_min = 0.75f;
    k.scale_max = 1.35f;
    k.color = eng::Color(1, 1, 1, 0.88f);
    // Transparent at both ends, so clouds fade in and out.
    k.color_ramp.points = {{0.0f, eng::Color(1, 1, 1, 0)},
                           {0.1f, eng::Color::white()},
                           {0.88f, eng::Color::white()},
                           {1.0f, eng::Color(1, 1, 1, 0)}};
    set_builtin(eng::BuiltinTexture::CLOUD);
    set_particle_size({300, 150});
}
