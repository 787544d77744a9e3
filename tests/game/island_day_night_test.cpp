// The day-night tint and the lamps over the hours, the daytime-only setting, lamps switched
// by hand, the lamp colour cycles, and the island corner drawn by day and at night.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/clock.h"
#include "engine/platform/rng.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/scene/scene_tree.h"
#include "game/island/boba_shop_lantern.h"
#include "game/island/day_night_cycle.h"
#include "game/island/lantern.h"
#include "game/island/light_color_cycle.h"
#include "game/island/night_light_lantern.h"
#include "game/state/globals.h"
#include "support/globals_only.h"
#include "game/state/time.h"
#include "tools/day_night_scene.h"

namespace {

using eng::Color;

// The colours and energies as the design gives them, written out again here.
constexpr Color DAY{1, 1, 1}, SUNSET{0.99f, 0.85f, 0.75f}, NIGHT{0.39f, 0.51f, 0.64f}, SUNRISE{0.47f, 0.56f, 0.55f};

Color blend(Color a, Color b, double f) {
    return {float(a.r + (b.r - a.r) * f), float(a.g + (b.g - a.g) * f), float(a.b + (b.b - a.b) * f), 1};
}

::testing::AssertionResult near_color(Color got, Color want) {
    const float eps = 1e-4f;
    if (std::fabs(got.r - want.r) < eps && std::fabs(got.g - want.g) < eps && std::fabs(got.b - want.b) < eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r
                                         << ", " << want.g << ", " << want.b << ")";
}

struct DayNightFixture : ::testing::Test, test_support::GlobalsOnly {
    Time* time = nullptr;
    std::shared_ptr<Settings> settings = std::make_shared<Settings>();

    void SetUp() override {
        globals->set_settings(settings);
        globals->set_load_stage(Globals::SETTINGS);
        time = tree->root()->add<Time>(clock);
    }
    void at(int h, int m) {
        clock.set_local(2026, 5, 1, h, m);
        frame();
    }
};

TEST_F(DayNightFixture, TintByStateAndBlendFractionOverTheHours) {
    auto* tint = tree->root()->add<DayNightCycle>();
    struct Case {
        int h, m;
        Color want;
    };
    const Case cases[] = {
        {0, 0, NIGHT},
        {3, 59, NIGHT},
        {4, 0, blend(NIGHT, SUNRISE, 1.0 / 60)},
        {4, 30, blend(NIGHT, SUNRISE, 31.0 / 60)},
        {4, 59, SUNRISE},
        {5, 0, SUNRISE},
        {6, 0, blend(SUNRISE, DAY, 0.5)},
        {6, 59, blend(SUNRISE, DAY, 119.0 / 120)},
        {7, 0, DAY},
        {12, 0, DAY},
        {15, 59, DAY},
        {16, 0, blend(DAY, SUNSET, 1.0 / 60)},
        {16, 30, blend(DAY, SUNSET, 31.0 / 60)},
        {16, 59, SUNSET},
        {17, 0, SUNSET},
        {18, 0, blend(SUNSET, NIGHT, 0.5)},
        {18, 30, blend(SUNSET, NIGHT, 0.75)},
        {18, 59, blend(SUNSET, NIGHT, 119.0 / 120)},
        {19, 0, NIGHT},
        {23, 0, NIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + ":" + std::to_string(c.m));
        at(c.h, c.m);
        EXPECT_TRUE(near_color(tint->color(), c.want));
        EXPECT_TRUE(near_color(tree->canvas_tint(nullptr), c.want));
    }
    // At 04:30 the sunrise colour is still darker than day.
    at(4, 30);
    EXPECT_LT(tint->color().r, 0.5f);
}

TEST_F(DayNightFixture, LampsThroughADayAndANight) {
    auto* lamp = tree->root()->add<Lantern>();
    auto* shop = tree->root()->add<BobaShopLantern>();
    auto* night_light = tree->root()->add<NightLightLantern>();
    auto* switched_off = tree->root()->add<NightLightLantern>();
    struct Case {
        int h, m;
        bool lit;
        float energy;  // the automatic lamp's
    };
    // In order through the day, so "unchanged" carries over from the case before.
    const Case cases[] = {
        {15, 0, false, 0.0f},
        {16, 30, false, 0.0f},
        {17, 0, true, 0.5f},
        {18, 0, true, 0.7f},
        {18, 59, true, 0.5f + 0.4f * 119 / 120},
        {19, 0, true, 0.9f},
        {23, 0, true, 0.9f},
        {4, 0, true, 0.9f},
        {4, 59, true, 0.9f},
        {5, 0, true, 0.9f},
        {6, 0, true, 0.45f},
        {6, 59, true, 0.9f / 120},
        {7, 0, false, 0.9f / 120},  // put out, its energy left as it was
        {12, 0, false, 0.9f / 120},
        {16, 0, false, 0.0f},
    };
    bool first_night = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + ":" + std::to_string(c.m));
        if (c.h == 17 && first_night) {
            // The player switches one night light off before dusk; it stays so.
            at(c.h, c.m);
            switched_off->switch_by_hand(false);
            first_night = false;
        }
        at(c.h, c.m);
        EXPECT_EQ(lamp->is_enabled(), c.lit);
        EXPECT_EQ(lamp->is_visible(), c.lit);
        EXPECT_EQ(lamp->is_lighting(), c.lit && c.energy > 0);
        EXPECT_NEAR(lamp->energy(), c.energy, 1e-5);
        EXPECT_EQ(night_light->is_switched_on(), c.lit);
        EXPECT_EQ(shop->is_enabled(), c.lit);
        if (c.lit && c.h >= 19) {
            EXPECT_FLOAT_EQ(night_light->energy(), 0.8f);
            EXPECT_FLOAT_EQ(shop->energy(), 0.8f);
        }
        if (c.h >= 17 || c.h < 7) {
            EXPECT_FALSE(switched_off->is_switched_on());
            EXPECT_FALSE(switched_off->is_lighting());
        }
    }
    // Switched on again by hand at night: lit at 0.8, and after a day lit again the next night.
    at(21, 0);
    switched_off->switch_by_hand(true);
    frame();
    EXPECT_TRUE(switched_off->is_lighting());
    EXPECT_FLOAT_EQ(switched_off->energy(), 0.8f);
    at(12, 0);
    EXPECT_FALSE(switched_off->is_switched_on());
    at(20, 0);
    EXPECT_TRUE(switched_off->is_switched_on());
}

TEST_F(DayNightFixture, DaytimeOnlyHidesTheTintAndPutsTheLampsOut) {
    auto* tint = tree->root()->add<DayNightCycle>();
    auto* lamp = tree->root()->add<Lantern>();
    at(20, 0);
    ASSERT_TRUE(near_color(tree->canvas_tint(nullptr), NIGHT));
    ASSERT_TRUE(lamp->is_lighting());
    settings->set_daytime_only(true);
    frame();
    EXPECT_FALSE(tint->is_visible());
    EXPECT_EQ(tree->canvas_tint(nullptr), Color::white());
    EXPECT_FALSE(lamp->is_lighting());
    EXPECT_FALSE(tree->world_lit());
    // Still at night, the next frames change nothing.
    at(23, 0);
    EXPECT_FALSE(tint->is_visible());
    EXPECT_FALSE(lamp->is_lighting());
    settings->set_daytime_only(false);
    frame();
    EXPECT_TRUE(tint->is_visible());
    EXPECT_TRUE(near_color(tree->canvas_tint(nullptr), NIGHT));
    EXPECT_TRUE(lamp->is_lighting());
}

TEST_F(DayNightFixture, ATintMadeUnderDaytimeOnlyStartsHidden) {
    settings->set_daytime_only(true);
    auto* tint = tree->root()->add<DayNightCycle>();
    // A tint colour left from the scene must not darken a daytime-only island.
    tint->set_color(NIGHT);
    at(22, 0);
    EXPECT_FALSE(tint->is_visible());
    EXPECT_EQ(tree->canvas_tint(nullptr), Color::white());
}

TEST(LightColorCycle, PhasesLastStepsPlusOneFramesAndWrapAround) {
    struct Case {
        LightColorCycle cycle;
        int frames_per_phase, phases;
    };
    Case cases[] = {{LightColorCycle::night_light(), 31, 5}, {LightColorCycle::moon_jellyfish(), 61, 6}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.phases);
        const auto colors = c.cycle.colors();
        EXPECT_EQ(c.cycle.next(), colors[0]);
        // Half way through the first phase.
        for (int i = 1; i < c.frames_per_phase / 2; ++i) c.cycle.next();
        EXPECT_TRUE(near_color(c.cycle.next(), eng::lerp(colors[0], colors[1], 0.5f)));
        for (int i = c.frames_per_phase / 2 + 1; i < c.frames_per_phase; ++i) c.cycle.next();
        EXPECT_EQ(c.cycle.phase(), 1);
        EXPECT_EQ(c.cycle.next(), colors[1]);
        // The last phase blends back to the first colour, then it starts again.
        for (int i = c.frames_per_phase + 1; i < c.frames_per_phase * c.phases; ++i) c.cycle.next();
        EXPECT_EQ(c.cycle.phase(), 0);
        EXPECT_EQ(c.cycle.next(), colors[0]);
    }
    auto cycle = LightColorCycle::night_light();
    EXPECT_EQ(cycle.colors()[1], Color::html("#ffa250"));
    for (int i = 0; i < 40; ++i) cycle.next();
    cycle.reset();
    EXPECT_EQ(cycle.next(), Color::white());
}

// The island corner drawn headless: daylight untouched, lamp light at night.
struct DayNightDrawing : DayNightFixture {
    eng::Renderer renderer;
    eng::Fonts fonts;
    std::unique_ptr<eng::Painter> painter;
    day_night_scene::Scene scene;

    void SetUp() override {
        DayNightFixture::SetUp();
        eng::RendererOptions opt;
        opt.headless = true;
        opt.width = day_night_scene::WIDTH;
        opt.height = day_night_scene::HEIGHT;
        std::string err;
        ASSERT_TRUE(renderer.init(opt, &err)) << err;
        ASSERT_TRUE(fonts.init(&renderer, &err)) << err;
        painter = std::make_unique<eng::Painter>(renderer, fonts);
        tree->set_window_size({float(opt.width), float(opt.height)});
        scene = day_night_scene::build(*tree);
        scene.clouds->refresh(false, rng);  // out of the way of the pixels looked at
    }
    void TearDown() override {
        tree.reset();
        painter.reset();
        fonts.shutdown();
        renderer.shutdown();
    }
    eng::Image draw_at(int h, int m) {
        clock.set_local(2026, 5, 1, h, m);
        eng::Image img;
        tree->set_before_present([&] { img = renderer.read_pixels(); });
        tree->iterate(1.0 / 60, painter.get());
        tree->iterate(1.0 / 60, painter.get());
        return img;
    }
};

struct Px {
    int r, g, b;
};
Px px(const eng::Image& img, int x, int y) {
    std::uint32_t p = img.data()[std::size_t(y) * img.width() + x];
    return {int(p & 0xff), int((p >> 8) & 0xff), int((p >> 16) & 0xff)};
}

TEST_F(DayNightDrawing, DaylightIsUntouchedAndLampsLightTheNight) {
    // Two spots of the same grass: beside the lamp post, and far from every lamp.
    const int lit_x = 760, lit_y = 300, far_x = 340, far_y = 340;
    const Px grass{140, 206, 118};
    eng::Image noon = draw_at(12, 0);
    EXPECT_FALSE(tree->light_pass_ran());
    for (auto [x, y] : {std::pair{lit_x, lit_y}, std::pair{far_x, far_y}}) {
        Px p = px(noon, x, y);
        EXPECT_NEAR(p.r, grass.r, 1);
        EXPECT_NEAR(p.g, grass.g, 1);
        EXPECT_NEAR(p.b, grass.b, 1);
    }
    eng::Image night = draw_at(23, 0);
    EXPECT_TRUE(tree->light_pass_ran());
    // Cafe, lamp post, the night light left on and the jellyfish; not the one switched off.
    EXPECT_EQ(tree->lights_drawn(), 4);
    Px far = px(night, far_x, far_y), lit = px(night, lit_x, lit_y);
    EXPECT_NEAR(far.r, grass.r * NIGHT.r, 2);
    EXPECT_NEAR(far.g, grass.g * NIGHT.g, 2);
    EXPECT_NEAR(far.b, grass.b * NIGHT.b, 2);
    // Warm light: red gains most, blue least, and nothing brighter than by day.
    EXPECT_GT(lit.r - far.r, 40);
    EXPECT_GT(lit.r - far.r, lit.g - far.g);
    EXPECT_LE(lit.b - far.b, 8);
    EXPECT_LE(lit.r, grass.r + 1);
    // The night light switched off by hand leaves its spot in the plain night colour.
    const int off_x = 640 - 330, off_y = 380 + 110 - 40;
    Px off = px(night, off_x, off_y);
    Px by_day = px(noon, off_x, off_y);
    EXPECT_NEAR(off.r, by_day.r * NIGHT.r, 2);
}

}  // namespace
