// Menus close once, by the gestures meant for them; popups fit, answer and link safely; the
// loading notice cannot be closed by the player.
#include <functional>
#include <string>
#include <vector>

#include "engine/i18n/translation.h"
#include "engine/platform/os.h"
#include "game/ui/confirmation_menu.h"
#include "game/ui/loading_bun.h"
#include "game/ui/long_notification.h"
#include "game/ui/pop_up_menu.h"
#include "game/ui/theme.h"
#include "ui_fixture.h"

using namespace ui_test;
using eng::Vec2;

namespace {

// These points are measured against TestMenu's rectangle, (440, 210) to (840, 510), and must move
// with it.
constexpr Vec2 OUTSIDE{100, 100};
constexpr Vec2 INSIDE{640, 360};
constexpr Vec2 ON_EXIT_BUTTON{800, 250};      // the drawn button, inside the corner square
// The square covers x 760 to 840 and y 210 to 290, so this point is 5 px inside both outer limits.
constexpr Vec2 CORNER_OFF_BUTTON{835, 285};   // in the 80 px corner square, off the drawn button

class MenuTest : public UiFixture {
public:
    // A closed menu is taken out of the tree but not deleted, so the test owns it from then on.
    // Menus still in the tree die with it, which is why the parents are checked before the base
    // TearDown destroys it.
    void TearDown() override {
        for (auto* m : menus)
            if (!m->parent()) delete m;
        UiFixture::TearDown();
    }
    // Flags and hotkey are set before the menu is shown. The 0.4 s wait covers the bounce-in,
    // during which the input disabler is still up and a gesture would not be a fair test.
    TestMenu* open_menu(bool fullscreen = false, const std::string& hotkey = {}) {
        auto* m = new TestMenu();
        m->fullscreen = fullscreen;
        m->hotkey = hotkey;
        menus.push_back(m);
        show(m);
        seconds(0.4);
        return m;
    }
    std::vector<BouncyMenu*> menus;
};

TEST_F(MenuTest, ClosingGestures) {
    using Script = std::function<void(MenuTest&, bool touch)>;
    // The sounds show how often the menu accepted a close, and button_presses shows by which way.
    // A touch on the exit button closes the menu without the button firing, so it expects 1 sound
    // but 0 presses.
    struct Case {
        const char* name;
        Script events;
        bool touch;
        bool fullscreen;
        bool closes;
        int sounds;
        int button_presses;  // how often the exit button itself fired
    };
    auto tap = [](Vec2 p) { return Script([p](MenuTest& t, bool touch) { t.press(p, touch), t.release(p, touch); }); };
    // Two moves of the same step. With 4 px each one is a scroll and the menu stays; with 3 px
    // neither is, so the release closes the menu although the pointer has gone 6 px in all.
    auto drag_outside = [](float step) {
        return Script([step](MenuTest& t, bool touch) {
            t.press(OUTSIDE, touch);
            t.move(OUTSIDE + Vec2{step, 0}, {step, 0}, touch);
            t.move(OUTSIDE + Vec2{2 * step, 0}, {step, 0}, touch);
            t.release(OUTSIDE + Vec2{2 * step, 0}, touch);
        });
    };
    Script in_then_out = [](MenuTest& t, bool touch) { t.press(INSIDE, touch), t.release(OUTSIDE, touch); };
    Script out_then_in = [](MenuTest& t, bool touch) { t.press(OUTSIDE, touch), t.release(INSIDE, touch); };
    Script cancel = [](MenuTest& t, bool) { t.key(SDLK_ESCAPE); };
    Script hotkey = [](MenuTest& t, bool) { t.key(SDLK_t); };
    Script back = [](MenuTest& t, bool) { t.back_request(); };
    // The tap on the button starts the closing, and one frame later the other exits arrive while
    // the menu is still bouncing out. They must add neither a sound nor a button press.
    Script two_quick = [](MenuTest& t, bool touch) {
        t.press(ON_EXIT_BUTTON, touch), t.release(ON_EXIT_BUTTON, touch);
        t.frame();
        t.key(SDLK_ESCAPE);
        t.back_request();
        t.press(OUTSIDE, touch), t.release(OUTSIDE, touch);
    };
    const std::vector<Case> cases = {
        {"tap outside", tap(OUTSIDE), false, false, true, 1, 0},
        {"tap outside", tap(OUTSIDE), true, false, true, 1, 0},
        {"tap outside a full-screen menu", tap(OUTSIDE), false, true, false, 0, 0},
        {"tap outside a full-screen menu", tap(OUTSIDE), true, true, false, 0, 0},
        {"tap inside", tap(INSIDE), false, false, false, 0, 0},
        {"press inside, release outside", in_then_out, false, false, false, 0, 0},
        {"press inside, release outside", in_then_out, true, false, false, 0, 0},
        {"press outside, release inside", out_then_in, true, false, false, 0, 0},
        {"drag outside, 4 px in one move", drag_outside(4), false, false, false, 0, 0},
        {"drag outside, 4 px in one move", drag_outside(4), true, false, false, 0, 0},
        {"drag outside, 3 px moves", drag_outside(3), false, false, true, 1, 0},
        {"cancel key", cancel, false, false, true, 1, 0},
        {"cancel key on a full-screen menu", cancel, false, true, true, 1, 0},
        {"its hotkey", hotkey, false, false, true, 1, 0},
        {"back request", back, true, true, true, 1, 0},
        {"exit button", tap(ON_EXIT_BUTTON), false, false, true, 1, 1},
        {"exit button", tap(ON_EXIT_BUTTON), true, true, true, 1, 0},
        {"touch corner off the button", tap(CORNER_OFF_BUTTON), true, true, true, 1, 0},
        {"mouse in the corner off the button", tap(CORNER_OFF_BUTTON), false, true, false, 0, 0},
        {"exit button, cancel, back and a tap outside at once", two_quick, false, false, true, 1, 1},
        {"exit button, cancel, back and a tap outside at once", two_quick, true, false, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.touch ? " (touch)" : " (mouse)"));
        // Set before the menu opens, so that it is shown and used in the same mode.
        tree->set_touchscreen(c.touch);
        TestMenu* m = open_menu(c.fullscreen, "tipsmenu");
        int exit_button_presses = 0;
        m->exit_button->pressed.connect([&]() { ++exit_button_presses; });
        c.events(*this, c.touch);
        seconds(0.5);
        // The half second before this lets a closing menu finish its bounce-out, since it stays in
        // the stack until then.
        EXPECT_EQ(!ui->captive_UI_has(m), c.closes);
        EXPECT_EQ(m->press_sound->play_count(), c.sounds);
        EXPECT_EQ(exit_button_presses, c.button_presses);
        // A menu that rightly stayed open is removed here; otherwise it would lie under the next
        // case's menu and the cases would affect each other.
        if (ui->captive_UI_has(m)) ui->disable_UI_element(m, false);
        seconds(0.3);
    }
}

TEST_F(MenuTest, ExitsReachOnlyTheTopMenuAndNothingDuringADrag) {
    TestMenu* below = open_menu();
    TestMenu* above = open_menu();
    // With this flag set, neither the cancel key nor a tap outside may close even the top menu.
    // The same key works as soon as it is cleared.
    globals->dragging_in_progress = true;
    key(SDLK_ESCAPE);
    press(OUTSIDE, false), release(OUTSIDE, false);
    seconds(0.5);
    EXPECT_TRUE(ui->captive_UI_has(above));
    globals->dragging_in_progress = false;
    key(SDLK_ESCAPE);
    seconds(0.5);
    EXPECT_FALSE(ui->captive_UI_has(above));
    EXPECT_TRUE(ui->captive_UI_has(below));
    // The lower menu must not have begun to close either: its sound would have given that away.
    EXPECT_EQ(below->press_sound->play_count(), 0);

    // While a sub-menu is open the grid menu takes no exit.
    below->add<eng::Control>("SubMenus")->add<eng::Control>("Sub");
    key(SDLK_ESCAPE);
    back_request();
    seconds(0.5);
    EXPECT_TRUE(ui->captive_UI_has(below));
}

TEST_F(MenuTest, AKeptMenuShownAgainStartsSmallAndBlockedAndBouncesIn) {
    TestMenu* m = open_menu();
    EXPECT_FALSE(m->input_disabler->is_visible());
    EXPECT_EQ(m->scale(), (Vec2{1, 1}));
    m->request_disable();
    seconds(0.4);
    // Removal from the tree does not delete the menu, so m stays valid and the same object can be
    // shown again.
    ASSERT_EQ(m->parent(), nullptr);
    EXPECT_TRUE(m->input_disabler->is_visible());
    show(m);
    // No frame has run since show(), so these are the starting values of the bounce: active at
    // once, but blocked, transparent and at 0.3 of its size.
    EXPECT_EQ(m->menu_state, BouncyMenu::ACTIVE);
    EXPECT_TRUE(m->input_disabler->is_visible());
    EXPECT_NEAR(m->modulate().a, 0.0f, 0.01f);
    EXPECT_NEAR(m->scale().x, 0.3f, 0.01f);
    seconds(0.4);
    EXPECT_FALSE(m->input_disabler->is_visible());
    EXPECT_NEAR(m->scale().x, 1.0f, 0.001f);
}

TEST_F(MenuTest, ExitSignalThenCancelWorkThenRemoval) {
    TestMenu* m = open_menu();
    eng::Signal<> exit_tips_menu;
    std::vector<std::string> order;
    m->exit_signal = &exit_tips_menu;
    // Each entry also records whether the menu was still in the UI's stack at that moment, so the
    // order and the state are checked together.
    exit_tips_menu.connect([&]() { order.push_back(std::string("signal ") + (ui->captive_UI_has(m) ? "on" : "off")); });
    m->cancel_work = [&]() { order.push_back(std::string("work ") + (ui->captive_UI_has(m) ? "on" : "off")); };
    ui->UI_empty.connect([&]() { order.push_back("removed"); });
    m->request_disable();
    m->request_disable();  // a second close request is ignored
    // No frame has run yet; a hook called straight from request_disable() would already be in the
    // list.
    EXPECT_TRUE(order.empty());  // all of it after the bounce-out
    seconds(0.5);
    // Each entry appears once, though closing was asked for twice. Both hooks still find the menu
    // in the stack, and UI_empty comes after them.
    EXPECT_EQ(order, (std::vector<std::string>{"signal on", "work on", "removed"}));
}

TEST_F(MenuTest, IconBoxHeights) {
    // The step lies just above 150: an icon of 150 gets a box of 150, while one of 151 gets 180.
    // An icon without content and a null pointer both give 100.
    PopupIcon at_150("\xF0\x9F\x9A\xAA", 150), at_151("\xF0\x9F\x9A\xAA", 151), none;
    EXPECT_EQ(PopUpMenu::get_icon_min_y_size(&at_150), 150);
    EXPECT_EQ(PopUpMenu::get_icon_min_y_size(&at_151), 180);
    EXPECT_EQ(PopUpMenu::get_icon_min_y_size(&none), 100);
    EXPECT_EQ(PopUpMenu::get_icon_min_y_size(nullptr), 100);

    ui->open_confirmation_menu(at_151, std::string("Sure?"), std::nullopt, {}, {});
    seconds(0.6);
    auto* m = dynamic_cast<ConfirmationMenu*>(top());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->icon->custom_minimum_size().y, 180);
    EXPECT_FALSE(m->sub_label->is_visible());  // no subtext, no line
    // The frame was fitted to the content and the popup sits in the middle.
    EXPECT_NEAR(m->outer_container->size().y,
                m->menu_content->size().y + m->top->size().y + m->bottom->size().y, 1.0f);
    EXPECT_NEAR(m->global_rect().center().x, 640, 1.0f);
    EXPECT_NEAR(m->global_rect().center().y, 360, 1.0f);
}

TEST_F(MenuTest, ConfirmationAnswersAndTheBackRequestMeansNo) {
    struct Asker : eng::Node {};
    int yes = 0, no = 0;
    // The callbacks are tied to this node, which lets the second half take the asker away while
    // its question is still open.
    auto* asker = tree->root()->add<Asker>();
    ui->open_confirmation_menu({}, std::string("Demolish?"), std::string(""), UiCallback(asker, [&]() { ++yes; }),
                               UiCallback(asker, [&]() { ++no; }));
    seconds(0.6);
    auto* m = dynamic_cast<ConfirmationMenu*>(top());
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->sub_label->is_visible());  // an empty subtext shows no line either
    EXPECT_EQ(m->yes_button->label()->text(), eng::tr("UI_YES"));
    // Only the first of the two requests may answer. If the second got through during the
    // bounce-out, no would be 2.
    back_request();
    back_request();  // during the bounce-out: nothing
    seconds(0.5);
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 0);
    EXPECT_FALSE(ui->UI_is_busy());

    // A callback whose asker is gone is skipped; the popup still closes.
    ui->open_confirmation_menu({}, std::string("Move?"), std::string("It will be put back."),
                               UiCallback(asker, [&]() { ++yes; }), {});
    seconds(0.6);
    m = dynamic_cast<ConfirmationMenu*>(top());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->sub_label->is_visible());
    // Freed while the popup still holds the callback. The lambda counts in a local that is still
    // alive, so a call made by mistake would show as yes == 1.
    eng::Node::free_now(asker);
    m->yes_button->pressed.emit();
    seconds(0.5);
    EXPECT_EQ(yes, 0);
    EXPECT_FALSE(ui->UI_is_busy());
}

TEST_F(MenuTest, OnlyWebLinksLeaveTheGameAndTheNoticeStaysOpen) {
    std::vector<std::string> opened;
    // Stands in for the system's browser and records what would have been opened. The handler is
    // global and refers to a local list, so it is reset at the end of the test.
    eng::set_url_handler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    ui->open_long_notification("News", "[img=40]\xF0\x9F\xA5\x95[/img] Read [url=https://pomelune.example/news]more[/url]");
    seconds(0.6);
    auto* n = dynamic_cast<LongNotification*>(top());
    ASSERT_NE(n, nullptr);
    // rfind with a start of 0 can match only at the very beginning, so this checks a prefix.
    EXPECT_EQ(n->description->text().rfind("[center]", 0), 0u);
    EXPECT_FALSE(n->icon->is_visible());
    // The signal is emitted directly, so no laid-out text has to be hit. Only the https link may
    // reach the handler; the file and javascript ones are dropped.
    n->description->meta_clicked.emit("https://pomelune.example/news");
    n->description->meta_clicked.emit("file:///etc/passwd");
    n->description->meta_clicked.emit("javascript:alert(1)");
    seconds(0.3);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://pomelune.example/news"}));
    EXPECT_EQ(top(), n);
    eng::set_url_handler(nullptr);
}

TEST_F(MenuTest, TheLoadingNoticeCannotBeClosedByThePlayer) {
    LoadingBun* bun = ui->open_load_notification();
    ASSERT_NE(bun, nullptr);
    seconds(0.4);
    // An ordinary menu is ACTIVE as soon as it is shown, whereas this one is still GOING after 0.4
    // s.
    EXPECT_EQ(bun->menu_state, BouncyMenu::GOING);
    EXPECT_NE(bun->text_label->text().find(eng::tr("MSG_LOADING")), std::string::npos);
    EXPECT_NE(bun->text_label->text().find("[shake rate=5 level=10]"), std::string::npos);
    for (bool touch : {false, true}) {
        tree->set_touchscreen(touch);
        press(OUTSIDE, touch), release(OUTSIDE, touch);
        key(SDLK_ESCAPE);
        back_request();
    }
    seconds(0.5);
    EXPECT_EQ(top(), bun);
    EXPECT_EQ(bun->press_sound->play_count(), 0);

    LoadingBun* second = ui->open_load_notification(std::string("Counting carrots"));
    seconds(0.3);
    EXPECT_NE(second->text_label->text().find("Counting carrots"), std::string::npos);
    ui->close_load_notification();
    // No frame runs after the close, so the stack is free at once. The single child below also
    // shows that opening the notice twice did not leave two of them.
    EXPECT_FALSE(ui->UI_is_busy());
    EXPECT_EQ(ui->menus()->child_count(), 1);
}

TEST_F(MenuTest, APopupTooWideForItsScreenShrinksToFitAndRefitsWhenTheWindowChanges) {
    // A canvas of `view` units shown one pixel a unit.
    auto canvas = [&](Vec2 view) {
        tree->set_base_size(view);
        tree->set_window_size(view);
        frames(2);
    };
    ui->open_confirmation_menu({}, std::string("Sure?"), std::nullopt, {}, {});
    seconds(0.6);
    auto* m = dynamic_cast<ConfirmationMenu*>(top());
    ASSERT_NE(m, nullptr);
    // Fitting changes the popup's scale and not the size of its frame, so this one measurement
    // serves all the cases.
    const Vec2 frame = m->outer_container->size();
    ASSERT_GT(frame.x, 504.0f);
    struct Case {
        const char* name;
        Vec2 view;
        float scale;
    };
    // The popup may take 96 % of the screen in either direction and is never enlarged. At 504 wide
    // that leaves 483.84 units, so a frame 604.8 wide would get a scale of 0.8. The last case
    // returns to the first size to show that the scale recovers and does not keep shrinking from
    // its last value.
    const Case cases[] = {
        {"wide", {1280, 720}, 1.0f},
        {"tall", {720, 1280}, 1.0f},
        {"narrow", {504, 1134}, 504 * 0.96f / frame.x},
        {"short", {1280, 300}, 300 * 0.96f / frame.y},
        {"wide again", {1280, 720}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas(c.view);
        EXPECT_NEAR(m->scale().x, c.scale, 1e-3f);
        // The scale now and the one the bounces work towards must agree, or the next bounce would
        // end at the wrong size.
        EXPECT_NEAR(m->rest_scale(), c.scale, 1e-3f);
        // Whole on the screen and in its middle.
        const eng::Transform2D t = m->get_global_transform();
        // The container's position is local to the menu, so the menu's transform, scale included,
        // turns its two edges into canvas units.
        const Vec2 left = t.xform(m->outer_container->position());
        const Vec2 right = t.xform(m->outer_container->position() + frame);
        EXPECT_GE(left.x, -0.5f);
        EXPECT_LE(right.x, c.view.x + 0.5f);
        EXPECT_NEAR((left.x + right.x) / 2, c.view.x / 2, 1.0f);
    }
    // Opened in the narrow screen, it bounces in to its fitted size and out from it.
    m->request_disable();
    seconds(0.5);
    canvas({504, 1134});
    ui->open_confirmation_menu({}, std::string("Sure?"), std::nullopt, {}, {});
    seconds(0.6);
    m = dynamic_cast<ConfirmationMenu*>(top());
    ASSERT_NE(m, nullptr);
    // This is a new popup, so its own frame is measured again. Ending at the fitted scale shows
    // that the bounce-in does not run on to 1.
    EXPECT_NEAR(m->scale().x, 504 * 0.96f / m->outer_container->size().x, 1e-3f);
    EXPECT_FALSE(m->input_disabler->is_visible());
}

TEST_F(MenuTest, FullScreenMenusScaleTheirLayoutByTheShortSide) {
    struct Case {
        Vec2 view;
        float scale;
    };
    // The scale is the shorter side over 720, whichever way the screen is turned: 504 / 720 = 0.7
    // for the narrow one, and 1280 / 720 = 1.78 for the square, so unlike the popups it may exceed
    // 1. An empty view gives 1 and not 0, which would make the layout vanish.
    const Case cases[] = {
        {{1280, 720}, 1.0f}, {{720, 1280}, 1.0f},         {{1280, 1280}, 1280 / 720.0f},
        {{504, 1134}, 0.7f}, {{600, 1067}, 600 / 720.0f}, {{0, 0}, 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(theme::content_scale(c.view), c.scale, 1e-4f) << c.view.x << " x " << c.view.y;
}

}  // namespace
