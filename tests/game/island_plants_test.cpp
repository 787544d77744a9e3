// Plants on the island: the giant carrot's carrots (at most one per spot, grown again only
// after a long absence, lost without a credit when it is dragged), the grow animation, falling
// leaves following their setting, the see-through look in arrange mode, and swaying.
#include <gtest/gtest.h>

#include "game/island/carrot_collectable.h"
#include "game/island/falling_leaves.h"
#include "game/island/giant_carrot.h"
#include "game/island/plant.h"
#include "game/island/prop_sprite.h"
#include "game/island/sway_pivot.h"
#include "game/state/settings.h"
#include "game/state/wallet.h"
#include "island_fixture.h"

using island_test::IslandGame;

namespace {

struct PlantGame : IslandGame {
    std::shared_ptr<Item_Resource> record(int id) {
        auto r = g().get_item_resource(id);
        EXPECT_TRUE(r) << id;
        return r;
    }
    template <class T = Plant>
    T* plant(int id, eng::Vec2 at) {
        return place<T>(record(id), at);
    }
    void away_and_back(double seconds) {
        tree().notify_all(eng::NOTIFICATION_WM_FOCUS_OUT);
        game->clock().advance(seconds);
        tree().notify_all(eng::NOTIFICATION_WM_FOCUS_IN);
    }
    void bare(GiantCarrot* gc) {
        for (int i = 0; i < gc->spot_count(); ++i)
            if (Carrot_Collectable* c = gc->carrot_at(i)) gc->_on_collect_carrot(c);
        game->frame();
    }
};

constexpr int GIANT_CARROT = 100, MAPLE = 21, OAK = 29, PINE = 23, TULIPS = 26, BOULDER = 108;

}  // namespace

TEST(IslandPlants, AGiantCarrotWithTwoOfThreeSpotsFilledGrowsAtMostOneMore) {
    PlantGame t;
    auto* gc = t.plant<GiantCarrot>(GIANT_CARROT, {-200, 200});
    ASSERT_TRUE(gc);
    ASSERT_EQ(gc->spot_count(), 3);
    t.bare(gc);
    Carrot_Collectable* first = gc->spawn_carrot(0);
    Carrot_Collectable* second = gc->spawn_carrot(1);
    ASSERT_EQ(gc->carrot_count(), 2);

    // A short absence grows nothing.
    t.away_and_back(60);
    EXPECT_EQ(gc->carrot_count(), 2);
    // Every chance taken (the return's and each spot's): only the empty spot grows one.
    for (int i = 0; i < 4; ++i) t.game->draws().push_int(0);
    t.away_and_back(91);
    EXPECT_EQ(gc->carrot_count(), 3);
    EXPECT_EQ(gc->carrot_at(0), first);
    EXPECT_EQ(gc->carrot_at(1), second);
    for (int i = 0; i < gc->spot_count(); ++i) {
        auto* spot = gc->carrot_spots()->child(i);
        EXPECT_EQ(spot->child_count(), 1) << "spot " << i;
    }
    // However often the player comes back, a spot holds one carrot at most.
    for (int round = 0; round < 20; ++round) t.away_and_back(120);
    EXPECT_EQ(gc->carrot_count(), 3);
    for (int i = 0; i < gc->spot_count(); ++i) EXPECT_EQ(gc->carrot_spots()->child(i)->child_count(), 1);
}

TEST(IslandPlants, AGiantCarrotsCarrotsCollectAndVanishWhenItIsDragged) {
    PlantGame t;
    auto* gc = t.plant<GiantCarrot>(GIANT_CARROT, {200, 250});
    t.bare(gc);
    Carrot_Collectable* c = gc->spawn_carrot(2);
    gc->spawn_carrot(0);
    const int carrots = t.g().wallet->carrots();
    // A tap on the carrot on its leaves collects it; after its pop the spot is empty again.
    t.camera().set_position(c->global_position());
    t.game->frame();
    eng::Vec2 at = c->global_position() + eng::Vec2{0, -12};
    t.press(at);
    t.release(at);
    EXPECT_EQ(t.g().wallet->carrots(), carrots + 1);
    t.seconds(Carrot_Collectable::POP_SECONDS + 0.1);
    EXPECT_EQ(gc->carrot_at(2), nullptr);
    EXPECT_EQ(gc->carrot_count(), 1);

    // Dragged off the island: its carrots are gone, and nothing is credited for them.
    eng::Handle<Carrot_Collectable> left(gc->carrot_at(0));
    gc->is_being_dragged = true;
    t.island()._on_drag_item_start(gc, t.screen_of(gc->global_position()));
    t.game->frame();
    EXPECT_FALSE(left.get());
    EXPECT_EQ(gc->carrot_count(), 0);
    gc->spawn_carrots();  // nothing grows while it is dragged
    EXPECT_EQ(gc->carrot_count(), 0);
    EXPECT_EQ(t.g().wallet->carrots(), carrots + 1);
}

TEST(IslandPlants, GrowAnimationLeavesAndSway) {
    PlantGame t;
    // A boulder is put down at full size; a maple bounces up from nothing.
    auto* boulder = t.plant(BOULDER, {-500, -100});
    EXPECT_FALSE(boulder->grow_animation);
    boulder->animate_plant_grow();
    EXPECT_EQ(boulder->sprite->scale(), (eng::Vec2{1, 1}));
    auto* maple = t.plant(MAPLE, {500, -100});
    ASSERT_TRUE(maple->grow_animation);
    auto grow = maple->animate_plant_grow();
    EXPECT_EQ(maple->sprite->scale(), (eng::Vec2{1, 0}));
    t.seconds(0.15);
    EXPECT_GT(maple->sprite->scale().y, 0.9f);
    ASSERT_TRUE(t.game->run_task(grow));
    EXPECT_EQ(maple->sprite->scale(), (eng::Vec2{1, 1}));

    // Falling leaves follow the setting, on every plant at once.
    auto* oak = t.plant(OAK, {0, -300});
    auto* pine = t.plant(PINE, {-250, 350});
    ASSERT_TRUE(maple->leaves());
    ASSERT_TRUE(oak->leaves());
    EXPECT_FALSE(pine->leaves());
    EXPECT_TRUE(maple->leaves()->is_enabled());
    t.g().settings()->set_falling_leaves(false);
    EXPECT_FALSE(maple->leaves()->is_enabled());
    EXPECT_FALSE(oak->leaves()->is_enabled());
    t.g().settings()->set_falling_leaves(true);
    EXPECT_TRUE(oak->leaves()->is_enabled());

    // Tulips lean in the wind about their feet; a pine stands still.
    auto* tulips = t.plant(TULIPS, {300, 400});
    EXPECT_TRUE(tulips->sway());
    float lowest = 1, highest = -1;
    // The crown moves in whole units: the plant is drawn again on a few frames, not on all.
    const float height = std::min(tulips->get_sprite_size().x, tulips->get_sprite_size().y);
    int changes = 0;
    float last = tulips->sway_pivot()->skew();
    for (int i = 0; i < 240; ++i) {
        t.game->frame();
        const float skew = tulips->sway_pivot()->skew();
        lowest = std::min(lowest, skew);
        highest = std::max(highest, skew);
        EXPECT_NEAR(skew * height, std::round(skew * height), 1e-3f) << "frame " << i;
        changes += skew != last;
        last = skew;
    }
    EXPECT_GT(changes, 4);
    EXPECT_LT(changes, 120);
    EXPECT_LT(lowest, -0.01f);
    EXPECT_GT(highest, 0.01f);
    EXPECT_LE(highest, Plant::SWAY_AMOUNT + 1e-6f);
    eng::Transform2D bend = tulips->sway_pivot()->get_transform();
    EXPECT_EQ(bend.xform({0, 0}), (eng::Vec2{0, 0}));  // the feet stay
    EXPECT_EQ(pine->sway_pivot()->skew(), 0.0f);
}

TEST(IslandPlants, InArrangeModeAPlantWithAnItemBehindItIsSeeThrough) {
    PlantGame t;
    auto* maple = t.plant(MAPLE, {0, 0});
    Item* item = t.place_item(maple->global_position() + eng::Vec2{20, -60}, 1);
    ASSERT_TRUE(item);
    t.g().set_dragging_mode(true);
    t.game->frame();
    EXPECT_FLOAT_EQ(maple->sprite->modulate().a, Plant::BEHIND_ALPHA);
    t.island().remove_item_from_island(item);
    item->queue_free();
    t.game->frames(2);
    EXPECT_FLOAT_EQ(maple->sprite->modulate().a, 1.0f);
    // Back behind it, then out of arrange mode: opaque again.
    Item* again = t.place_item(maple->global_position() + eng::Vec2{20, -60}, 1);
    t.game->frame();
    EXPECT_FLOAT_EQ(maple->sprite->modulate().a, Plant::BEHIND_ALPHA);
    t.g().set_dragging_mode(false);
    t.game->frame();
    EXPECT_EQ(maple->sprite->modulate(), eng::Color::white());
    (void)again;
}

TEST(IslandPlants, APlantMovedInArrangeModeGrowsInWhereItIsDropped) {
    PlantGame t;
    auto* maple = t.plant(MAPLE, {-100, 300});
    const eng::Vec2 start = maple->global_position();
    t.g().set_dragging_mode(true);
    t.press(start + eng::Vec2{0, -60});
    t.seconds(Prop::DRAG_TIME + 0.1);
    ASSERT_TRUE(maple->is_being_dragged);
    const eng::Vec2 to = start + eng::Vec2{288, 96};
    t.send(eng::InputType::MOUSE_MOTION, to + eng::Vec2{0, -60});
    t.seconds(0.1);
    t.release(to + eng::Vec2{0, -60});
    t.game->frame();
    ASSERT_EQ(maple->parent(), t.island().plants_node);
    EXPECT_LT(maple->sprite->scale().y, 0.5f);  // growing up from the ground
    t.seconds(0.4);
    EXPECT_EQ(maple->sprite->scale(), (eng::Vec2{1, 1}));
}
