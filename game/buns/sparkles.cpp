/*
 * Configures the star particles and decides whether they show. The constructor fixes the defaults,
 * set_look may override speed and size, and the fireflies draw turns emission on or off at _ready
 * and at each focus gain.
 */
#include "game/buns/sparkles.h"

#include "engine/scene/node.h"
#include "game/state/globals.h"

Sparkles::Sparkles(bool one_shot) : eng::Particles2D("Sparkles", 10) {
    auto& k = params();
    k.one_shot = one_shot;
    k.lifetime = 0.9f;
    k.lifetime_randomness = 0.3f;
    // One-shot stars come mostly in a burst; looping ones are spread evenly over the cycle.
    k.explosiveness = one_shot ? 0.7f : 0;
    k.shape = Shape::CIRCLE;
    k.emission_radius = 26;
    k.direction = {0, -1};
    k.spread = 70;
    k.velocity_min = 8;
    k.velocity_max = 30;
    k.gravity = {0, -12};
    k.angle_min = -20;
    k.angle_max = 20;
    k.scale_min = 0.45f;
    k.scale_max = 0.8f;
    k.scale_curve.points = {{0.0f, 0.0f}, {0.25f, 1.0f}, {0.6f, 0.8f}, {1.0f, 0.0f}};
    k.color = eng::Color(1.0f, 0.93f, 0.62f, 1);
    set_builtin(eng::BuiltinTexture::SPARKLE);
    set_particle_size({26, 26});
    finished.connect(
        [this] {
            if (params().one_shot) queue_free();
        },
        this);
}

void Sparkles::set_look(float speed_scale, float particle_scale, float scale_randomness) {
    params().speed_scale = speed_scale;
    params().scale_max = particle_scale;
    // For a scale of 0.8 and a randomness of 0.25, stars range from 0.6 to 0.8; the clamp keeps
    // the minimum between zero and the maximum.
    params().scale_min = particle_scale * (1 - std::clamp(scale_randomness, 0.0f, 1.0f));
}

void Sparkles::draw_fireflies_chance() {
    Globals* g = Globals::get();
    double draw = g ? g->rng().randf_range(0.0, 100.0) : rng().randf_range(0.0, 100.0);
    // A losing draw also stops an effect that was already showing.
    set_emitting(draw <= 10.0);
}

void Sparkles::_ready() {
    eng::Particles2D::_ready();
    // fireflies must be set before the node becomes ready, or the first draw is skipped.
    if (fireflies) draw_fireflies_chance();
}

void Sparkles::_notification(int what) {
    if (what == eng::NOTIFICATION_WM_FOCUS_IN && fireflies) draw_fireflies_chance();
    eng::Particles2D::_notification(what);
}
