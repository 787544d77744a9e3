// Hats let go over buns: worn, refused by a bun that wears none (back to the inventory with its
// notice), refused on empty ground, swapped for the hat the bun wore, kept when a full hat list
// has no room for the old one; the inventory is written at once; a worn hat follows the head
// through every drawn pose, hides with it, and comes back on at the next visit.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/buns/bun.h"
#include "game/buns/bun_sprite.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/item_lists.h"
#include "game/interactables/interaction_point.h"
#include "game/interactables/item.h"
#include "game/island/canvas_preview.h"
#include "game/island/headwear.h"
#include "game/state/inventory_resource.h"
#include "island_fixture.h"
#include "island_notices.h"

using island_test::IslandGame;
using island_test::shows;

namespace {

struct Hats : IslandGame {
    Item* seat_object = nullptr;

    Hats() { seat_object = place_item({-200, 250}, 0); }

    ItemPtr hat(int index) { return g().HeadwearResourceList.at(std::size_t(index)); }
    int owned(const ItemPtr& record) {
        for (const auto& r : g().inventory->headwear)
            if (r && r->id == record->id) return r->quantity;
        return 0;
    }
    // A bun of that id seated at a seat of the placed object.
    Bun* seat(int bun_id, int point = 0) {
        auto record = g().get_bun_resource(bun_id);
        EXPECT_TRUE(record);
        auto* bun = new Bun(record->name);
        bun->set_resource(record);
        Interaction_Point* ip = seat_object->interaction_points.at(std::size_t(point));
        ip->link_bun(bun, record->id);
        bun->spawn(ip, "sit", false);
        seconds(0.3);
        return bun;
    }
    // A hat carried from the inventory and let go over `world`.
    void drop_hat(const ItemPtr& record, eng::Vec2 world) {
        auto* h = dynamic_cast<Headwear*>(island().make_object(record));
        ASSERT_TRUE(h);
        h->is_being_dragged = true;
        g().dragging_in_progress = true;
        island().canvas_preview->add_to_canvas_preview(h, screen_of(world));
        send(eng::InputType::MOUSE_MOTION, world);
        seconds(0.05);
        g().save_requests.clear();
        release(world);
        seconds(0.5);
    }
    int inventory_writes() { return int(std::count(g().save_requests.begin(), g().save_requests.end(), "inventory")); }
};

TEST(Hats, ABunThatWearsNoneRefusesAndTheHatGoesBack) {
    Hats t;
    Bun* refuser = t.seat(29);
    ASSERT_FALSE(Headwear::can_wear(29));
    const int before = t.owned(t.hat(0));
    t.drop_hat(t.hat(0), refuser->get_bun_world_position());
    EXPECT_TRUE(shows("HAT_EQUIP_ERROR"));
    EXPECT_FALSE(refuser->has_headwear());
    EXPECT_TRUE(refuser->worn_hats().empty());
    EXPECT_EQ(t.owned(t.hat(0)), before + 1);
    EXPECT_GE(t.inventory_writes(), 1) << "written at once";
    EXPECT_FALSE(t.g().dragging_in_progress);
}

TEST(Hats, OnEmptyGroundTheHatGoesBackWithItsNotice) {
    Hats t;
    const int before = t.owned(t.hat(1));
    t.drop_hat(t.hat(1), {500, 400});
    EXPECT_TRUE(shows("HAT_DROP_ERROR_TITLE"));
    EXPECT_EQ(t.owned(t.hat(1)), before + 1);
    EXPECT_GE(t.inventory_writes(), 1);
}

TEST(Hats, AHatGoesOnAndASwapLeavesOnlyTheNewOne) {
    Hats t;
    Bun* bun = t.seat(0);
    ASSERT_TRUE(Headwear::can_wear(0));
    t.drop_hat(t.hat(0), bun->get_bun_world_position());
    EXPECT_EQ(bun->get_bun_headwear_ids(), std::vector<int>{t.hat(0)->id});
    ASSERT_EQ(bun->worn_hats().size(), 1u);
    EXPECT_TRUE(bun->worn_hats()[0]->is_worn());
    EXPECT_EQ(t.owned(t.hat(0)), 0);

    t.drop_hat(t.hat(2), bun->get_bun_world_position());
    EXPECT_EQ(bun->get_bun_headwear_ids(), std::vector<int>{t.hat(2)->id});
    ASSERT_EQ(bun->worn_hats().size(), 1u);
    EXPECT_EQ(bun->worn_hats()[0]->id, t.hat(2)->id);
    EXPECT_EQ(t.owned(t.hat(0)), 1) << "the old hat is back in the inventory";
    EXPECT_GE(t.inventory_writes(), 1);
}

TEST(Hats, ASwapWithAFullHatListIsRefusedBeforeTheOldHatComesOff) {
    Hats t;
    Bun* bun = t.seat(0);
    t.drop_hat(t.hat(0), bun->get_bun_world_position());
    ASSERT_EQ(bun->get_bun_headwear_ids(), std::vector<int>{t.hat(0)->id});
    // Every slot taken; the new hat is the last of a stack of two (one is being carried).
    auto& list = t.g().inventory->headwear;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        auto other = std::make_shared<Headwear_Resource>();
        other->type = Item_Resource::HEADWEAR;
        other->name = "Spare " + std::to_string(i);
        other->id = 9000 + int(i);
        list[i] = other;
    }
    list.back() = t.hat(1);
    list.back()->quantity = 1;
    t.drop_hat(t.hat(1), bun->get_bun_world_position());
    EXPECT_TRUE(shows("HAT_SWAP_FULL"));
    EXPECT_EQ(bun->get_bun_headwear_ids(), std::vector<int>{t.hat(0)->id}) << "the old hat stays on";
    EXPECT_EQ(bun->worn_hats().size(), 1u);
    EXPECT_EQ(t.owned(t.hat(1)), 2) << "the new hat is back on its stack";
    EXPECT_EQ(t.owned(t.hat(0)), 0);
}

TEST(Hats, AWornHatFollowsTheHeadInEveryPoseAndHidesWithIt) {
    Hats t;
    Bun* bun = t.seat(0);
    auto* hat = dynamic_cast<Headwear*>(t.island().make_object(t.hat(0)));
    bun->add_headwear(hat, false);
    for (const auto& [name, pose] : BunPoseArt::names()) {
        std::map<std::string, PoseFrames> sheets;
        sheets[name] = BunPoseArt::render(bun->resource()->art, bun->is_lop(), pose, 96);
        bun->set_spritesheet_anim_maps(std::move(sheets));
        ASSERT_TRUE(bun->play_sheet(name));
        for (int frame = 0; frame < 40; frame += 13) {
            t.game->frames(13);
            const eng::Transform2D h = bun->sprite->head_transform();
            const eng::Vec2 expected = bun->sprite->position() + h.origin;
            EXPECT_NEAR(bun->head->position().x, expected.x, 1e-3) << name;
            EXPECT_NEAR(bun->head->position().y, expected.y, 1e-3) << name;
            EXPECT_NEAR(bun->head->scale().x, h.x.length(), 1e-4) << name;
            EXPECT_TRUE(bun->head->is_visible()) << name;
            EXPECT_EQ(hat->parent(), bun->head);
        }
    }
    bun->sprite->sink = 0.6f;
    t.game->frames(1);
    EXPECT_FALSE(bun->head->is_visible()) << "sunk into its object, the head and its hat are hidden";
}

TEST(Hats, APutOnWhileTheHeadIsHiddenSaysSoAndTheNextVisitWearsItAgain) {
    Hats t;
    Bun* bun = t.seat(0);
    bun->sprite->sink = 0.6f;
    auto* hat = dynamic_cast<Headwear*>(t.island().make_object(t.hat(4)));
    bun->add_headwear(hat, true);
    EXPECT_TRUE(shows("HAT_HIDDEN_NOTIF"));
    bun->despawn(false);
    t.seconds(0.5);
    // The record keeps the hat: the next visit comes with it on, quietly.
    Bun* again = t.seat(0);
    ASSERT_EQ(again->worn_hats().size(), 1u);
    EXPECT_EQ(again->worn_hats()[0]->id, t.hat(4)->id);
}

}  // namespace
