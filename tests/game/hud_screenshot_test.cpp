// The HUD drawn for real over the island, in landscape and portrait: counters and clock, the
// menu bar folded and open on both sides, the strip with three requests and their bubbles,
// and carrots flying to the counter.
#include <string>

#include "engine/input/input_map.h"
#include "engine/core/log.h"
#include "game/buns/bun.h"
#include "game/catalog/catalog_art.h"
#include "game/ui/hud/bottom_bar.h"
#include "game/ui/hud/carrot_counter.h"
#include "game/ui/hud/menu.h"
#include "game/ui/hud/notifs.h"
#include "game/ui/world/follow_element.h"
#include "render_stage.h"
#include "support/game_harness.h"

namespace {

using render_test::Stage;

// A bun drawn sitting on the island, for the pictures.
class DrawnBun : public Bun {
public:
    explicit DrawnBun(int bun_id) {
        id = bun_id;
        in_world = true;
    }
    // The rectangle is relative to the bun's own position: 48 px to each side, 90 up and 6 down,
    // so the position marks a point near the bottom of the picture. A bun at (380, 400) covers x
    // 332 to 428 and y 310 to 406. Without a Globals nothing is drawn.
    void _draw(eng::Painter& p) override {
        if (Globals* g = Globals::get())
            CatalogArt::draw_bun(p, g->get_bun_avatar(id), eng::Rect2({-48, -90}, {96, 96}));
    }
};

struct HudShots : render_test::ShotTest {
    // The bun becomes a child of the tree's root, so the returned pointer is only for reference
    // and must not be deleted by the test.
    static DrawnBun* add_bun(Stage& s, int id, eng::Vec2 at) {
        auto* b = new DrawnBun(id);
        b->set_position(at);
        s.tree->root()->add_child(b);
        return b;
    }
    // `open` is the state wanted, while the button press only toggles, so it is sent just when the
    // two differ. The time runs either way, letting a fold finish before the next picture.
    static void fold(Stage& s, bool open) {
        Menu* m = s.ui->menu();
        if (m->open != open) m->_on_MenuButton_pressed();
        s.frame_time(0.4);
    }
};

TEST_F(HudShots, LandscapeAndPortraitWithTheMenuBarOnBothSides) {
    for (bool portrait : {false, true}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        // A new stage for each pass, so the wallet, the bar's side and its fold do not carry over
        // from landscape to portrait.
        Stage s(portrait ? 720 : 1280, portrait ? 1280 : 720, true);
        ASSERT_TRUE(s.ok);
        s.globals->wallet->set_carrots(1250);
        s.globals->wallet->set_gold_carrots(12);
        s.frame_time(0.5);
        std::string o = portrait ? "_portrait" : "";
        s.shot("hud" + o + ".png");
        fold(s, true);
        // Pointing at a button lights its outline; holding it sinks its badge.
        HudButton* shop = s.ui->menu()->button("shop");
        eng::InputEvent hover;
        hover.type = eng::InputType::MOUSE_MOTION;
        // The button's middle, taken from its local space to the screen, where pointer events are
        // given.
        hover.position = shop->get_screen_transform().xform(shop->size() * 0.5f);
        s.tree->dispatch_input(hover);
        s.frames(2);
        EXPECT_TRUE(shop->outline_shown());
        s.shot("hud_menu_open" + o + ".png");
        // A point outside the window, so no button is under the pointer and the later pictures
        // show no outline.
        hover.position = {-50, -50};
        s.tree->dispatch_input(hover);
        s.frames(2);
        EXPECT_FALSE(shop->outline_shown());
        s.ui->set_right_menu_bar(true);
        s.frame_time(0.2);
        s.shot("hud_menu_open_right" + o + ".png");
        fold(s, false);
        s.shot("hud_menu_folded_right" + o + ".png");
        Menu* m = s.ui->menu();
        // The bar stays inside the window on either side.
        eng::Vec2 vis = s.tree->visible_size();
        eng::Vec2 tl = m->global_position();
        EXPECT_GE(tl.x, 0);
        EXPECT_LE(tl.x + m->size().x, vis.x + 0.5f);
        EXPECT_LE(tl.y + m->size().y, vis.y);
    }
}

TEST_F(HudShots, ThreeRequestsAndCarrotsFlying) {
    for (bool portrait : {false, true}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        Stage s(portrait ? 720 : 1280, portrait ? 1280 : 720, true);
        ASSERT_TRUE(s.ok);
        // Offsets from the middle keep all three buns in view in both shapes: at a visible width
        // of 720 they stand at x 100, 360 and 600.
        eng::Vec2 mid = s.tree->visible_size() * 0.5f;
        DrawnBun* a = add_bun(s, 0, mid + eng::Vec2{-260, 40});
        DrawnBun* b = add_bun(s, 11, mid + eng::Vec2{0, -60});
        DrawnBun* c = add_bun(s, 5, mid + eng::Vec2{240, 60});
        s.advance(0.2);
        EXPECT_EQ(s.ui->open_game_request(a, Game::FEED), UI::OK);
        s.advance(0.3);
        EXPECT_EQ(s.ui->open_game_request(b, Game::PHOTO), UI::OK);
        s.advance(0.3);
        EXPECT_EQ(s.ui->open_game_request(c, Game::HIDE), UI::OK);
        s.advance(0.5);
        std::string o = portrait ? "_portrait" : "";
        s.shot("hud_three_requests" + o + ".png");
        EXPECT_EQ(s.ui->notifs()->row_width(), 60 + 70 + 60);
        s.ui->open_heart_bubble(a);
        s.ui->animate_flying_carrots(FollowElement::canvas_position_of(c), 10);
        // Long enough for the carrots to spread out, short enough to catch them before all have
        // landed.
        s.frame_time(0.75);
        s.shot("hud_carrots_flying" + o + ".png");
        s.advance(3.5);
        // The ten carrots pay one each on top of the 800 the stage's wallet starts with, as this
        // test sets no balance itself.
        EXPECT_EQ(s.globals->wallet->carrots(), 810);
    }
}

}  // namespace
