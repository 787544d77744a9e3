#pragma once
// A small island corner lit by the clock, to look at the day-night tint, the lamps, falling
// leaves and clouds at any hour: sand and grass, two trees shedding leaves, a cafe with its
// lamp, a lamp post, two night lights (one switched off by hand), a moon jellyfish in the sea,
// a few buns and the cloud layer. Header-only so the game tests draw the very scene the
// day_night_scene tool renders.

#include <string>
#include <vector>

#include "engine/render/painter.h"
#include "engine/scene/canvas_item.h"
#include "engine/scene/scene_tree.h"
#include "game/island/boba_shop_lantern.h"
#include "game/island/clouds.h"
#include "game/island/day_night_cycle.h"
#include "game/island/falling_leaves.h"
#include "game/island/lantern.h"
#include "game/island/light_color_cycle.h"
#include "game/island/moon_jellyfish_glow.h"
#include "game/island/night_light_lantern.h"

namespace day_night_scene {

constexpr int WIDTH = 1280, HEIGHT = 720;
constexpr eng::Color SEA = eng::Color::rgb8(112, 192, 226);

// An emoji standing on its base point (the node's position), `px` tall.
class Prop : public eng::Node2D {
public:
    Prop(std::string name, std::string emoji, int px, eng::Vec2 at) : eng::Node2D(std::move(name)), emoji_(std::move(emoji)), px_(px) {
        set_position(at);
    }
    void _draw(eng::Painter& p) override {
        eng::TextStyle st;
        st.size = px_;
        eng::Vec2 m = p.fonts().measure(emoji_, st);
        // A soft shadow under everything that stands.
        p.ellipse({0, -2}, {m.x * 0.36f, m.x * 0.09f}, eng::Color(0.1f, 0.2f, 0.1f, 0.22f));
        p.text(emoji_, {-m.x * 0.5f, -m.y * 0.92f}, st);
    }

private:
    std::string emoji_;
    int px_;
};

// Sand, grass and a path, drawn as the ground of the scene.
class Ground : public eng::Node2D {
public:
    Ground() : eng::Node2D("Ground") {}
    void _draw(eng::Painter& p) override {
        p.ellipse({0, 40}, {700, 330}, eng::Color::rgb8(196, 234, 246));
        p.ellipse({0, 30}, {650, 300}, eng::Color::rgb8(244, 222, 168));
        p.ellipse({0, 10}, {590, 262}, eng::Color::rgb8(126, 194, 108));
        p.ellipse({-160, -40}, {360, 150}, eng::Color::rgb8(140, 206, 118));
        p.ellipse({250, 90}, {210, 90}, eng::Color::rgb8(136, 202, 114));
        // A stone path from the cafe down to the beach.
        for (int i = 0; i < 7; ++i)
            p.ellipse({-150.0f + 38.0f * float(i), 40.0f + 30.0f * float(i)}, {18, 10}, eng::Color::rgb8(214, 204, 184));
    }
};

// A wooden post with a paper lantern on top; its lamp hangs in the lantern.
class LampPost : public eng::Node2D {
public:
    explicit LampPost(eng::Vec2 at) : eng::Node2D("LampPost") { set_position(at); }
    void _draw(eng::Painter& p) override {
        p.ellipse({0, -2}, {16, 5}, eng::Color(0.1f, 0.2f, 0.1f, 0.25f));
        p.rounded_rect({-4, -96, 8, 96}, 3, eng::Color::rgb8(122, 86, 60));
        p.rounded_rect({-14, -100, 28, 6}, 3, eng::Color::rgb8(102, 70, 48));
        eng::TextStyle st;
        st.size = 34;
        eng::Vec2 m = p.fonts().measure("🏮", st);
        p.text("🏮", {-m.x * 0.5f, -100 - m.y * 0.9f}, st);
    }
};

struct Scene {
    DayNightCycle* tint = nullptr;
    std::vector<Lantern*> lamps;
    NightLightLantern* night_light_on = nullptr;
    NightLightLantern* night_light_off = nullptr;
    std::vector<FallingLeaves*> leaves;
    Clouds* clouds = nullptr;
    eng::Node2D* world = nullptr;
};

// Builds the scene under the tree's root; the clock service (Time) must exist for the tint
// and lamps to follow it.
inline Scene build(eng::SceneTree& tree) {
    Scene s;
    tree.set_base_size({float(WIDTH), float(HEIGHT)});
    tree.set_clear_color(SEA);
    s.tint = tree.root()->add<DayNightCycle>();
    auto* world = tree.root()->add<eng::Node2D>("World");
    world->set_position({WIDTH * 0.5f, HEIGHT * 0.5f + 20});
    s.world = world;
    world->add<Ground>();

    // The moon jellyfish bobs in the sea, bottom right.
    world->add<Prop>("MoonJellyfish", "🪼", 46, eng::Vec2{560, 300});
    auto* glow = world->add<MoonJellyfishGlow>();
    glow->set_position({560, 280});

    auto* objects = world->add<eng::Node2D>("Objects");
    objects->set_y_sort_enabled(true);
    auto prop = [&](const char* name, const char* emoji, int px, eng::Vec2 at) {
        return objects->add<Prop>(name, emoji, px, at);
    };
    // Trees shedding leaves.
    auto* oak = prop("Oak", "🌳", 150, {-420, -40});
    auto* oak_leaves = oak->add<FallingLeaves>(eng::Vec2{55, 25}, "🍂");
    oak_leaves->set_position({0, -95});
    s.leaves.push_back(oak_leaves);
    auto* blossom = prop("Blossom", "🌸", 70, {380, -120});
    auto* petals = blossom->add<FallingLeaves>(eng::Vec2{30, 12}, "🌸");
    petals->set_position({0, -40});
    petals->set_particle_size({12, 12});
    s.leaves.push_back(petals);
    prop("Pine", "🌲", 120, {470, -60});

    // The cafe, with its lamp glowing from the door.
    prop("Cafe", "🏡", 140, {-150, -70});
    auto* cafe_lamp = objects->add<BobaShopLantern>();
    cafe_lamp->set_position({-150, -80});
    cafe_lamp->set_radius(150);
    s.lamps.push_back(cafe_lamp);

    // A lamp post by the path.
    objects->add<LampPost>(eng::Vec2{60, 40});
    auto* post_lamp = objects->add<Lantern>();
    post_lamp->set_position({60, -80});
    post_lamp->set_radius(140);
    s.lamps.push_back(post_lamp);

    // Two night lights: one on, one that the player switched off.
    prop("NightLightOn", "🕯️", 34, {250, 60});
    s.night_light_on = objects->add<NightLightLantern>();
    s.night_light_on->set_position({250, 40});
    s.night_light_on->set_radius(80);
    s.night_light_on->set_color(eng::Color(1.0f, 0.55f, 0.2f));
    prop("NightLightOff", "🕯️", 34, {-330, 130});
    s.night_light_off = objects->add<NightLightLantern>();
    s.night_light_off->set_position({-330, 110});
    s.night_light_off->set_radius(80);
    s.night_light_off->switch_by_hand(false);
    s.lamps.push_back(s.night_light_on);
    s.lamps.push_back(s.night_light_off);

    // A few buns about.
    prop("BunA", "🐇", 56, {-40, 110});
    prop("BunB", "🐰", 48, {150, 150});
    prop("BunC", "🐰", 44, {-260, 60});
    prop("Flowers", "🌷", 34, {320, 170});
    prop("Flowers2", "🌼", 30, {-90, 190});
    prop("Mushroom", "🍄", 30, {-480, 80});

    // Clouds drift along the top by day. The half turn of a refresh spins the layer about its
    // origin and lifts it 2000 units, so the emitter sits 1000 units above the origin: either
    // way round its clouds pass through the same strip of sky.
    s.clouds = tree.root()->add<Clouds>();
    s.clouds->set_position({WIDTH * 0.5f, 1000 + 110});
    s.clouds->add_emitter({-WIDTH * 0.5f - 260, -1000});
    return s;
}

}  // namespace day_night_scene
