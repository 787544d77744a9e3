// Popups drawn for real, headless, over the island: the confirmation with icon, text and
// subtext over the dimmed world (landscape and portrait), and a long notice with a centred
// picture and a link. The pictures are written to $POME_SCREENSHOT_DIR (default:
// pome_ui_screenshots/ in the system's temporary folder) for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input_map.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/controls.h"
#include "game/island/island.h"
#include "game/ui/confirmation_menu.h"
#include "game/ui/loading_bun.h"
#include "game/ui/long_notification.h"
#include "game/ui/menu_button.h"
#include "game/ui/screen.h"
#include "game/ui/ui.h"
#include "render_stage.h"
#include "support/game_harness.h"

namespace {

using render_test::pixel;
using render_test::shot_dir;
using render_test::Rgb;
using render_test::Stage;


struct ScreenshotTest : render_test::ShotTest {
    static void open_demolish(UI& ui) {
        ui.open_confirmation_menu(PopupIcon("\xF0\x9F\x8F\xA0", 140), std::string("Put the cottage away?"),
                                  std::string("It goes back to your inventory with everything in it."),
                                  UiCallback(), UiCallback());
    }
};

TEST_F(ScreenshotTest, ConfirmationOverTheDimmedWorld) {
    for (bool portrait : {false, true}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        Stage s(portrait ? 720 : 1280, portrait ? 1280 : 720);
        ASSERT_TRUE(s.ok);
        eng::Image before = s.shot(portrait ? "world_portrait.png" : "world.png");
        open_demolish(*s.ui);
        s.frames(40);
        auto* m = dynamic_cast<ConfirmationMenu*>(s.top());
        ASSERT_NE(m, nullptr);
        // The wrapped subtext has its own room above the buttons.
        EXPECT_LE(m->sub_label->position().y + m->sub_label->size().y, m->buttons->position().y);
        // Point at Yes: its outline lights around its picture.
        eng::Vec2 yes = s.centre_px(m->yes_button);
        eng::InputEvent move;
        move.type = eng::InputType::MOUSE_MOTION;
        move.position = yes / s.tree->canvas_scale();
        s.tree->dispatch_input(move);
        s.frames(2);
        EXPECT_TRUE(m->yes_button->outline_shown());
        eng::Image img = s.shot(portrait ? "confirmation_portrait.png" : "confirmation.png");

        // The world behind is dimmed, the popup's own colours are not.
        Rgb corner_before = pixel(before, 10, 10), corner_now = pixel(img, 10, 10);
        EXPECT_LT(corner_now.sum(), corner_before.sum() * 0.8);
        eng::Rect2 frame = s.rect_px(m->outer_container);
        EXPECT_NEAR(frame.center().x, img.width() / 2.0f, 2.0f);
        EXPECT_NEAR(frame.center().y, img.height() / 2.0f, 2.0f);
        Rgb cream = pixel(img, int(frame.position.x + frame.size.x * 0.1f), int(frame.center().y));
        EXPECT_GT(cream.sum(), 3 * 235);
        // Going up from the Yes face: pure white (the card is cream), then a darker rim.
        eng::Rect2 face = s.rect_px(m->yes_button);
        int x = int(face.center().x), y = int(face.position.y);
        bool white = false, rim = false;
        for (int d = 1; d <= 12; ++d) {
            Rgb c = pixel(img, x, y - d);
            if (!white && std::min({c.r, c.g, c.b}) >= 250) white = true;
            if (white && c.sum() < 255 + 249 + 238 - 60) rim = true;
        }
        EXPECT_TRUE(white);
        EXPECT_TRUE(rim);
    }
}

TEST_F(ScreenshotTest, LongNoticeWithACentredPictureAndALink) {
    Stage s(1280, 720);
    ASSERT_TRUE(s.ok);
    s.ui->open_long_notification(
        "Fresh carrots!",
        "[img=72]\xF0\x9F\xA5\x95[/img]\nThe carrot patch has grown back.\nRead all about it on "
        "[url=https://pomelune.example/news]our news page[/url].",
        true, PopupIcon());
    s.frames(40);
    auto* n = dynamic_cast<LongNotification*>(s.top());
    ASSERT_NE(n, nullptr);
    s.shot("long_notification.png");
    auto links = n->description->link_boxes();
    ASSERT_FALSE(links.empty());
    EXPECT_EQ(links[0].target, "https://pomelune.example/news");
    // Centred: the picture's line sits in the middle of the description.
    EXPECT_EQ(n->description->text().rfind("[center]", 0), 0u);
}

TEST_F(ScreenshotTest, SmallNoticeAndLoadingNotice) {
    Stage s(1280, 720);
    ASSERT_TRUE(s.ok);
    s.ui->open_notification("Inventory full!", "Make some room first.");
    s.frames(30);
    s.shot("notification.png");
    static_cast<BouncyMenu*>(s.top())->_on_ExitButton_pressed();
    s.frames(30);
    s.ui->open_load_notification();
    s.frames(30);
    s.shot("loading_notice.png");
    EXPECT_NE(dynamic_cast<LoadingBun*>(s.top()), nullptr);
}

}  // namespace
