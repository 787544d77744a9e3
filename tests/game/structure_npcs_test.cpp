// The characters around structures: the hat seller's hat from the hat stock (or the blue cap)
// and its place on the grid, petting shopkeepers and the builder, the shop's shopkeeper who
// hides while the shop is built, the tutorial shopkeeper's hand and leaving, and the welcome
// caption that hides when its bun goes; the visiting builder bun who goes off to work during a
// construction and drops its pending request.
#include <gtest/gtest.h>

#include "engine/platform/rng.h"
#include "game/buns/bun_sprite.h"
#include "game/buns/npcs/maron.h"
#include "game/buns/npcs/npc_dango.h"
#include "game/buns/npcs/npc_dango_tutorial.h"
#include "game/buns/npcs/npc_mako.h"
#include "game/buns/npcs/npc_maron.h"
#include "game/interactables/dango_shop.h"
#include "game/interactables/interaction_point.h"
#include "game/interactables/shop_keeper.h"
#include "game/state/inventory_resource.h"
#include "game/state/shop_stock.h"
#include "game/state/tutorial.h"
#include "game/ui/hud/notifs.h"
#include "game/ui/ui.h"
#include "game/ui/welcome_bun.h"
#include "game/ui/world/shop_keeper_bubble.h"
#include "game/ui/world/tutorial_ui.h"
#include "island_fixture.h"

using island_test::IslandGame;

namespace {

int hearts(UI* ui) {
    int n = 0;
    for (eng::Node* c : ui->bubbles()->children())
        if (dynamic_cast<ShopKeeperBubble*>(c) && !c->is_queued_for_deletion()) ++n;
    return n;
}

struct NpcGame : IslandGame {
    UI* ui() { return game->world().ui; }
    Structure* built(int id, eng::Vec2 at) {
        auto* s = place<Structure>(g().get_item_resource(id), at);
        if (!s) return nullptr;
        s->_on_ConstructionMoveMenu_Confirm_pressed();
        for (int i = 0; i < 600 && s->under_construction; ++i) game->frame();
        return s;
    }
    // A tap (press and release in the same frame) at a world point.
    void tap(eng::Vec2 world) {
        press(world);
        release(world);
        game->frame();
    }
};

}  // namespace

TEST(HatSeller, ShowsAHatOfTheHatStockOrTheBlueCapWhenItIsEmpty) {
    NpcGame t;
    ShopStock& stock = *t.g().shop_stock;
    stock.headwear_stock.clear();
    auto* plain = new NPC_Mako();
    t.island().player_interactables_node->add_child(plain);
    EXPECT_EQ(plain->hat_scene(), NPC_Mako::BLUE_CAP_SCENE);
    EXPECT_FALSE(plain->hat_on_show());
    // A uniform index into the stock, from the game's random source.
    for (std::size_t i = 0; i < 3; ++i) stock.headwear_stock.push_back({t.g().HeadwearResourceList.at(i), false});
    for (std::uint64_t seed : {1u, 2u, 3u, 11u}) {
        t.game->rng().set_seed(seed);
        eng::Rng same(seed);
        const auto expected = stock.headwear_stock.at(std::size_t(same.randi_range(0, 2))).item;
        auto* m = new NPC_Mako();
        t.island().player_interactables_node->add_child(m);
        EXPECT_EQ(m->hat_on_show(), expected) << seed;
        EXPECT_EQ(m->hat_scene(), expected->scene_path);
    }
    // A tap opens the hat page.
    EXPECT_EQ(plain->action_signal, "open_hats_menu");
}

TEST(HatSeller, StandsOnCellsOfItsOwnAndIsPlacedAgainAsOneNode) {
    NpcGame t;
    Island& island = t.island();
    ASSERT_TRUE(island.spawn_mako());
    auto* m = dynamic_cast<NPC_Mako*>(island.mako());
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->is_visible());
    auto cells = island.tiles->footprint_cells_at(m, m->global_position());
    ASSERT_FALSE(cells.empty());
    for (eng::Cell c : cells) EXPECT_EQ(island.tiles->tile_owner(c), m);
    ASSERT_TRUE(island.spawn_mako());
    EXPECT_EQ(island.mako(), m);
    int owned = 0;
    for (eng::Node* n : island.player_interactables_node->children()) owned += n == m;
    EXPECT_EQ(owned, 1);
    for (eng::Cell c : island.tiles->footprint_cells_at(m, m->global_position())) EXPECT_EQ(island.tiles->tile_owner(c), m);
}

TEST(Shopkeepers, APetShowsOneHeartPerCooldownAndTheBuilderIsPetDuringABuild) {
    NpcGame t;
    Structure* s = t.built(41, {240, 240});
    ASSERT_TRUE(s);
    const eng::Vec2 door = s->global_position() + eng::Vec2{0, -s->get_sprite_size().y * 0.2f};
    t.tap(door);
    EXPECT_EQ(s->shop_keeper->pet_count(), 1);
    EXPECT_EQ(hearts(t.ui()), 1);
    t.tap(door);  // within the cool-down: no second heart, no second sound
    EXPECT_EQ(s->shop_keeper->pet_count(), 1);
    t.seconds(3);
    EXPECT_EQ(hearts(t.ui()), 0);  // the heart shrank away
    t.tap(door);
    EXPECT_EQ(s->shop_keeper->pet_count(), 2);
    // During a rebuild the building's own shopkeeper is away and the builder takes the pets.
    t.seconds(3);
    s->start_construction();
    t.seconds(0.6);
    t.tap(door + eng::Vec2{-30, 0});
    EXPECT_EQ(s->shop_keeper->pet_count(), 2);
    NPC_Maron* builder = s->builder_bun_sprite;
    t.tap(builder->global_position() + eng::Vec2{0, -builder->sprite->world_size * 0.4f});
    EXPECT_EQ(builder->shop_keeper->pet_count(), 1);
    EXPECT_EQ(hearts(t.ui()), 1);
}

TEST(Shopkeepers, TheShopsShopkeeperHidesWhileItIsBuiltAndOpensTheShop) {
    NpcGame t;
    auto* shop = dynamic_cast<Dango_Shop*>(t.place<Structure>(t.g().get_item_resource(Dango_Shop::SHOP_ID), {240, 240}));
    ASSERT_TRUE(shop);
    t.game->frame();
    EXPECT_EQ(shop->dango->sprite->scale().x, 0.0f);  // never confirmed
    // A tutorial shopkeeper waiting on the island goes when the shop stands.
    t.island().add_tutorial_dango();
    t.game->frame();
    t.game->frame();
    ASSERT_TRUE(t.g().tutorial_dango);
    shop->_on_ConstructionMoveMenu_Confirm_pressed();
    for (int i = 0; i < 600 && shop->under_construction; ++i) t.game->frame();
    t.seconds(1.5);
    EXPECT_EQ(shop->dango->sprite->scale(), (eng::Vec2{1, 1}));
    EXPECT_FALSE(t.g().tutorial_dango);
    int opened = 0;
    shop->open_shop_menu.connect([&]() { ++opened; });
    t.tap(shop->dango->global_position() + eng::Vec2{0, -shop->dango->picture_size() * 0.4f});
    EXPECT_EQ(opened, 1);
    // Moving it: the shopkeeper shrinks before the build and pops back after it.
    shop->start_construction();
    t.seconds(0.15);
    EXPECT_LT(shop->dango->sprite->scale().x, 1.0f);
    EXPECT_FALSE(shop->under_construction);  // it waits for the shopkeeper to go
    for (int i = 0; i < 60 && !shop->under_construction; ++i) t.game->frame();
    EXPECT_TRUE(shop->under_construction);
    for (int i = 0; i < 600 && shop->under_construction; ++i) t.game->frame();
    t.seconds(1.5);
    EXPECT_EQ(shop->dango->sprite->scale(), (eng::Vec2{1, 1}));
}

TEST(TutorialShopkeeper, ItsHandGoesOnceBallAndShopAreOwnedOrPlacedInEitherOrder) {
    for (bool shop_first : {false, true}) {
        SCOPED_TRACE(shop_first ? "shop first" : "ball first");
        NpcGame t;
        Island& island = t.island();
        t.g().set_tutorial_mode(true);
        island.add_tutorial_dango();
        t.game->frame();
        t.game->frame();
        auto* dango = dynamic_cast<NPC_DangoTutorial*>(t.g().tutorial_dango.get());
        ASSERT_TRUE(dango);
        EXPECT_TRUE(dango->hand_shown());
        EXPECT_TRUE(t.ui()->tutorial_hand_on(dango->tutorial_hand_anchor));
        // Its cells are its own on the grid.
        for (eng::Cell c : island.tiles->footprint_cells_at(dango, dango->global_position()))
            EXPECT_EQ(island.tiles->tile_owner(c), dango);
        auto ball = t.g().get_item_resource(Tutorial::TUTORIAL_BALL_ID);
        auto shop = t.g().get_item_resource(Tutorial::TUTORIAL_SHOP_ID);
        if (shop_first) {
            ASSERT_TRUE(t.place<Structure>(shop, {300, 500}));
            t.g().inventory->insert_item(t.g().get_item_resource(41));  // another change
            EXPECT_TRUE(dango->hand_shown());
            t.g().inventory->insert_item(ball);
        } else {
            t.g().inventory->insert_item(ball);
            EXPECT_TRUE(dango->hand_shown());
            t.g().inventory->insert_item(shop);
        }
        EXPECT_FALSE(dango->hand_shown());
        t.game->frame();
        EXPECT_FALSE(t.ui()->tutorial_hand_on(dango->tutorial_hand_anchor));
        t.g().set_tutorial_mode(false);
        // Leaving frees its cells and the node.
        eng::Handle<NPC_DangoTutorial> held(dango);
        auto cells = island.tiles->footprint_cells_at(dango, dango->global_position());
        dango->despawn();
        t.seconds(1.2);
        EXPECT_FALSE(held);
        for (eng::Cell c : cells) EXPECT_FALSE(island.tiles->tile_is_occupied(c));
    }
}

TEST(WelcomeCaption, HidesAtOnceWhenItsBunLeaves) {
    NpcGame t;
    auto* bun = new Bun("Mochi");
    bun->id = 0;
    bun->in_world = true;
    t.island().player_interactables_node->add_child(bun);
    bun->set_position({100, 300});
    t.ui()->welcome_bun(bun);
    t.seconds(0.3);
    WelcomeBun* caption = t.ui()->welcome_bun_text();
    ASSERT_TRUE(caption);
    ASSERT_TRUE(caption->is_inside_tree());
    EXPECT_TRUE(caption->is_visible());
    bun->in_world = false;
    t.game->frame();
    EXPECT_FALSE(caption->is_visible());
    t.seconds(2.5);
    // The next first sighting shows it again.
    auto* other = new Bun("Pip");
    other->id = 3;
    other->in_world = true;
    t.island().player_interactables_node->add_child(other);
    t.ui()->welcome_bun(other);
    t.seconds(0.3);
    EXPECT_TRUE(caption->is_visible());
    eng::Node::free_now(other);
    t.game->frame();
    EXPECT_FALSE(caption->is_visible());
}

TEST(BuilderBun, GoesToWorkDuringABuildAndComesBackWithoutItsPendingRequest) {
    NpcGame t;
    Structure* home = t.built(41, {240, 240});
    ASSERT_TRUE(home);
    ASSERT_FALSE(home->interaction_points.empty());
    Interaction_Point* seat = home->interaction_points[0];
    auto* maron = new Maron();
    maron->set_resource(t.g().get_bun_resource(Bun::MARON_ID));
    maron->spawn(seat, seat->get_animation_id(), false);
    t.seconds(1.0);
    ASSERT_EQ(t.island().get_bun_on_island(Bun::MARON_ID), maron);
    ASSERT_TRUE(maron->is_visible());
    // A game request is waiting when the next construction starts.
    ASSERT_EQ(t.ui()->open_game_request(maron, Game::PET), UI::OK);
    maron->game_type = Game::PET;
    t.game->frame();
    ASSERT_TRUE(t.ui()->notifs()->notifs_have_bun(maron));
    eng::Handle<eng::Node> bubble(maron->game_bubble.get());
    ASSERT_TRUE(bubble);

    Structure* other = t.place<Structure>(t.g().get_item_resource(41), {-240, 240});
    ASSERT_TRUE(other);
    t.seconds(1.2);
    other->_on_ConstructionMoveMenu_Confirm_pressed();
    t.game->frame();
    EXPECT_TRUE(maron->at_work());
    EXPECT_FALSE(maron->is_visible());
    EXPECT_EQ(maron->game_type, Game::NONE);
    EXPECT_FALSE(maron->game_bubble);
    EXPECT_FALSE(t.ui()->notifs()->notifs_have_bun(maron));
    t.game->frame();
    EXPECT_FALSE(bubble);
    // Still on the island and on its seat while away.
    EXPECT_EQ(t.island().get_bun_on_island(Bun::MARON_ID), maron);
    EXPECT_TRUE(seat->is_linked_to(Bun::MARON_ID));

    for (int i = 0; i < 600 && other->under_construction; ++i) t.game->frame();
    ASSERT_FALSE(other->under_construction);
    EXPECT_FALSE(maron->at_work());
    EXPECT_TRUE(maron->is_visible());
    EXPECT_EQ(maron->interaction_point.get(), seat);
    EXPECT_EQ(maron->game_type, Game::NONE);
    EXPECT_FALSE(t.ui()->notifs()->notifs_have_bun(maron));
}

TEST(BuilderBun, SeatedWhileABuildRunsItGoesToWorkAtOnce) {
    // As after a restart during a construction: the builder bun sits down while a site stands.
    NpcGame t;
    Structure* home = t.built(41, {240, 240});
    ASSERT_TRUE(home);
    Structure* site = t.place<Structure>(t.g().get_item_resource(41), {-240, 240});
    ASSERT_TRUE(site);
    t.seconds(1.2);
    site->_on_ConstructionMoveMenu_Confirm_pressed();
    Interaction_Point* seat = home->interaction_points.at(0);
    auto* maron = new Maron();
    maron->set_resource(t.g().get_bun_resource(Bun::MARON_ID));
    maron->spawn(seat, seat->get_animation_id(), false);
    t.game->frames(4);
    EXPECT_TRUE(maron->at_work());
    EXPECT_FALSE(maron->is_visible());
    EXPECT_TRUE(seat->is_linked_to(Bun::MARON_ID));
    for (int i = 0; i < 600 && site->under_construction; ++i) t.game->frame();
    ASSERT_FALSE(site->under_construction);
    EXPECT_FALSE(maron->at_work());
    EXPECT_TRUE(maron->is_visible());
}
