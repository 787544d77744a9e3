// The island's particle effects: falling leaves under their setting, the cloud layer's
// refresh with scripted draws, sparkles with their firefly chance, and pops that go away.
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/clock.h"
#include "engine/platform/rng.h"
#include "engine/scene/scene_tree.h"
#include "game/buns/sparkles.h"
#include "game/island/cloud_emitter.h"
#include "game/island/clouds.h"
#include "game/island/falling_leaves.h"
#include "game/island/pop_burst.h"
#include "game/state/globals.h"
#include "support/globals_only.h"

namespace {

struct EffectsFixture : ::testing::Test, test_support::GlobalsOnly {
    std::shared_ptr<Settings> settings = std::make_shared<Settings>();

    void SetUp() override { globals->set_settings(settings); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree->iterate(1.0 / 60);
    }
};

TEST_F(EffectsFixture, FallingLeavesFollowTheirSettingOnceSettingsAreThere) {
    settings->set_falling_leaves(false);
    auto* plant = tree->root()->add<eng::Node2D>("Plant");
    auto* leaves = plant->add<FallingLeaves>();
    EXPECT_EQ(plant->find_child(FallingLeaves::NODE_NAME), leaves);
    // Before the settings stage the leaves fall as by default.
    frames(2);
    EXPECT_TRUE(leaves->is_enabled());
    globals->set_load_stage(Globals::SETTINGS);
    frames(2);
    EXPECT_FALSE(leaves->is_enabled());
    EXPECT_FALSE(leaves->is_visible());
    settings->set_falling_leaves(true);
    EXPECT_TRUE(leaves->is_enabled());
    frames(120);
    EXPECT_GT(leaves->alive_count(), 0);
    // Off again: stopped and hidden at once; the leaves in the air finish their fall.
    settings->set_falling_leaves(false);
    EXPECT_FALSE(leaves->is_emitting());
    EXPECT_FALSE(leaves->is_visible_in_tree());
    frames(60 * 8);
    EXPECT_EQ(leaves->alive_count(), 0);
}

TEST_F(EffectsFixture, CloudRefreshByDayWithScriptedDraws) {
    auto* clouds = tree->root()->add<Clouds>();
    clouds->set_position({100, 50});
    CloudEmitter* a = clouds->add_emitter({0, -1000});
    CloudEmitter* b = clouds->add_emitter({300, -900});
    a->set_amount(8);
    struct Case {
        bool day;
        double s;
        int mirror_draw, turn_draw;
        eng::Vec2 scale, position;
        bool flipped;
    };
    const Case cases[] = {
        {true, 1.2, 10, 70, {-1.2f, 1.2f}, {100, 50}, false},
        {true, 1.0, 80, 20, {-1.0f, -1.0f}, {100, 50 - 2000}, true},
        // Turned again: still 2000 above the scene's place, never further.
        {true, 1.3, 20, 49, {1.3f, -1.3f}, {100, 50 - 2000}, true},
        {true, 1.1, 50, 50, {1.1f, 1.1f}, {100, 50}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        rng.push_float(c.s);
        rng.push_int(c.mirror_draw);
        rng.push_int(c.turn_draw);
        clouds->refresh(c.day, rng);
        EXPECT_TRUE(clouds->is_visible());
        EXPECT_FLOAT_EQ(clouds->scale().x, c.scale.x);
        EXPECT_FLOAT_EQ(clouds->scale().y, c.scale.y);
        EXPECT_EQ(clouds->position(), c.position);
        for (CloudEmitter* e : {a, b}) {
            EXPECT_EQ(e->flip_v(), c.flipped);
            EXPECT_EQ(e->amount(), 3);
            EXPECT_TRUE(e->is_emitting());
            // Already under way: clouds in the sky from the first frame.
            EXPECT_GT(e->alive_count(), 0);
        }
    }
    EXPECT_EQ(rng.floats_left(), 0u);
    EXPECT_EQ(rng.ints_left(), 0u);
    // At night the layer is hidden, and no draw is taken.
    clouds->refresh(false, rng);
    EXPECT_FALSE(clouds->is_visible());
    EXPECT_FALSE(a->is_emitting());
}

TEST_F(EffectsFixture, SparklesFreeThemselvesAfterABurstAndFirefliesShowOneTimeInTen) {
    auto* once = tree->root()->add<Sparkles>(true);
    eng::Handle<Sparkles> handle(once);
    frames(2);
    EXPECT_GT(once->alive_count(), 0);
    frames(120);
    EXPECT_FALSE(handle);

    auto* looping = tree->root()->add<Sparkles>(false);
    looping->set_look(0.3f, 0.4f, 0.2f);
    EXPECT_FLOAT_EQ(looping->params().scale_min, 0.32f);
    frames(300);
    EXPECT_TRUE(looping->is_emitting());

    struct Case {
        double draw;
        bool shows;
    };
    for (Case c : {Case{10.0, true}, Case{10.5, false}, Case{0.0, true}, Case{99.0, false}}) {
        SCOPED_TRACE(c.draw);
        auto* flies = new Sparkles(false);
        flies->fireflies = true;
        rng.push_float(c.draw);
        tree->root()->add_child(flies);
        EXPECT_EQ(flies->is_emitting(), c.shows);
        // Each return of the focus draws the chance again.
        rng.push_float(c.shows ? 50.0 : 5.0);
        tree->notify_all(eng::NOTIFICATION_WM_FOCUS_IN);
        EXPECT_EQ(flies->is_emitting(), !c.shows);
        eng::Node::free_now(flies);
    }
}

TEST_F(EffectsFixture, PopBurstFliesOutOnceAndIsGone) {
    auto* parent = tree->root()->add<eng::Node2D>("Carrot");
    PopBurst* pop = PopBurst::spawn(parent, {10, -20}, eng::Color::rgb8(255, 170, 60), 12);
    eng::Handle<PopBurst> handle(pop);
    EXPECT_EQ(pop->position(), eng::Vec2(10, -20));
    frames(1);
    EXPECT_EQ(pop->alive_count(), 12);
    frames(60);
    EXPECT_FALSE(handle);
    EXPECT_EQ(parent->child_count(), 0);
}

}  // namespace
