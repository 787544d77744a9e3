/*
 * Simulates a pool of particles on the CPU and draws it in one batch. A process step runs
 * `advance`, which moves the live slots, spawns those due in the current cycle and emits
 * `finished` once a stopped emitter has none left. `_draw` reads the same pool and turns live
 * slots into quads. Starting, stepping and bursts share the cycle clock, the emitted count and the
 * finished flag, which `begin_cycle` resets together.
 */
#include "engine/scene/particles2d.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/render/text.h"

namespace eng {

namespace {
// Linear between the points of a ramp; its ends held beyond them; `empty` without points.
template <class T>
T sample_points(const std::vector<std::pair<float, T>>& points, float t, T empty) {
    if (points.empty()) return empty;
    if (t <= points.front().first) return points.front().second;
    // Points must be in ascending order: the first one at or past t closes the segment.
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (t <= points[i].first) {
            const auto& a = points[i - 1];
            const auto& b = points[i];
            float span = b.first - a.first;
            // With points (0, 0) and (0.5, 10), t = 0.25 gives 0 + 10 * 0.5 = 5.
            return span > 0 ? a.second + (b.second - a.second) * ((t - a.first) / span) : b.second;
        }
    }
    return points.back().second;
}
}  // namespace

Color ColorRamp::sample(float t) const { return sample_points(points, t, Color::white()); }

float Curve::sample(float t) const { return sample_points(points, t, 1.0f); }

namespace {
// Emitters may be made on loader threads along with their scenes.
std::uint64_t next_emitter_seed() {
    static std::atomic<std::uint64_t> count{0};
    // The multiplier is odd, so under 64-bit wrapping each count gives a different seed.
    return 0x9a7c1e5ull + 0x9E3779B97F4A7C15ull * ++count;
}
}  // namespace

Particles2D::Particles2D(std::string name, int amount) : Node2D(std::move(name)), own_rng_(next_emitter_seed()) {
    set_amount(amount);
    begin_cycle();
    set_process(true);
}

void Particles2D::set_amount(int amount) {
    amount = std::max(amount, 0);
    particles_.assign(std::size_t(amount), Particle{});
    quads_.clear();
    // One quad per slot at most, so the push_back calls in `_draw` never reallocate.
    quads_.reserve(std::size_t(amount));
    emitted_in_cycle_ = 0;
    // A running emitter starts again from nothing, preprocess included.
    if (started_ && emitting_) restart();
}

int Particles2D::alive_count() const {
    int n = 0;
    for (const Particle& p : particles_) n += p.alive ? 1 : 0;
    return n;
}

void Particles2D::set_emoji(std::string emoji, int px) {
    // Compared before the move below; a reset makes `picture` render the emoji again at the next
    // draw.
    if (emoji != emoji_ || px != emoji_px_) emoji_texture_.reset();
    emoji_ = std::move(emoji);
    emoji_px_ = std::max(px, 1);
}

void Particles2D::_ready() {
    Node2D::_ready();
    // `emitting_` is true from construction, but the first start waits until here, so params set
    // in between count for the preprocess. An emitter switched off before this stays off.
    if (emitting_ && !started_) {
        emitting_ = false;
        set_emitting(true);
    }
}

void Particles2D::set_emitting(bool on) {
    // Testing `started_` lets the very first start through although `emitting_` may already be
    // true.
    if (on == emitting_ && started_) return;
    emitting_ = on;
    // Stopping leaves live particles to play out; `advance` reports the end.
    if (!on) return;
    started_ = true;
    // Preprocess runs only on an empty pool; otherwise particles still in view would jump ahead.
    const bool from_nothing = alive_count() == 0;
    begin_cycle();
    if (from_nothing && params_.preprocess > 0) {
        // Already under way when first seen (clouds in the sky at start).
        const double step = 1.0 / 30.0;
        // Dividing by the speed scale cancels the multiplication in `advance`: at scale 0.5 each
        // call passes 1/15 and simulates 1/30. A one-shot cycle that ends in here clears
        // `emitting_` and stops the loop.
        for (double t = 0; t < params_.preprocess && emitting_; t += step) advance(step / std::max(params_.speed_scale, 1e-3f));
    }
}

void Particles2D::restart() {
    // With no particle alive and both flags cleared, `set_emitting` makes a full start, preprocess
    // included.
    for (Particle& p : particles_) p.alive = false;
    started_ = false;
    emitting_ = false;
    set_emitting(true);
}

void Particles2D::begin_cycle() {
    cycle_time_ = 0;
    emitted_in_cycle_ = 0;
    finished_sent_ = false;
}

// Fills dead slots in pool order: with 8 slots, 6 alive and a count of 5, two spawn and three are
// dropped. The cycle's own count does not move, so a running cycle can later reuse a burst
// particle's slot while it is alive.
void Particles2D::emit_burst(int count) {
    for (Particle& p : particles_) {
        if (count <= 0) break;
        if (p.alive) continue;
        spawn(p);
        --count;
    }
    // Wakes `_process` on a stopped emitter, and lets `finished` go out again after the burst.
    finished_sent_ = false;
}

void Particles2D::spawn(Particle& p) {
    // The order and number of draws below are part of what a seed gives: adding or moving one
    // changes the particles that follow.
    Rng& r = rng();
    const Params& k = params_;
    Vec2 pos;
    switch (k.shape) {
        case Shape::POINT:
            break;
        case Shape::CIRCLE: {
            float a = float(r.randf() * 2 * PI);
            // The square root spreads particles evenly over the area: a quarter of the draws land
            // within half the radius, which holds a quarter of the disc.
            float d = k.emission_radius * std::sqrt(float(r.randf()));
            pos = Vec2{std::cos(a), std::sin(a)} * d;
            break;
        }
        case Shape::RECT:
            pos = {float(r.randf_range(-k.emission_extents.x, k.emission_extents.x)),
                   float(r.randf_range(-k.emission_extents.y, k.emission_extents.y))};
            break;
    }
    float base_angle = std::atan2(k.direction.y, k.direction.x);
    float a = base_angle + deg_to_rad(float(r.randf_range(-k.spread, k.spread)));
    float speed = float(r.randf_range(k.velocity_min, k.velocity_max));
    Vec2 vel = Vec2{std::cos(a), std::sin(a)} * speed;
    // Position takes the whole transform, velocity only its basis, since a direction must not be
    // shifted by the node's origin.
    if (!k.local_coords && is_inside_tree()) {
        Transform2D g = get_global_transform();
        pos = g.xform(pos);
        vel = g.basis_xform(vel);
    }
    p.position = pos;
    p.velocity = vel;
    p.age = 0;
    p.life = k.lifetime * (1.0f - k.lifetime_randomness * float(r.randf()));
    // Written as a negation so NaN is caught too; `_draw` divides by this life.
    if (!(p.life > 0)) p.life = 1e-3f;
    p.angle = deg_to_rad(float(r.randf_range(k.angle_min, k.angle_max)));
    p.angular_velocity = deg_to_rad(float(r.randf_range(k.angular_velocity_min, k.angular_velocity_max)));
    p.scale = float(r.randf_range(k.scale_min, k.scale_max));
    p.damping = float(r.randf_range(k.damping_min, k.damping_max));
    p.phase = float(r.randf() * 2 * PI);
    p.alive = true;
}

void Particles2D::step_particles(float dt) {
    const Vec2 g = params_.gravity;
    for (Particle& p : particles_) {
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= p.life) {
            p.alive = false;
            continue;
        }
        p.velocity = p.velocity + g * dt;
        if (p.damping > 0) {
            float v = p.velocity.length();
            if (v > 0) {
                // Speed 10 with damping 30 over 0.1 s drops to 7; the floor at zero keeps damping
                // from reversing the motion.
                float nv = std::max(0.0f, v - p.damping * dt);
                p.velocity = p.velocity * (nv / v);
            }
        }
        p.position = p.position + p.velocity * dt;
        p.angle += p.angular_velocity * dt;
    }
}

void Particles2D::advance(double dt_in) {
    const float dt = float(dt_in * params_.speed_scale);
    if (!(dt > 0)) return;
    // Moved before spawning, so new particles start at age 0 and first move on the next step.
    step_particles(dt);
    if (emitting_ && !particles_.empty()) {
        // The floor keeps the loop below finite, as each wrap subtracts this lifetime.
        const double lifetime = std::max(params_.lifetime, 1e-3f);
        const double span = lifetime * (1.0 - std::clamp(params_.explosiveness, 0.0f, 1.0f));
        const int n = int(particles_.size());
        cycle_time_ += dt;
        for (;;) {
            // Particle i of a cycle comes out at i / n of the span.
            int due = span <= 0 ? n : std::min(n, int(std::floor(cycle_time_ / span * n)) + 1);
            // With 8 particles, a span of 1 and the clock at 0.25, floor(2) + 1 = 3 are due: slots
            // 0 to 2.
            for (; emitted_in_cycle_ < due; ++emitted_in_cycle_) spawn(particles_[std::size_t(emitted_in_cycle_)]);
            if (cycle_time_ < lifetime) break;
            if (params_.one_shot) {
                emitting_ = false;
                break;
            }
            // Subtracting keeps the remainder, so a long step runs through several cycles and
            // emission keeps its pace.
            cycle_time_ -= lifetime;
            emitted_in_cycle_ = 0;
        }
    }
    if (!emitting_ && !finished_sent_ && alive_count() == 0) {
        // Set before emitting, so a handler that restarts or bursts keeps its own reset of the
        // flag.
        finished_sent_ = true;
        finished.emit();
    }
}

std::optional<Rect2> Particles2D::reach() const {
    const Params& k = params_;
    if (!k.local_coords) return std::nullopt;
    Vec2 emit;
    if (k.shape == Shape::RECT) emit = {std::abs(k.emission_extents.x), std::abs(k.emission_extents.y)};
    if (k.shape == Shape::CIRCLE) emit = {std::abs(k.emission_radius), std::abs(k.emission_radius)};
    const float life = std::max(k.lifetime, 1e-3f);
    const float speed = std::max(std::abs(k.velocity_min), std::abs(k.velocity_max));
    // The directions a particle starts in: cos and sin at the arc's ends and at every quarter
    // turn inside it.
    float cx0 = 1, cx1 = -1, sy0 = 1, sy1 = -1;
    const float base = std::atan2(k.direction.y, k.direction.x);
    const float spread = deg_to_rad(std::abs(k.spread));
    auto take = [&](float a) {
        cx0 = std::min(cx0, std::cos(a)), cx1 = std::max(cx1, std::cos(a));
        sy0 = std::min(sy0, std::sin(a)), sy1 = std::max(sy1, std::sin(a));
    };
    auto arc = [&](float mid) {
        take(mid - spread);
        take(mid + spread);
        // Steps through the quarter turns inside the arc, where cos and sin peak: mid 0 with a
        // spread of 100 degrees takes -90, 0 and 90.
        for (float q = std::ceil((mid - spread) / (PI / 2)) * (PI / 2); q <= mid + spread; q += PI / 2) take(q);
    };
    if (spread >= PI || k.damping_max > 0) {
        take(0), take(PI / 2), take(PI), take(-PI / 2);
    } else {
        arc(base);
        // A negative speed goes the other way.
        if (k.velocity_min < 0) arc(base + PI);
    }
    const Vec2 fall = k.gravity * (0.5f * life * life);
    Vec2 lo{std::min(0.0f, cx0 * speed * life), std::min(0.0f, sy0 * speed * life)};
    Vec2 hi{std::max(0.0f, cx1 * speed * life), std::max(0.0f, sy1 * speed * life)};
    if (k.damping_max > 0) {
        // Damping bends the path: any way, as far as speed and gravity could take it.
        const float r = speed * life + fall.length();
        lo = {-r, -r}, hi = {r, r};
    } else {
        lo += Vec2{std::min(0.0f, fall.x), std::min(0.0f, fall.y)};
        hi += Vec2{std::max(0.0f, fall.x), std::max(0.0f, fall.y)};
    }
    float scale = std::max(std::abs(k.scale_min), std::abs(k.scale_max));
    // Starts at zero with points, so a curve staying below 1 shrinks the box; being linear between
    // points, its largest value lies at one.
    float curve = k.scale_curve.points.empty() ? 1.0f : 0.0f;
    for (const auto& pt : k.scale_curve.points) curve = std::max(curve, std::abs(pt.second));
    const Vec2 size = (particle_size_.x > 0 && particle_size_.y > 0) ? particle_size_ : Vec2{256, 256};
    // Half the diagonal covers the picture at any angle: 30 by 40 needs 25 at scale 1.
    const float half = size.length() * 0.5f * scale * curve;
    const Vec2 pad{emit.x + std::abs(k.sway_amplitude) + half, emit.y + half};
    return Rect2(lo - pad, hi - lo + pad * 2.0f);
}

void Particles2D::_process(double dt) {
    if (!emitting_ && finished_sent_) return;
    advance(dt);
}

const Texture* Particles2D::picture(Painter& p) {
    if (texture_) return texture_.get();
    if (!emoji_.empty()) {
        // Rendered once and kept until the emoji changes or the texture is no longer alive.
        if (!emoji_texture_ || !emoji_texture_->alive()) {
            TextStyle style;
            style.size = emoji_px_;
            TextLine line = p.fonts().render_line(emoji_, style);
            emoji_texture_ = line.colored ? line.colored : line.texture;
        }
        if (emoji_texture_) return emoji_texture_.get();
    }
    return p.builtin(builtin_).get();
}

void Particles2D::_draw(Painter& p) {
    bool any = false;
    for (const Particle& q : particles_) any = any || q.alive;
    if (!any) return;
    const Texture* tex = picture(p);
    if (!tex) return;
    Vec2 size = particle_size_;
    if (!(size.x > 0 && size.y > 0)) size = tex->size();
    const bool world = !params_.local_coords;
    // The tree has already set this node's transform on the painter; the inverse cancels it for
    // positions held in world space.
    const Transform2D to_local = world ? get_global_transform().affine_inverse() : Transform2D{};
    const float sway_w = 2 * PI * params_.sway_frequency;
    quads_.clear();
    for (const Particle& q : particles_) {
        if (!q.alive) continue;
        const float t = std::clamp(q.age / q.life, 0.0f, 1.0f);
        Vec2 pos = q.position;
        // Sway is added only to the drawn position, never to the simulated one, and before
        // `to_local`, so without local coordinates it runs along the world's x.
        if (params_.sway_amplitude != 0) pos.x += params_.sway_amplitude * std::sin(sway_w * q.age + q.phase);
        if (world) pos = to_local.xform(pos);
        const float s = q.scale * params_.scale_curve.sample(t);
        Vec2 half = size * (0.5f * s);
        // A negative half extent mirrors the picture without touching its angle.
        if (flip_h_) half.x = -half.x;
        if (flip_v_) half.y = -half.y;
        quads_.push_back({pos, half, q.angle, params_.color * params_.color_ramp.sample(t)});
    }
    p.texture_quads(*tex, quads_.data(), quads_.size());
}

}  // namespace eng
