// The particle emitter: emission timing over a cycle, one-shot and bursts, motion under
// gravity, damping and the emitter's coordinates, ramps, the same particles from the same
// seed, one batch drawn where the particles are, and no allocation once running.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/scene/particles2d.h"
#include "engine/scene/scene_tree.h"
#include "tests/engine/render_fixture.h"

// Counts operator new on the test's thread while switched on (the no-allocation check).
// Every plain form is replaced, all on malloc and free, so that whatever allocates in this
// program frees through the same pair (the sanitizer checks that).
namespace {
thread_local bool g_count_allocs = false;
std::atomic<long> g_allocs{0};
void* counted_alloc(std::size_t n) {
    if (g_count_allocs) ++g_allocs;
    return std::malloc(n ? n : 1);
}
}  // namespace

void* operator new(std::size_t n) {
    if (void* p = counted_alloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = counted_alloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted_alloc(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted_alloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace eng;

namespace {

constexpr double DT = 1.0 / 60.0;

// A plain emitter: straight along +x at 100 units/s, nothing random, no gravity.
void straight(Particles2D& e) {
    auto& k = e.params();
    k.velocity_min = k.velocity_max = 100;
    k.spread = 0;
    k.gravity = {0, 0};
}

TEST(Particles, EmissionSpreadsOverTheLifetimeAndCycles) {
    Particles2D e("e", 4);
    straight(e);
    e.params().lifetime = 1;
    struct Step {
        double until;
        int alive;
    };
    // Particle i comes out at i/4 s; the first one dies at 1 s and is emitted again.
    const Step steps[] = {{0.01, 1}, {0.26, 2}, {0.51, 3}, {0.76, 4}, {0.99, 4}, {1.02, 4}};
    double t = 0;
    for (const Step& s : steps) {
        while (t + 1e-9 < s.until) {
            e.advance(0.01);
            t += 0.01;
        }
        EXPECT_EQ(e.alive_count(), s.alive) << "at " << s.until;
    }
    // The re-emitted first particle is young again.
    EXPECT_LT(e.particles()[0].age, 0.05f);
}

TEST(Particles, ExplosiveOneShotEmitsOnceAndSaysWhenDone) {
    Particles2D e("e", 5);
    straight(e);
    e.params().lifetime = 0.5f;
    e.params().explosiveness = 1;
    e.params().one_shot = true;
    int finished = 0;
    e.finished.connect([&] { ++finished; });
    e.advance(DT);
    EXPECT_EQ(e.alive_count(), 5);
    for (int i = 0; i < 60; ++i) e.advance(DT);
    EXPECT_EQ(e.alive_count(), 0);
    EXPECT_FALSE(e.is_emitting());
    EXPECT_EQ(finished, 1);
    // A burst brings some back, limited to the free slots, and ends with one more signal.
    e.emit_burst(3);
    EXPECT_EQ(e.alive_count(), 3);
    e.emit_burst(10);
    EXPECT_EQ(e.alive_count(), 5);
    for (int i = 0; i < 60; ++i) e.advance(DT);
    EXPECT_EQ(finished, 2);
}

TEST(Particles, MotionUnderGravityAndDampingAfterNSteps) {
    Particles2D e("e", 1);
    straight(e);
    e.params().lifetime = 10;
    e.params().gravity = {0, 60};
    const int n = 90;
    for (int i = 0; i < n; ++i) e.advance(DT);
    const auto& p = e.particles()[0];
    // Emitted during the first step, then moved by the next n - 1: velocity first, then position.
    const int moved = n - 1;
    EXPECT_NEAR(p.position.x, 100 * DT * moved, 1e-2);
    EXPECT_NEAR(p.position.y, 60 * DT * DT * moved * (moved + 1) / 2.0, 1e-2);

    Particles2D d("d", 1);
    straight(d);
    d.params().lifetime = 10;
    d.params().damping_min = d.params().damping_max = 50;  // stops after 2 s
    for (int i = 0; i < 150; ++i) d.advance(DT);
    EXPECT_FLOAT_EQ(d.particles()[0].velocity.length(), 0.0f);
    EXPECT_NEAR(d.particles()[0].position.x, 100.0f, 2.0f);  // v^2 / 2a
}

TEST(Particles, SameSeedSameParticlesOtherSeedOthers) {
    auto run = [](std::uint64_t seed) {
        Rng rng(seed);
        Particles2D e("leaves", 12);
        e.set_rng(&rng);
        auto& k = e.params();
        k.lifetime = 3;
        k.lifetime_randomness = 0.4f;
        k.shape = Particles2D::Shape::RECT;
        k.emission_extents = {40, 10};
        k.direction = {0, 1};
        k.spread = 30;
        k.velocity_min = 10;
        k.velocity_max = 30;
        k.gravity = {0, 20};
        k.angular_velocity_min = -90;
        k.angular_velocity_max = 90;
        k.scale_min = 0.6f;
        k.scale_max = 1.2f;
        for (int i = 0; i < 240; ++i) e.advance(DT);
        return e.particles();
    };
    auto a = run(7), b = run(7), c = run(8);
    ASSERT_EQ(a.size(), b.size());
    int differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].alive, b[i].alive);
        EXPECT_EQ(a[i].position, b[i].position) << i;
        EXPECT_EQ(a[i].angle, b[i].angle) << i;
        differ += (a[i].position == c[i].position) ? 0 : 1;
    }
    EXPECT_GT(differ, 6);
}

TEST(Particles, LocalParticlesMoveWithTheEmitterWorldOnesStay) {
    SceneTree tree;
    auto* holder = tree.root()->add<Node2D>("holder");
    auto* local = holder->add<Particles2D>("local", 1);
    auto* world = holder->add<Particles2D>("world", 1);
    for (Particles2D* e : {local, world}) {
        straight(*e);
        e->params().velocity_min = e->params().velocity_max = 0;
        e->params().lifetime = 10;
    }
    world->params().local_coords = false;
    holder->set_position({50, 0});
    local->restart();
    world->restart();
    local->advance(DT);
    world->advance(DT);
    holder->set_position({200, 0});
    // Local particle: still at the emitter's origin. World particle: still at x = 50.
    EXPECT_EQ(local->particles()[0].position, Vec2(0, 0));
    EXPECT_EQ(world->particles()[0].position, Vec2(50, 0));
}

TEST(Particles, RampsSampleLinearlyAndHoldTheirEnds) {
    ColorRamp ramp{{{0.0f, Color(1, 1, 1, 0)}, {0.2f, Color(1, 1, 1, 1)}, {1.0f, Color(0, 0, 0, 0)}}};
    struct Case {
        float t;
        Color want;
    };
    const Case cases[] = {{-1, Color(1, 1, 1, 0)}, {0.1f, Color(1, 1, 1, 0.5f)}, {0.6f, Color(0.5f, 0.5f, 0.5f, 0.5f)},
                          {2, Color(0, 0, 0, 0)}};
    for (const Case& c : cases) {
        Color got = ramp.sample(c.t);
        EXPECT_NEAR(got.r, c.want.r, 1e-5) << c.t;
        EXPECT_NEAR(got.a, c.want.a, 1e-5) << c.t;
    }
    EXPECT_EQ(ColorRamp{}.sample(0.5f), Color::white());
    Curve grow{{{0.0f, 0.0f}, {0.5f, 2.0f}}};
    EXPECT_FLOAT_EQ(grow.sample(0.25f), 1.0f);
    EXPECT_FLOAT_EQ(grow.sample(0.9f), 2.0f);
    EXPECT_FLOAT_EQ(Curve{}.sample(0.3f), 1.0f);
}

class ParticlesDraw : public eng::test::RenderFixture {};

TEST_F(ParticlesDraw, DrawsEachParticleWhereItIsInOneBatchWithoutAllocating) {
    Particles2D e("e", 3);
    auto& k = e.params();
    k.lifetime = 100;
    k.explosiveness = 1;
    k.spread = 0;
    k.gravity = {0, 0};
    k.velocity_min = k.velocity_max = 0;
    k.shape = Particles2D::Shape::RECT;
    k.emission_extents = {60, 0};
    k.color = Color::rgb8(250, 40, 40);
    e.set_builtin(BuiltinTexture::DOT);
    e.set_particle_size({10, 10});
    e.advance(DT);
    painter->set_transform(Transform2D::translation({100, 60}));
    painter->set_modulate(Color::white());
    e._draw(*painter);
    Image img = renderer.read_pixels();
    for (const auto& p : e.particles()) {
        ASSERT_TRUE(p.alive);
        int x = int(std::lround(100 + p.position.x)), y = 60;
        EXPECT_TRUE(eng::test::near_rgb(img, x, y, {250, 40, 40, 255}, 4)) << x;
    }
    EXPECT_TRUE(eng::test::near_rgb(img, 100, 20, {0, 0, 0, 255}, 0));

    // Steady state: stepping and drawing a running emitter allocates nothing.
    Particles2D run("run", 40);
    run.params().lifetime = 0.5f;
    run.params().velocity_max = 80;
    run.params().spread = 180;
    run.params().color_ramp.points = {{0.0f, Color::white()}, {1.0f, Color(1, 1, 1, 0)}};
    run.params().scale_curve.points = {{0.0f, 0.5f}, {1.0f, 1.5f}};
    for (int i = 0; i < 60; ++i) {
        run.advance(DT);
        run._draw(*painter);
    }
    g_allocs = 0;
    g_count_allocs = true;
    {
        // The counter itself works (called through a pointer the compiler cannot drop).
        void* (*volatile alloc)(std::size_t) = &::operator new;
        ::operator delete(alloc(8));
    }
    EXPECT_EQ(g_allocs.load(), 1);
    g_allocs = 0;
    for (int i = 0; i < 120; ++i) {
        run.advance(DT);
        run._draw(*painter);
    }
    g_count_allocs = false;
    EXPECT_EQ(g_allocs.load(), 0);
    EXPECT_GT(run.alive_count(), 20);
}

TEST_F(ParticlesDraw, ABigParticleDriftingByFractionsRedrawsOncePerPixel) {
    // A cloud-sized particle drifting a tenth of a pixel a frame, drawn in kept frames.
    Particles2D e("cloud", 1);
    auto& k = e.params();
    k.lifetime = 100;
    k.explosiveness = 1;
    k.spread = 0;
    k.gravity = {0, 0};
    k.velocity_min = k.velocity_max = 6;
    k.color = Color::white();
    e.set_builtin(BuiltinTexture::DOT);
    e.set_particle_size({160.3f, 110.6f});
    int redraws = 0;
    for (int i = 0; i < 60; ++i) {
        e.advance(DT);
        renderer.begin_frame(Color::black(), false);
        painter->begin_kept_frame();
        painter->set_transform(Transform2D::translation({20.25f, 5}));
        painter->set_modulate(Color::white());
        e._draw(*painter);
        const DrawList::Outcome out = painter->end_kept_frame(Color::black());
        if (i > 0 && (out.full || out.rects > 0)) ++redraws;
    }
    // Six pixels of drift: six redraws, not one more each time an edge rounds the other way.
    EXPECT_GE(redraws, 5);
    EXPECT_LE(redraws, 7);
}

}  // namespace

TEST(Particles, EveryParticleStaysInsideTheEmittersReach) {
    struct ReachCase {
        const char* name;
        Vec2 direction;
        float spread, vmin, vmax, damping;
        Vec2 gravity;
        Particles2D::Shape shape;
        float sway;
    };
    const ReachCase cases[] = {
        {"falling leaves", {0, 1}, 25, 6, 14, 0, {0, 8}, Particles2D::Shape::RECT, 10},
        {"a fountain against gravity", {0, -1}, 15, 60, 90, 0, {0, 98}, Particles2D::Shape::POINT, 0},
        {"sideways across a quarter turn", {1, 0.2f}, 60, 10, 40, 0, {-5, 0}, Particles2D::Shape::CIRCLE, 0},
        {"every way, damped", {1, 0}, 180, 20, 80, 30, {0, 20}, Particles2D::Shape::CIRCLE, 4},
        {"backwards speeds", {1, 0}, 10, -30, 30, 0, {0, 0}, Particles2D::Shape::POINT, 0},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        Particles2D e("e", 24);
        auto& k = e.params();
        k.lifetime = 3;
        k.lifetime_randomness = 0.3f;
        k.direction = c.direction;
        k.spread = c.spread;
        k.velocity_min = c.vmin;
        k.velocity_max = c.vmax;
        k.damping_min = 0;
        k.damping_max = c.damping;
        k.gravity = c.gravity;
        k.shape = c.shape;
        k.emission_radius = 12;
        k.emission_extents = {30, 8};
        k.sway_amplitude = c.sway;
        k.sway_frequency = 0.5f;
        k.scale_min = 0.5f;
        k.scale_max = 1.2f;
        e.set_particle_size({10, 6});
        const std::optional<Rect2> reach = e.reach();
        ASSERT_TRUE(reach.has_value());
        const Rect2 r = *reach;
        const float half = Vec2{10, 6}.length() * 0.5f * 1.2f;
        float far_x = 0, far_y = 0;
        for (int i = 0; i < 900; ++i) {
            e.advance(DT);
            for (const auto& p : e.particles()) {
                if (!p.alive) continue;
                // The picture's corners wherever the sway takes it.
                const Vec2 lo = p.position - Vec2{c.sway + half, half}, hi = p.position + Vec2{c.sway + half, half};
                ASSERT_TRUE(r.has_point(lo) && r.has_point(hi)) << "particle at " << p.position.x << "," << p.position.y;
                far_x = std::max(far_x, std::abs(p.position.x));
                far_y = std::max(far_y, std::abs(p.position.y));
            }
        }
        // Not a box of everything: the particles come within reach of its sides.
        EXPECT_LT(r.size.x, (far_x + c.sway + half) * 2 * 3 + 40);
        EXPECT_LT(r.size.y, (far_y + half) * 2 * 3 + 40);
    }
    Particles2D world("world", 4);
    world.params().local_coords = false;
    EXPECT_FALSE(world.reach().has_value());
}
