/*
 * Configures a one-shot round burst whose dots all leave together, and frees the node once the
 * particles report they have finished. spawn adds and places one, so callers need not free it.
 */
#include "game/island/pop_burst.h"

PopBurst::PopBurst(eng::Color color, int count) : eng::Particles2D("PopBurst", count) {
    auto& k = params();
    k.one_shot = true;
    k.explosiveness = 1;
    k.lifetime = 0.45f;
    k.lifetime_randomness = 0.25f;
    k.shape = Shape::CIRCLE;
    k.emission_radius = 6;
    k.spread = 180;
    k.velocity_min = 70;
    k.velocity_max = 150;
    k.damping_min = 200;
    k.damping_max = 260;
    k.gravity = {0, 0};
    k.scale_min = 0.7f;
    k.scale_max = 1.1f;
    k.scale_curve.points = {{0.0f, 1.0f}, {1.0f, 0.3f}};
    k.color = color;
    // Dots stay opaque for 60 % of their life, about 0.27 s of 0.45, then fade to clear.
    k.color_ramp.points = {{0.0f, eng::Color::white()}, {0.6f, eng::Color::white()}, {1.0f, eng::Color(1, 1, 1, 0)}};
    set_builtin(eng::BuiltinTexture::DOT);
    set_particle_size({11, 11});
    finished.connect([this] { queue_free(); }, this);
}

PopBurst* PopBurst::spawn(eng::Node* parent, eng::Vec2 position, eng::Color color, int count) {
    // Without a parent nothing is made and the caller gets null.
    if (!parent) return nullptr;
    auto* burst = parent->add<PopBurst>(color, count);
    burst->set_position(position);
    return burst;
}
