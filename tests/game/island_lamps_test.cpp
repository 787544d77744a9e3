// The island by day and by night: every placed object with a light carries its lamp kind,
// the island's tint and lamps follow the clock (dark by day, lit from sunset to sunrise),
// a night light switched off by hand stays dark, the moon jellyfish's glow walks through its
// colours, and daytime-only hides the tint and puts every lamp out.
#include <gtest/gtest.h>

#include "game/island/boba_shop_lantern.h"
#include "game/island/day_night_cycle.h"
#include "game/island/moon_jellyfish_glow.h"
#include "game/island/night_light_lantern.h"
#include "game/island/prop_lamps.h"
#include "game/state/settings.h"
#include "island_fixture.h"

using island_test::IslandGame;

namespace {

struct LampGame : IslandGame {
    Prop* object(int id, eng::Vec2 at) {
        auto r = g().get_item_resource(id);
        EXPECT_TRUE(r) << id;
        if (!r || !g().is_ocean_item(id)) return place(r, at);
        // A sea creature goes only into an ocean; this island has none, so it floats loose.
        Prop* p = island().make_object(r);
        island().interactables_node->add_child(p);
        p->set_global_position(at);
        return p;
    }
    void at(int hour, int minute = 0) {
        game->clock().set_local(2026, 5, 1, hour, minute, 0);
        game->frames(2);
    }
};

constexpr int NIGHT_LIGHT = 60, MOON_JELLYFISH = 90, PAPER_LANTERN = 78, CAFE = 40, DANGO_STALL = 50, BALL = 39;

bool lit(const Lantern* l) { return l->is_enabled() && l->is_visible() && l->energy() > 0; }

}  // namespace

TEST(IslandLamps, ObjectsWithALightCarryTheirLampKind) {
    LampGame t;
    auto* night_light = dynamic_cast<NightLightLantern*>(PropLamps::lamp_of(*t.object(NIGHT_LIGHT, {-600, 0})));
    ASSERT_TRUE(night_light);
    EXPECT_FALSE(night_light->automatic_control);
    EXPECT_FLOAT_EQ(night_light->night_energy, 0.8f);
    EXPECT_TRUE(dynamic_cast<MoonJellyfishGlow*>(PropLamps::lamp_of(*t.object(MOON_JELLYFISH, {-300, 0}))));
    auto* cafe = dynamic_cast<BobaShopLantern*>(PropLamps::lamp_of(*t.object(CAFE, {300, -300})));
    ASSERT_TRUE(cafe);
    EXPECT_FLOAT_EQ(cafe->night_energy, 0.8f);
    Lantern* stall = PropLamps::lamp_of(*t.object(DANGO_STALL, {-300, 400}));
    ASSERT_TRUE(stall);
    EXPECT_FLOAT_EQ(stall->night_energy, 0.9f);
    Lantern* paper = PropLamps::lamp_of(*t.object(PAPER_LANTERN, {0, 0}));
    ASSERT_TRUE(paper);
    EXPECT_TRUE(paper->automatic_control);
    EXPECT_FLOAT_EQ(paper->radius(), 130.0f);
    EXPECT_EQ(PropLamps::lamp_of(*t.object(BALL, {600, 300})), nullptr);
}

TEST(IslandLamps, TheIslandsTintAndLampsFollowTheClock) {
    LampGame t;
    DayNightCycle& tint = *t.island().day_night;
    Lantern* paper = PropLamps::lamp_of(*t.object(PAPER_LANTERN, {0, 0}));
    auto* off = dynamic_cast<NightLightLantern*>(PropLamps::lamp_of(*t.object(NIGHT_LIGHT, {-400, 200})));
    auto* glow = dynamic_cast<MoonJellyfishGlow*>(PropLamps::lamp_of(*t.object(MOON_JELLYFISH, {400, 200})));
    ASSERT_TRUE(paper && off && glow);
    off->switch_by_hand(false);

    struct Case {
        int hour, minute;
        bool lamps_lit;
        float paper_energy;
        eng::Color tint;
    } cases[] = {
        {12, 0, false, 0, tint.day_color},
        {16, 59, false, 0, tint.sunset_color},
        {18, 0, true, 0.7f, eng::lerp(tint.sunset_color, tint.night_color, 0.5f)},
        {23, 0, true, 0.9f, tint.night_color},
        {4, 30, true, 0.9f, eng::lerp(tint.night_color, tint.sunrise_color, 31.0f / 60)},
        {7, 0, false, 0, tint.day_color},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        t.at(c.hour, c.minute);
        EXPECT_EQ(lit(paper), c.lamps_lit);
        EXPECT_EQ(lit(glow), c.lamps_lit);
        if (c.lamps_lit) EXPECT_NEAR(paper->energy(), c.paper_energy, 1e-4);
        EXPECT_NEAR(tint.color().r, c.tint.r, 1e-4);
        EXPECT_NEAR(tint.color().g, c.tint.g, 1e-4);
        EXPECT_NEAR(tint.color().b, c.tint.b, 1e-4);
        // The player's switch holds through the night.
        EXPECT_FALSE(lit(off));
    }
    // The jellyfish's glow changes from frame to frame.
    t.at(23);
    eng::Color before = glow->color();
    t.game->frames(20);
    EXPECT_NE(glow->color(), before);

    // Daytime-only at night: no tint, no lamp; switched off again, both come back.
    t.g().settings()->set_daytime_only(true);
    t.game->frames(2);
    EXPECT_FALSE(tint.is_visible());
    EXPECT_FALSE(lit(paper));
    t.g().settings()->set_daytime_only(false);
    t.game->frames(3);
    EXPECT_TRUE(tint.is_visible());
    EXPECT_TRUE(lit(paper));
}
