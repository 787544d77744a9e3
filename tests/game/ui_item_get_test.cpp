// The item-received popup: its own timeline (shake, then closing by itself), the keepsake's
// animation frames, the bun named in its line, where the present comes to rest, and a popup
// closed early giving nothing away, and the received icon's flight to the menu bar.
#include <gtest/gtest.h>

#include "engine/i18n/translation.h"
#include "game/catalog/bun_data.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/item_resource.h"
#include "game/state/inventory_resource.h"
#include "game/ui/item_get.h"
#include "game/ui/world/honing_particle.h"
#include "support/game_harness.h"
#include "ui_fixture.h"

using namespace ui_test;
using eng::Vec2;

namespace {

class ItemGetTest : public UiFixture {
public:
    // The base SetUp has to run first, as it creates the Globals filled here. The two presents
    // differ in type as well as id, so one bun can give both a plain item and a hat.
    void SetUp() override {
        UiFixture::SetUp();
        test_support::load_game_translations();
        eng::Translations::get().set_locale("en");
        for (auto [id, type] : {std::pair{73, Item_Resource::ITEM}, {250, Item_Resource::HEADWEAR}}) {
            auto r = std::make_shared<Item_Resource>();
            r->id = id;
            r->type = type;
            r->name = "gift " + std::to_string(id);
            globals->KeepsakeResourceList.push_back(r);
        }
        globals->BunData = std::make_shared<BunData>();
        auto bun = std::make_shared<Bun_Resource>();
        bun->name = "Mochi";
        bun->id = 0;
        globals->BunData->bun_resource_list.push_back(bun);
    }
    void TearDown() override {
        // The locale is shared by the whole process and one test switches it to French, so it is
        // put back for the tests that follow.
        eng::Translations::get().set_locale("en");
        UiFixture::TearDown();
    }
    ItemGet* shown() const { return dynamic_cast<ItemGet*>(top()); }
    // Icons on their way to the menu bar.
    int flying_items() const {
        int n = 0;
        for (eng::Node* c : ui->children())
            if (auto* p = dynamic_cast<HoningParticle*>(c); p && !p->is_queued_for_deletion()) ++n;
        return n;
    }
};

TEST_F(ItemGetTest, AnItemShakesAfterHalfASecondAndClosesByItself) {
    ui->animate_item_get(73, {300, 400});
    frame();
    ItemGet* popup = shown();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(flying_items(), 1) << "its icon flies from where the item came from";
    EXPECT_NE(popup->text->text().find("[wave amp=30 freq=10]"), std::string::npos);
    EXPECT_FALSE(popup->keepsake_bun_sprite->is_visible());
    // With the first frame() this makes 28 frames, 0.47 s. The next wait adds 9, reaching 0.62 s,
    // so the two checks stand on either side of the half second.
    seconds(0.45);
    EXPECT_EQ(popup->item_texture->scale(), (Vec2{1, 1})) << "still before the shake";
    seconds(0.15);
    EXPECT_GT(popup->item_texture->scale().x, 1.05f) << "the shake has begun";
    // Rounds to 59 frames, 96 in all or 1.60 s, just short of the closing time. The 6 frames after
    // that lead to 1.70 s, just past it.
    seconds(1.64 - 0.6 - 0.05);
    EXPECT_EQ(popup->menu_state, BouncyMenu::ACTIVE);
    seconds(0.1);
    EXPECT_EQ(popup->menu_state, BouncyMenu::DISABLING) << "closing from 1.64 s on";
    seconds(0.4);
    EXPECT_EQ(top(), nullptr);
}

TEST_F(ItemGetTest, TheKeepsakeSheetGivesThirtyTwoFramesPlayedOnce) {
    // The 600 px sheet holds six 100 px cells a row, read left to right and then down. Frame 6
    // therefore starts the second row at (0, 100), and frame 31 = 5 * 6 + 1 lies at (100, 500). At
    // 16 frames a second the 32 frames last 2 s.
    ItemGet::Animation a = ItemGet::add_bun_keepsake_animation("mochi", {600, 600});
    EXPECT_EQ(a.name, "mochi");
    ASSERT_EQ(a.frames.size(), 32u);
    for (const auto& f : a.frames) EXPECT_EQ(f.size, (Vec2{100, 100}));
    EXPECT_EQ(a.frames[6].position, (Vec2{0, 100}));
    EXPECT_EQ(a.frames[31].position, (Vec2{100, 500}));
    EXPECT_FALSE(a.loop);
    EXPECT_EQ(a.fps, 16);
}

TEST_F(ItemGetTest, AKeepsakeIsRevealedNamedAndAHatRestsHigher) {
    int given = 0;
    eng::Translations::get().set_locale("fr");
    ui->animate_keepsake_get(73, 0);
    frame();
    ItemGet* popup = shown();
    ASSERT_NE(popup, nullptr);
    popup->give_keepsake.connect([&given]() { ++given; }, popup);
    seconds(0.2);
    EXPECT_TRUE(popup->keepsake_bun_sprite->is_visible());
    EXPECT_GE(popup->current_frame(), 0);
    EXPECT_NE(popup->keepsake_label->text().find("Mochi t'offre un souvenir"), std::string::npos)
        << popup->keepsake_label->text();
    // Kept for two later checks: where the present comes to rest, and how much higher the hat
    // goes.
    Vec2 item_rest = popup->get_top_position();
    // About 2.2 s after the start, still before the reveal; the next 0.6 s leads to about 2.8 s,
    // after it.
    seconds(2.0);
    EXPECT_EQ(flying_items(), 0) << "nothing flies before the reveal";
    seconds(0.6);
    EXPECT_EQ(given, 1);
    EXPECT_EQ(flying_items(), 1) << "the present flies from the bun's feet once revealed";
    EXPECT_EQ(popup->current_frame(), ItemGet::KEEPSAKE_FRAMES - 1) << "played once, resting on its last frame";
    EXPECT_NEAR(popup->item_container->position().y, item_rest.y, 0.5f);
    seconds(2.0);
    EXPECT_EQ(top(), nullptr);
    // Counted again once the popup has gone, to show that closing does not give the present a
    // second time.
    EXPECT_EQ(given, 1);

    // The same bun giving a hat: 45 px higher (a margin of 70 over the bun instead of 25).
    ui->animate_keepsake_get(250, 0);
    frame();
    // The first popup has closed, so the pointer must be fetched again before use.
    popup = shown();
    ASSERT_NE(popup, nullptr);
    seconds(0.2);
    // Y grows downwards, so the hat's smaller y is subtracted from the item's to give a positive
    // 45.
    EXPECT_NEAR(item_rest.y - popup->get_top_position().y, 45.0f, 0.01f);
}

TEST_F(ItemGetTest, ClosedBeforeTheRevealItGivesNothing) {
    int given = 0;
    ui->animate_keepsake_get(73, 0);
    frame();
    ItemGet* popup = shown();
    ASSERT_NE(popup, nullptr);
    popup->give_keepsake.connect([&given]() { ++given; }, popup);
    // Well before the reveal, which the other test finds between 2.2 and 2.8 s. The 3 s that
    // follow run past that time, so a reveal still pending after the close would be noticed.
    seconds(0.6);
    back_request();
    seconds(3.0);
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(given, 0);
    EXPECT_EQ(flying_items(), 0);
}

TEST_F(ItemGetTest, WithNoRoomTheKeepsakeIsShownButDoesNotFly) {
    globals->inventory = std::make_shared<Inventory_Resource>();
    auto filler = std::make_shared<Item_Resource>();
    filler->id = 5;
    filler->type = Item_Resource::ITEM;
    // Every slot holds the same filler, whose id differs from the present's, so there is neither a
    // free slot nor one with the same item.
    for (auto& slot : globals->inventory->items) slot = filler;
    int given = 0;
    ui->animate_keepsake_get(73, 0);
    frame();
    ItemGet* popup = shown();
    ASSERT_NE(popup, nullptr);
    popup->give_keepsake.connect([&given]() { ++given; }, popup);
    seconds(2.8);
    // The signal still fires with a full inventory; only the flight is left out.
    EXPECT_EQ(given, 1);
    EXPECT_EQ(flying_items(), 0);
}

}  // namespace
