#pragma once
// A small CPU particle emitter: `amount` particles live `lifetime` seconds each and are emitted
// evenly over that time (or all at once with explosiveness 1), move under velocity, gravity
// and damping, sway, spin, fade through a colour ramp and grow along a scale curve. All of
// them draw in one batch with one picture: a texture, an emoji or one of the engine's
// shapes. Randomness comes from the Rng handed in (its own seeded one otherwise), so a seed
// gives the same particles every time. Storage is made when the amount is set; emitting
// and drawing allocate nothing after that.

#include <string>
#include <utility>
#include <optional>
#include <vector>

#include "engine/core/signal.h"
#include "engine/platform/rng.h"
#include "engine/render/builtin_textures.h"
#include "engine/render/painter.h"
#include "engine/scene/canvas_item.h"

namespace eng {

// Colour over a particle's life (t from 0 to 1), linear between points; empty is white.
struct ColorRamp {
    std::vector<std::pair<float, Color>> points;
    Color sample(float t) const;
};

// A number over a particle's life, linear between points; empty is 1.
struct Curve {
    std::vector<std::pair<float, float>> points;
    float sample(float t) const;
};

class Particles2D : public Node2D {
public:
    enum class Shape { POINT, CIRCLE, RECT };

    // Everything but the amount, which sizes the storage (set_amount).
    struct Params {
        float lifetime = 1;            // seconds
        float lifetime_randomness = 0; // 0..1: each life is cut by up to this fraction
        float explosiveness = 0;       // 0 spreads a cycle's emissions over the lifetime, 1 all at once
        bool one_shot = false;         // one cycle, then `finished` once the last one is gone
        float speed_scale = 1;
        float preprocess = 0;          // seconds simulated when emission starts from nothing
        bool local_coords = true;      // particles move with the node; else they stay where emitted

        Shape shape = Shape::POINT;
        float emission_radius = 0;     // CIRCLE
        Vec2 emission_extents;         // RECT: half size

        Vec2 direction{1, 0};
        float spread = 45;             // degrees either side of the direction
        float velocity_min = 0, velocity_max = 0;
        Vec2 gravity{0, 98};
        float damping_min = 0, damping_max = 0;     // speed lost per second
        float angle_min = 0, angle_max = 0;         // degrees at birth
        float angular_velocity_min = 0, angular_velocity_max = 0;  // degrees per second
        float scale_min = 1, scale_max = 1;
        Curve scale_curve;
        // Sideways sway (local x) of this many units, this many times a second; each particle
        // starts at its own phase.
        float sway_amplitude = 0, sway_frequency = 0;
        Color color = Color::white();
        ColorRamp color_ramp;
    };

    explicit Particles2D(std::string name = {}, int amount = 8);

    Params& params() { return params_; }
    const Params& params() const { return params_; }
    int amount() const { return int(particles_.size()); }
    // Resizes the storage; live particles are dropped, and a running emitter starts again.
    void set_amount(int amount);

    // Starting emission after a stop begins a new cycle (and runs `preprocess`).
    bool is_emitting() const { return emitting_; }
    void set_emitting(bool on);
    // Drops every particle and starts a new cycle.
    void restart();
    // Emits `count` particles now, whatever the cycle (pops); as many as free slots allow.
    void emit_burst(int count);

    // Without one, each emitter draws from its own generator, seeded from the order emitters
    // were made in: repeatable, and it never takes draws from the game's scripted ones.
    void set_rng(Rng* rng) { rng_ = rng; }
    Rng& rng() { return rng_ ? *rng_ : own_rng_; }

    // The picture: a texture, else an emoji drawn `px` high, else an engine shape (SOFT_DOT
    // by default). `particle_size` is the picture's size at scale 1 (zero: its own size).
    void set_texture(TexturePtr t) { texture_ = std::move(t); }
    void set_emoji(std::string emoji, int px = 48);
    void set_builtin(BuiltinTexture kind) { builtin_ = kind; }
    Vec2 particle_size() const { return particle_size_; }
    void set_particle_size(Vec2 s) { particle_size_ = s; }
    // Mirrors every particle's picture.
    void set_flip(bool h, bool v) {
        flip_h_ = h;
        flip_v_ = v;
    }
    bool flip_h() const { return flip_h_; }
    bool flip_v() const { return flip_v_; }

    // The local box every particle's picture stays inside over its life, for draw bounds:
    // the emission shape, the farthest a particle travels (speed over the spread, gravity;
    // any way at all when damped), the sway, and the picture turned any way at its largest.
    // A picture of its own size is taken as up to 256 units; none without local coordinates.
    std::optional<Rect2> reach() const;

    // Steps the simulation (the process step calls it with the frame time).
    void advance(double dt);

    struct Particle {
        Vec2 position;  // local or layer space (local_coords)
        Vec2 velocity;
        float age = 0, life = 0;
        float angle = 0, angular_velocity = 0;  // radians
        float scale = 1, damping = 0, phase = 0;
        bool alive = false;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    int alive_count() const;

    Signal<> finished;

    void _draw(Painter& p) override;

protected:
    void _ready() override;
    void _process(double dt) override;

private:
    void spawn(Particle& particle);
    void step_particles(float dt);
    void begin_cycle();
    const Texture* picture(Painter& p);

    Params params_;
    std::vector<Particle> particles_;
    std::vector<TexturedQuad> quads_;
    bool emitting_ = true;
    bool started_ = false;
    bool finished_sent_ = false;
    double cycle_time_ = 0;
    int emitted_in_cycle_ = 0;
    Rng* rng_ = nullptr;
    Rng own_rng_;
    TexturePtr texture_;
    std::string emoji_;
    int emoji_px_ = 48;
    TexturePtr emoji_texture_;
    BuiltinTexture builtin_ = BuiltinTexture::SOFT_DOT;
    Vec2 particle_size_;
    bool flip_h_ = false, flip_v_ = false;
};

}  // namespace eng
