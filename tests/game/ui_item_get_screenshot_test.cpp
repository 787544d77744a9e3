// The item-received popup drawn for real over the dimmed island, in landscape and portrait:
// a plain item with its waving caption, and a bun giving its keepsake (the present risen
// above its head). The pictures go to the screenshot folder for a look.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input_map.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/item_resource.h"
#include "game/ui/item_get.h"
#include "support/game_harness.h"
#include "render_stage.h"

using render_test::Stage;

namespace {

using ItemGetShots = render_test::ShotTest;

TEST_F(ItemGetShots, APlainGiftAndAKeepsakeInBothOrientations) {
    for (bool portrait : {false, true}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        Stage s(portrait ? 720 : 1280, portrait ? 1280 : 720, true);
        ASSERT_TRUE(s.ok);
        auto bun = s.globals->get_bun_resource(1);
        ASSERT_TRUE(bun);
        s.ui->animate_item_get(s.globals->ItemResourceList.at(3)->id);
        s.frames(30);
        auto* popup = dynamic_cast<ItemGet*>(s.top());
        ASSERT_NE(popup, nullptr);
        eng::Image plain = s.shot(portrait ? "item_get_portrait.png" : "item_get.png");
        // Centred on the screen, and as wide on screen in portrait as in landscape.
        eng::Rect2 card = s.rect_px(popup);
        EXPECT_NEAR(card.center().x, plain.width() / 2.0f, 2.0f);
        EXPECT_NEAR(card.size.x, ItemGet::PLAIN_CARD_SIZE.x * s.tree->canvas_scale() * popup->content->scale().x, 2.0f);
        EXPECT_GT(card.size.x, 450);
        s.frames(120);
        EXPECT_EQ(s.top(), nullptr) << "closed by itself";

        s.ui->animate_keepsake_get(bun->keepsake_id, bun->id);
        s.frames(int(2.9 * 60));
        popup = dynamic_cast<ItemGet*>(s.top());
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->reveal_done());
        s.shot(portrait ? "keepsake_get_portrait.png" : "keepsake_get.png");
    }
}

}  // namespace
