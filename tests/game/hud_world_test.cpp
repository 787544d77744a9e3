// Elements over the world: the notification strip and game requests, bubbles that follow
// buns (their easing and their clamp), hearts, tutorial hands, countdowns and the welcome
// caption.
#include <cmath>
#include <string>
#include <vector>

#include "game/ui/hud/bun_notif.h"
#include "game/ui/welcome_bun.h"
#include "game/ui/world/game_bubble.h"
#include "game/ui/world/heart_bubble.h"
#include "game/ui/world/shop_keeper_bubble.h"
#include "game/ui/world/timer_bubble.h"
#include "game/ui/world/tutorial_ui.h"
#include "hud_fixture.h"

using namespace ui_test;
using eng::Vec2;

namespace {

struct TestBun : Bun {
    explicit TestBun(int bun_id) {
        id = bun_id;
        in_world = true;
    }
    void handle_game_request() override { ++requests; }
    int requests = 0;
};

class WorldTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        globals->load_catalogue();
        ui->camera_hooks.lerp_to_target = [this](Vec2 p, std::optional<float> z, bool) {
            glides.push_back(p);
            zooms.push_back(z);
        };
    }
    TestBun* bun(int id, Vec2 at = {400, 300}) {
        auto* b = new TestBun(id);
        b->set_position(at);
        tree->root()->add_child(b);
        return b;
    }
    Notifs* strip() const { return ui->notifs(); }
    std::vector<Vec2> glides;
    std::vector<std::optional<float>> zooms;
};

TEST_F(WorldTest, TheStripHoldsThreeRequestsAndRefusesWhileFullOrBusy) {
    TestBun* a = bun(0);
    TestBun* lop = bun(11);
    TestBun* c = bun(5);
    TestBun* d = bun(6);
    ASSERT_TRUE(globals->is_bun_lop(11));
    EXPECT_EQ(ui->open_game_request(a, Game::FEED), UI::OK);
    // While the entry pops in the strip counts as full: a request now is refused.
    EXPECT_TRUE(strip()->is_full());
    EXPECT_EQ(ui->open_game_request(lop, Game::PET), UI::FAILED);
    EXPECT_FALSE(lop->game_bubble);
    frames(2);
    EXPECT_EQ(ui->open_game_request(lop, Game::PET), UI::OK);
    frames(2);
    EXPECT_EQ(ui->open_game_request(c, Game::HIDE), UI::OK);
    frames(2);
    EXPECT_FALSE(strip()->busy);
    EXPECT_TRUE(strip()->is_full());
    // A fourth bun's request fails and leaves nothing behind.
    EXPECT_EQ(ui->open_game_request(d, Game::RUN), UI::FAILED);
    EXPECT_FALSE(d->game_bubble);
    // One lop-eared bun and two others: 70 + 60 + 60.
    EXPECT_EQ(strip()->row_width(), 190);
    EXPECT_EQ(strip()->combined_minimum_size().x, 190);
    EXPECT_EQ(strip()->entries().size(), 3u);
    EXPECT_EQ(strip()->entries()[1]->get_notif_width(), 70);
    EXPECT_TRUE(a->game_bubble);
    EXPECT_EQ(static_cast<GameBubble*>(a->game_bubble.get())->game_type, Game::FEED);
    // A bun that is not in the world gets nothing.
    d->in_world = false;
    seconds(1);
    EXPECT_EQ(ui->open_game_request(d, Game::RUN), UI::FAILED);
}

TEST_F(WorldTest, RemovingTheFirstOfThreeSlidesTheOthersOneAfterTheOther) {
    TestBun* b[3] = {bun(0), bun(11), bun(5)};
    for (TestBun* x : b) {
        ASSERT_EQ(ui->open_game_request(x, Game::PET), UI::OK);
        frames(2);
    }
    seconds(0.5);
    std::vector<BunNotif*> e = strip()->entries();
    float x1 = e[1]->position().x, x2 = e[2]->position().x;
    EXPECT_EQ(x1, 60);
    EXPECT_EQ(x2, 130);
    strip()->remove_notif(b[0]);
    EXPECT_TRUE(strip()->is_full());
    // The closing animation (0.15 s), then the slides: the second 0.08 s after the first.
    int start1 = -1, start2 = -1;
    for (int f = 1; f <= 40; ++f) {
        frame();
        if (start1 < 0 && e[1]->position().x < x1 - 0.01f) start1 = f;
        if (start2 < 0 && e[2]->position().x < x2 - 0.01f) start2 = f;
    }
    EXPECT_GE(start1, 9);  // not before the entry has closed
    EXPECT_NEAR((start2 - start1) / 60.0, Notifs::SLIDE_STAGGER, 1.5 / 60);
    EXPECT_NEAR(e[1]->position().x, 0, 0.5f);
    EXPECT_NEAR(e[2]->position().x, 70, 0.5f);
    EXPECT_EQ(strip()->row_width(), 130);
    EXPECT_FALSE(strip()->busy);
    EXPECT_FALSE(strip()->notifs_have_bun(b[0]));
}

TEST_F(WorldTest, TheBusyFlagIsClearedOnEveryPath) {
    TestBun* a = bun(0);
    TestBun* b = bun(1);
    // Removals of a bun without an entry leave the strip free.
    eng::Task t = strip()->remove_notif(a);
    EXPECT_TRUE(t.done());
    EXPECT_FALSE(strip()->busy);
    strip()->remove_notif_no_tween(a);
    EXPECT_FALSE(strip()->busy);
    // An add for a bun that left the world while it waited adds nothing and frees the strip.
    ASSERT_EQ(ui->open_game_request(a, Game::FEED), UI::OK);
    eng::Task late = strip()->add_notif(b, Game::PET);
    b->in_world = false;
    seconds(0.2);
    EXPECT_TRUE(late.done());
    EXPECT_FALSE(strip()->busy);
    EXPECT_FALSE(strip()->notifs_have_bun(b));
    // An entry freed by someone else in the middle of its removal: the strip is free after all.
    BunNotif* entry = strip()->entries()[0];
    eng::Task r = strip()->remove_notif(a);
    eng::Node::free_now(entry);
    seconds(1.5);
    EXPECT_TRUE(r.done());
    EXPECT_FALSE(strip()->busy);
    EXPECT_TRUE(strip()->entries().empty());
    EXPECT_EQ(strip()->row_width(), 0);
    // Two removals asked together run one after the other.
    TestBun* c = bun(2);
    TestBun* d = bun(3);
    ASSERT_EQ(ui->open_game_request(c, Game::FEED), UI::OK);
    frames(2);
    ASSERT_EQ(ui->open_game_request(d, Game::FEED), UI::OK);
    frames(2);
    eng::Task r1 = strip()->remove_notif(c);
    eng::Task r2 = strip()->remove_notif(d);
    seconds(0.2);
    EXPECT_FALSE(r1.done());
    EXPECT_FALSE(r2.done());
    EXPECT_EQ(strip()->entries().size(), 1u);  // the first is out, the second still there
    seconds(1.0);
    EXPECT_TRUE(r1.done());
    EXPECT_TRUE(r2.done());
    EXPECT_TRUE(strip()->entries().empty());
    // A freed bun's entry is still found and removed.
    TestBun* f = bun(4);
    ASSERT_EQ(ui->open_game_request(f, Game::FEED), UI::OK);
    seconds(0.3);
    eng::Task gone = strip()->remove_notif_no_tween(f);
    eng::Node::free_now(f);
    seconds(0.1);
    EXPECT_TRUE(strip()->entries().empty());
}

TEST_F(WorldTest, ATapOnAnEntryGlidesTheCameraUnlessAMenuIsOpenDraggingOrOutOfFocus) {
    TestBun* a = bun(0, {300, 200});
    ASSERT_EQ(ui->open_game_request(a, Game::FEED), UI::OK);
    seconds(0.5);
    BunNotif* e = strip()->entries()[0];
    tap(e);
    ASSERT_EQ(glides.size(), 1u);
    EXPECT_EQ(glides[0], a->get_bun_world_position());  // the middle of the bun standing at (300, 200)
    EXPECT_FALSE(zooms[0]);  // the zoom is kept
    seconds(0.3);
    globals->dragging_in_progress = true;
    tap(e);
    globals->dragging_in_progress = false;
    tree->notify_all(eng::NOTIFICATION_WM_FOCUS_OUT);
    globals->on_focus_out();
    tap(e);
    tree->notify_all(eng::NOTIFICATION_WM_FOCUS_IN);
    globals->on_focus_in();
    auto* s = new eng::Control("Screen");
    show(s, false, false);
    tap(e);
    ui->disable_UI_element(s, true);
    EXPECT_EQ(glides.size(), 1u);
    a->in_world = false;
    seconds(0.3);
    tap(e);
    EXPECT_EQ(glides.size(), 1u);
}

TEST_F(WorldTest, BubblesEaseAlikeAtThirtyAndSixtyFramesASecond) {
    TestBun* a = bun(0, {200, 300});
    std::vector<Vec2> ends;
    for (double dt : {1.0 / 30, 1.0 / 60}) {
        auto* bubble = new HeartBubble();
        bubble->bun = eng::Handle<Bun>(a);
        bubble->set_position({600, 100});
        ui->bubbles()->add_child(bubble);
        tree->iterate(dt);  // ready: placed where it was
        bubble->set_position({600, 100});
        for (double t = 0; t < 0.2 - 1e-9; t += dt) tree->iterate(dt);
        ends.push_back(bubble->position());
        eng::Node::free_now(bubble);
    }
    EXPECT_NEAR(ends[0].x, ends[1].x, 0.01f);
    EXPECT_NEAR(ends[0].y, ends[1].y, 0.01f);
    // One frame's fraction, as the rule says.
    EXPECT_NEAR(FollowElement::ease_fraction(1.0 / 60), 0.416f, 0.001f);
    EXPECT_NEAR(FollowElement::ease_fraction(1.0 / 30), 0.659f, 0.001f);
}

TEST_F(WorldTest, ABubbleStopsAtTheIslandsRightBoundAndWhenItsBunLeaves) {
    // The island spans x from -500 to 500 in the world; the camera puts its centre at 640.
    ui->world_bounds = []() { return std::optional<eng::Rect2>(eng::Rect2(-500, -300, 1000, 600)); };
    tree->set_canvas_transform(eng::Transform2D::translation({640, 360}));
    TestBun* a = bun(0, {0, 0});
    ASSERT_EQ(ui->open_game_request(a, Game::FEED), UI::OK);
    auto* bubble = static_cast<GameBubble*>(a->game_bubble.get());
    seconds(0.5);
    a->set_position({900, 0});  // far off to the right of the island
    seconds(1.0);
    // The top-left corner stops half of 64 left of the bound.
    EXPECT_NEAR(bubble->position().x, 640 + 500 - 32, 0.01f);
    // The bun leaves the tree: the bubble stays where it is.
    a->set_position({0, 0});
    tree->root()->remove_child(a);
    Vec2 at = bubble->position();
    seconds(0.5);
    EXPECT_EQ(bubble->position(), at);
    tree->root()->add_child(a);
}

TEST_F(WorldTest, TheGameBubbleTap) {
    TestBun* a = bun(0);
    ASSERT_EQ(ui->open_game_request(a, Game::PHOTO), UI::OK);
    seconds(0.5);
    auto* bubble = static_cast<GameBubble*>(a->game_bubble.get());
    Vec2 c = centre(bubble);
    // A one-pixel slide up or down cancels it; a sideways one does not.
    press(c, true);
    move(c + Vec2{0, 1}, {0, 1}, true);
    release(c, true);
    EXPECT_EQ(a->requests, 0);
    press(c, true);
    move(c + Vec2{12, 0}, {12, 0}, true);
    release(c, true);
    EXPECT_EQ(a->requests, 1);
    EXPECT_EQ(bubble->press_sound->play_count(), 1);
    // Not while a menu is open; the release after it does nothing.
    auto* s = new eng::Control("Screen");
    show(s, false, false);
    press(c, true);
    ui->disable_UI_element(s, true);
    release(c, true);
    EXPECT_EQ(a->requests, 1);
    // Hidden with the HUD, it takes no taps.
    ui->hide_UI_no_animate();
    EXPECT_FALSE(bubble->takes_taps());
    ui->unhide_UI_no_animate();
    EXPECT_TRUE(bubble->takes_taps());
}

TEST_F(WorldTest, HeartsAreNotDoubledAndShopkeeperHeartsFreeThemselves) {
    TestBun* a = bun(0);
    ui->open_heart_bubble(a);
    eng::Node* first = a->heart_bubble.get();
    ASSERT_NE(first, nullptr);
    seconds(1.0);
    ui->open_heart_bubble(a);
    EXPECT_EQ(a->heart_bubble.get(), first);
    int hearts = 0;
    for (eng::Node* n : ui->bubbles()->children()) hearts += dynamic_cast<HeartBubble*>(n) ? 1 : 0;
    EXPECT_EQ(hearts, 1);
    seconds(1.5);
    EXPECT_FALSE(a->heart_bubble);
    ui->open_heart_bubble(a);
    EXPECT_TRUE(a->heart_bubble);
    // Shopkeeper hearts: several at once, each gone after its animation.
    auto* marker = new eng::Node2D("Marker");
    marker->set_position({700, 200});
    tree->root()->add_child(marker);
    ui->open_heart_bubble_shopkeeper(marker);
    ui->open_heart_bubble_shopkeeper(marker);
    frame();
    int keepers = 0;
    for (eng::Node* n : ui->bubbles()->children()) keepers += dynamic_cast<ShopKeeperBubble*>(n) ? 1 : 0;
    EXPECT_EQ(keepers, 2);
    seconds(2.6);
    keepers = 0;
    for (eng::Node* n : ui->bubbles()->children()) keepers += dynamic_cast<ShopKeeperBubble*>(n) ? 1 : 0;
    EXPECT_EQ(keepers, 0);
}

TEST_F(WorldTest, TutorialHands) {
    auto* b = new eng::Control("Button");
    b->set_position({500, 20});
    b->set_size({100, 60});
    ui->menu_bar()->add_child(b);
    b->set_position({500 - bar()->position().x, 20 - bar()->position().y});
    frame();
    ui->open_tutorial_tap_hand(b);
    TutorialUI* h = ui->tutorial_hand_on(b);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->parent(), ui->tutorial_world_overlay());
    EXPECT_EQ(h->get_follow_position(), (Vec2{565, 59}));
    // No second tap hand for the same node.
    ui->open_tutorial_tap_hand(b);
    EXPECT_EQ(ui->tutorial_world_overlay()->child_count(), 1);
    h->set_mirrored(true);
    EXPECT_EQ(h->get_follow_position(), (Vec2{530, 59}));
    // Drag-grab hands come every time.
    ui->open_tutorial_drag_grab_hand(b);
    ui->open_tutorial_drag_grab_hand(b);
    EXPECT_EQ(ui->tutorial_world_overlay()->child_count(), 3);
    // One close closes one hand.
    ui->close_tutorial_hand(b);
    frame();
    EXPECT_EQ(ui->tutorial_world_overlay()->child_count(), 2);
    // A hand on a button inside a menu lies among the menus, above it.
    auto* menu = new eng::Control("Menu");
    show(menu, false, false);
    auto* inner = menu->add<eng::Control>("Inner");
    ui->open_tutorial_tap_hand(inner);
    ASSERT_NE(ui->tutorial_hand_on(inner), nullptr);
    EXPECT_EQ(ui->tutorial_hand_on(inner)->parent(), ui->menus());
    EXPECT_GT(ui->tutorial_hand_on(inner)->index(), menu->index());
    // A hand whose button is freed stays where it was until it is closed.
    TutorialUI* on_inner = ui->tutorial_hand_on(inner);
    frames(30);
    Vec2 was = on_inner->position();
    eng::Node::free_now(inner);
    frames(10);
    EXPECT_EQ(on_inner->position(), was);
    ui->disable_UI_element(menu, true);
}

TEST_F(WorldTest, CountdownTextAndTicks) {
    struct Row {
        long long s;
        const char* text;
    };
    for (Row r : {Row{3725, "1h 2m"}, Row{3600, "1h 0m"}, Row{120, "2m 0s"}, Row{60, "1m 0s"}, Row{59, "59s"},
                  Row{125, "2m 5s"}, Row{-10, "0s"}})
        EXPECT_EQ(TimerBubble::format_time_left(r.s), r.text) << r.s;
    auto* marker = new eng::Node2D("Timer");
    tree->root()->add_child(marker);
    double finish = clock.unix_time() + 3;
    TimerBubble* t = ui->open_timer(nullptr, finish, marker, [&finish]() { return finish; });
    frame();
    EXPECT_EQ(t->label_text(), "3s");
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        clock.advance(1.0);
        seconds(1.0);
        seen.push_back(t->label_text());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"2s", "1s", "0s", "0s"}));
    EXPECT_FALSE(t->ticking());
    eng::Task closing = ui->close_timer(t, true);
    seconds(0.4);
    EXPECT_TRUE(closing.done());
}

TEST_F(WorldTest, TheWelcomeCaptionShowsForTwoSecondsOneBunAfterTheOther) {
    TestBun* a = bun(0);
    TestBun* b = bun(3);
    eng::Task ta = ui->welcome_bun(a);
    eng::Task tb = ui->welcome_bun(b);
    seconds(0.2);
    ASSERT_TRUE(ui->welcome_bun_text());
    EXPECT_TRUE(ui->UI_is_busy());
    EXPECT_EQ(ui->welcome_bun_text()->bun.get(), a);
    EXPECT_NE(ui->welcome_bun_text()->text().find("Mochi"), std::string::npos);
    ASSERT_EQ(glides.size(), 1u);
    seconds(2.0);
    EXPECT_TRUE(ta.done());
    seconds(0.2);
    EXPECT_EQ(ui->welcome_bun_text()->bun.get(), b);
    seconds(2.2);
    EXPECT_TRUE(tb.done());
    EXPECT_FALSE(ui->UI_is_busy());
    // In box mode no welcome shows, now or later.
    ui->camera_hooks.box_mode = []() { return true; };
    eng::Task tc = ui->welcome_bun(a);
    EXPECT_TRUE(tc.done());
    seconds(0.5);
    EXPECT_FALSE(ui->UI_is_busy());
}

TEST_F(WorldTest, FloatingMenusOpenWithoutTheStackAndShowTheHud) {
    auto* prop = new eng::Node2D("Prop");
    prop->set_position({500, 400});
    tree->root()->add_child(prop);
    // Before the island brings its menus, nothing opens.
    ui->_on_open_prop_menu(prop);
    EXPECT_FALSE(ui->is_prop_menu_open());
    ui->make_prop_menu = [](eng::Node*) {
        auto* m = new eng::Control("PropTapMenu");
        m->set_custom_minimum_size({200, 60});
        return m;
    };
    ui->hide_UI_no_animate();
    ui->_on_open_prop_menu(prop);
    EXPECT_TRUE(ui->is_prop_menu_open());
    EXPECT_FALSE(ui->UI_is_busy());
    auto* m = ui->prop_menus()->child(0);
    EXPECT_EQ(static_cast<eng::Control*>(m)->position(), (Vec2{400, 400}));
    seconds(0.5);
    EXPECT_EQ(ui->ui_state(), UI::UNHIDDEN);
    // Taken away by the menu itself; an opener waiting for an empty stack hears of it.
    int empties = 0;
    ui->UI_empty.connect([&]() { ++empties; });
    ui->disable_UI_element(m, true);
    EXPECT_EQ(empties, 1);
    frame();
    EXPECT_FALSE(ui->is_prop_menu_open());
}

}  // namespace
