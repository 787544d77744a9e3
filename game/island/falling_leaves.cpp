/*
 * Drops a few slowly turning leaves from a box the size of a tree's crown, and ties them to the
 * falling-leaves setting. The constructor fixes the motion; once ready, a coroutine applies the
 * setting and then follows its changes.
 */
#include "game/island/falling_leaves.h"

#include "game/state/globals.h"

FallingLeaves::FallingLeaves(eng::Vec2 crown_half_size, std::string leaf_emoji)
    : eng::Particles2D(NODE_NAME, 3) {
    auto& k = params();
    k.lifetime = 5;
    k.lifetime_randomness = 0.3f;
    k.shape = Shape::RECT;
    k.emission_extents = crown_half_size;
    // A leaf that starts straight down falls about 130 to 170 units in a full life of 5: 30 to 70
    // from its speed and 100 from gravity.
    k.direction = {0, 1};
    k.spread = 25;
    k.velocity_min = 6;
    k.velocity_max = 14;
    k.gravity = {0, 8};
    k.angle_min = 0;
    k.angle_max = 360;
    k.angular_velocity_min = -70;
    k.angular_velocity_max = 70;
    k.scale_min = 0.6f;
    k.scale_max = 0.95f;
    k.sway_amplitude = 10;
    k.sway_frequency = 0.35f;
    k.color_ramp.points = {{0.0f, eng::Color(1, 1, 1, 0)},
                           {0.12f, eng::Color::white()},
                           {0.75f, eng::Color::white()},
                           {1.0f, eng::Color(1, 1, 1, 0)}};
    // Without the emoji font the engine's leaf shape stands in, autumn-coloured.
    set_builtin(eng::BuiltinTexture::LEAF);
    set_emoji(std::move(leaf_emoji), 40);
    set_particle_size({20, 20});
}

// Hiding as well as stopping makes leaves already in the air vanish at once.
void FallingLeaves::set_enabled(bool on) {
    set_emitting(on);
    set_visible(on);
}

void FallingLeaves::_ready() {
    eng::Particles2D::_ready();
    follow_setting();
}

eng::Task FallingLeaves::follow_setting() {
    Globals* g = Globals::get();
    if (!g) co_return;
    if (!g->is_load_stage_finished(Globals::SETTINGS)) co_await g->wait_for_load(Globals::SETTINGS);
    if (!g->settings()) co_return;
    set_enabled(g->settings()->falling_leaves());
    g->settings()->falling_leaves_changed.connect([this](bool on) { set_enabled(on); }, this);
}
