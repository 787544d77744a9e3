// Modes, the HUD's hide and show, the shortcuts and the bottom bar's fade.
#include <SDL.h>

#include <string>
#include <vector>

#include "hud_fixture.h"

using namespace ui_test;

namespace {

class ModesTest : public HudFixture {
protected:
    std::string modes() const {
        return std::string(globals->dragging_mode() ? "drag" : "-") + "/" +
               (globals->construction_mode() ? "build" : "-");
    }
    void TearDown() override {
        for (auto* s : screens)
            if (!s->parent()) delete s;
        HudFixture::TearDown();
    }
    eng::Control* screen() {
        auto* c = new eng::Control("Screen");
        screens.push_back(c);
        return c;
    }
    std::vector<eng::Control*> screens;
};

TEST_F(ModesTest, TogglesAsATable) {
    enum Op { DRAG, BUILD, CLEAR };
    struct Step {
        Op op;
        const char* after;
    };
    // Construction always runs with the drag mode; the drag button ends both.
    const Step steps[] = {
        {DRAG, "drag/-"}, {DRAG, "-/-"}, {BUILD, "drag/build"}, {DRAG, "-/-"}, {BUILD, "drag/build"},
        {BUILD, "-/-"},   {DRAG, "drag/-"}, {BUILD, "drag/build"}, {CLEAR, "-/-"}, {CLEAR, "-/-"},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        if (s.op == DRAG)
            ui->_on_toggle_drag_mode();
        else if (s.op == BUILD)
            ui->_on_toggle_construction_mode();
        else
            ui->clear_all_modes();
        EXPECT_EQ(modes(), s.after);
        // The buttons show their mode: outline pinned and the warm tint while on.
        EXPECT_EQ(button("drag_mode")->outline_shown(), globals->dragging_mode());
        EXPECT_EQ(button("construction_mode")->outline_shown(), globals->construction_mode());
        EXPECT_EQ(button("drag_mode")->modulate() == eng::Color::white(), !globals->dragging_mode());
        if (globals->dragging_mode()) {
            EXPECT_NEAR(button("drag_mode")->modulate().r, 1.4f, 0.01f);
        }
        EXPECT_EQ(ui->mode_is_active(), globals->dragging_mode() || globals->construction_mode());
    }
}

TEST_F(ModesTest, ModesEndOnPushesThatClearThemOnFoldingAndOnFocusLoss) {
    ui->_on_toggle_construction_mode();
    // A screen that keeps the modes (the achievements menu, notices).
    eng::Control* keep = screen();
    ASSERT_TRUE(show(keep, false, true));
    EXPECT_EQ(modes(), "drag/build");
    // While a screen is open the toggles do nothing.
    ui->_on_toggle_drag_mode();
    EXPECT_EQ(modes(), "drag/build");
    ui->disable_UI_element(keep, false);
    seconds(0.3);
    // A push that clears them (the shop, the inventory, a game).
    eng::Control* shop = screen();
    ASSERT_TRUE(ui->switch_captive_UI(shop, true, false, false));
    ui->enable_UI_element(shop);
    EXPECT_EQ(modes(), "-/-");
    ui->disable_UI_element(shop, false);
    seconds(0.3);
    // Folding the menu bar.
    tap(bar()->menu_button());
    seconds(0.3);
    ASSERT_TRUE(bar()->open);
    ui->_on_toggle_drag_mode();
    tap(bar()->menu_button());
    EXPECT_EQ(modes(), "-/-");
    seconds(0.3);
    // Losing the window's focus.
    ui->_on_toggle_construction_mode();
    tree->notify_all(eng::NOTIFICATION_WM_FOCUS_OUT);
    EXPECT_EQ(modes(), "-/-");
    tree->notify_all(eng::NOTIFICATION_WM_FOCUS_IN);
}

TEST_F(ModesTest, HudTransitionsAsATableAndNoRequestIsLost) {
    using S = UI::UI_State;
    enum Op { HIDE, SHOW, HIDE_NOW, SHOW_NOW, WAIT };
    struct Step {
        Op op;
        double wait;
        S state;
    };
    // Each row: what is asked, how long after, and the state then.
    const std::vector<std::vector<Step>> cases = {
        {{HIDE, 0, S::HIDING}, {WAIT, 0.5, S::HIDDEN}, {SHOW, 0, S::UNHIDING}, {WAIT, 0.5, S::UNHIDDEN}},
        // A hide asked during an unhide waits for it, then runs.
        {{HIDE, 0.5, S::HIDDEN}, {SHOW, 0.05, S::UNHIDING}, {HIDE, 0, S::HIDING}, {WAIT, 0.2, S::HIDING},
         {WAIT, 0.5, S::HIDDEN}},
        // And the reverse.
        {{HIDE, 0.05, S::HIDING}, {SHOW, 0, S::UNHIDING}, {WAIT, 0.3, S::UNHIDING}, {WAIT, 0.5, S::UNHIDDEN}},
        // Asking again what is under way changes nothing.
        {{HIDE, 0.05, S::HIDING}, {HIDE, 0.5, S::HIDDEN}, {HIDE, 0, S::HIDDEN}},
        // The instant forms overtake any animation.
        {{HIDE, 0.05, S::HIDING}, {SHOW_NOW, 0, S::UNHIDDEN}, {WAIT, 0.5, S::UNHIDDEN}},
        {{SHOW, 0, S::UNHIDDEN}, {HIDE_NOW, 0, S::HIDDEN}, {SHOW, 0.5, S::UNHIDDEN}},
    };
    int n = 0;
    for (const auto& steps : cases) {
        SCOPED_TRACE("case " + std::to_string(n++));
        ui->unhide_UI_no_animate();
        int finished_hides = 0, finished_shows = 0;
        auto c1 = ui->UI_finish_hide.connect([&]() { ++finished_hides; });
        auto c2 = ui->UI_finish_unhide.connect([&]() { ++finished_shows; });
        int asked_hides = 0, asked_shows = 0;
        int i = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE("step " + std::to_string(i++));
            S before = ui->ui_state();
            if (s.op == HIDE) {
                if (before != S::HIDDEN && before != S::HIDING) ++asked_hides;
                ui->_on_hide_UI();
            } else if (s.op == SHOW) {
                if (before != S::UNHIDDEN && before != S::UNHIDING) ++asked_shows;
                ui->_on_unhide_UI();
            } else if (s.op == HIDE_NOW) {
                ui->hide_UI_no_animate();
            } else if (s.op == SHOW_NOW) {
                ui->unhide_UI_no_animate();
            }
            seconds(s.wait);
            EXPECT_EQ(ui->ui_state(), s.state);
        }
        seconds(1.0);
        // Every animated request that started ends with its signal: waiters never hang.
        EXPECT_EQ(finished_hides, asked_hides);
        EXPECT_EQ(finished_shows, asked_shows);
        float a = ui->menu_bar()->modulate().a;
        EXPECT_NEAR(a, ui->ui_state() == S::HIDDEN ? 0.0f : 1.0f, 0.01f);
        ui->UI_finish_hide.disconnect(c1);
        ui->UI_finish_unhide.disconnect(c2);
    }
}

TEST_F(ModesTest, WaitingForTheHudEndsEvenWhenNothingShowsIt) {
    ui->hide_UI_no_animate();
    eng::Task t = ui->wait_for_hud_shown(1.0);
    seconds(0.5);
    EXPECT_FALSE(t.done());
    seconds(0.6);
    EXPECT_TRUE(t.done());
    // And at once after an unhide ends.
    ui->hide_UI_no_animate();
    eng::Task u = ui->wait_for_hud_shown(5.0);
    ui->_on_unhide_UI();
    seconds(0.4);
    EXPECT_TRUE(u.done());
}

TEST_F(ModesTest, ShortcutsInTheirOrderFirstMatchOnlyIgnoredWhileBusy) {
    // D switches the arrange mode, M folds the bar open and shut.
    key(SDLK_d);
    EXPECT_EQ(modes(), "drag/-");
    key(SDLK_d);
    EXPECT_EQ(modes(), "-/-");
    key(SDLK_m);
    EXPECT_TRUE(bar()->open);
    seconds(0.3);
    key(SDLK_m);
    EXPECT_FALSE(bar()->open);
    seconds(0.3);
    // A key bound to two shortcuts counts for the first in the order only (inventory before
    // the arrange mode).
    eng::InputMap::get().bind("inventory", {eng::ActionBinding::KEY, SDLK_x});
    eng::InputMap::get().bind("drag_mode", {eng::ActionBinding::KEY, SDLK_x});
    eng::InputEvent e;
    e.type = eng::InputType::KEY;
    e.keycode = SDLK_x;
    e.pressed = true;
    EXPECT_TRUE(ui->handle_hotkey(e));
    EXPECT_TRUE(e.handled);
    EXPECT_EQ(modes(), "-/-");
    // While a screen is open, nothing.
    eng::Control* s = screen();
    ASSERT_TRUE(show(s, false, false));
    key(SDLK_d);
    key(SDLK_m);
    EXPECT_EQ(modes(), "-/-");
    EXPECT_FALSE(bar()->open);
    eng::InputEvent d;
    d.type = eng::InputType::KEY;
    d.keycode = SDLK_d;
    d.pressed = true;
    EXPECT_FALSE(ui->handle_hotkey(d));
    EXPECT_FALSE(d.handled);
    ui->disable_UI_element(s, false);
}

TEST_F(ModesTest, TheClockFadesTheBottomBarAndMenusLeaveItAsThePlayerChose) {
    ::Clock* c = ui->hud_bottom_bar()->clock();
    CarrotCounter* counter = ui->carrot_counter();
    Notifs* strip = ui->notifs();
    tap(c);
    seconds(0.2);
    EXPECT_TRUE(ui->bottom_bar_hidden);
    EXPECT_NEAR(ui->bottom_bar()->modulate().a, 0.0f, 0.01f);
    EXPECT_FALSE(counter->input_enabled());
    EXPECT_FALSE(strip->row()->is_visible());
    // A screen that hides the HUD and its closing leave the faded bar alone.
    eng::Control* s = screen();
    ASSERT_TRUE(show(s, true, false));
    seconds(0.5);
    ui->disable_UI_element(s, false);
    seconds(0.5);
    EXPECT_TRUE(ui->bottom_bar_hidden);
    EXPECT_NEAR(ui->bottom_bar()->modulate().a, 0.0f, 0.01f);
    EXPECT_NEAR(ui->menu_bar()->modulate().a, 1.0f, 0.01f);
    // The clock stays tappable: the next tap brings the bar back.
    tap(c);
    seconds(0.2);
    EXPECT_FALSE(ui->bottom_bar_hidden);
    EXPECT_NEAR(ui->bottom_bar()->modulate().a, 1.0f, 0.01f);
    EXPECT_TRUE(counter->input_enabled());
    EXPECT_TRUE(strip->row()->is_visible());
    // A tap during a HUD animation does nothing; so does a press that slides 4 px.
    ui->_on_hide_UI();
    seconds(0.05);
    ui->_on_hide_bottom_bar();
    EXPECT_FALSE(ui->bottom_bar_hidden);
    seconds(0.5);
    ui->_on_unhide_UI();
    seconds(0.5);
    press(centre(c), false);
    move(centre(c) + eng::Vec2{4, 0}, {4, 0}, false);
    release(centre(c) + eng::Vec2{4, 0}, false);
    seconds(0.2);
    EXPECT_FALSE(ui->bottom_bar_hidden);
    // Slower motion in smaller steps does not cancel it.
    press(centre(c), false);
    move(centre(c) + eng::Vec2{3, 0}, {3, 0}, false);
    move(centre(c) + eng::Vec2{6, 0}, {3, 0}, false);
    release(centre(c) + eng::Vec2{6, 0}, false);
    seconds(0.2);
    EXPECT_TRUE(ui->bottom_bar_hidden);
}

}  // namespace
