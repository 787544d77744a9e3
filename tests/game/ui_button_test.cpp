// Animated buttons: the attention shake's timing, the outline rules, the press bounce and the
// 8-pixel rule, tab glow and the sinking plain button.
#include <cmath>

#include "game/ui/menu_button.h"
#include "game/ui/sub_menu_button.h"
#include "game/ui/text_button_tr.h"
#include "game/ui/ui_button.h"
#include "ui_fixture.h"

using namespace ui_test;
using eng::Vec2;

namespace {

struct ModeButton : Menu_Button {
    bool white_after_shake = false;
    bool reset_modulate() override { return white_after_shake; }
};

class ButtonTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ui->enable_color();  // the dimmer would take the taps
        seconds(0.2);
    }
    template <class B>
    B* place(B* b) {
        b->set_position({100, 100});
        b->set_size({80, 80});
        ui->menu_bar()->add_child(b);
        frame();
        return b;
    }
    // Steps in hundredths of a second so times can be read exactly.
    void step_to(double& t, double until) {
        while (t + 1e-9 < until) {
            tree->iterate(0.01);
            t += 0.01;
        }
    }
    static constexpr Vec2 CENTRE{140, 140};
};

TEST_F(ButtonTest, ExpandAndShakeTakesSixtyFourHundredthsInItsSteps) {
    auto* b = place(new ModeButton());
    b->set_modulate(eng::Color(1, 0.5f, 0.5f, 1));
    b->expand_and_shake();
    double t = 0;
    step_to(t, 0.05);
    EXPECT_GT(b->scale().x, 1.05f);  // growing towards 1.3
    EXPECT_GT(b->rotation_degrees(), 0.5f);
    step_to(t, 0.10);
    EXPECT_NEAR(b->scale().x, 1.3f, 0.01f);
    step_to(t, 0.20);
    EXPECT_NEAR(b->scale().x, 1.0f, 0.01f);
    EXPECT_LT(b->rotation_degrees(), -0.5f);  // the third step swings the other way
    step_to(t, 0.30);
    EXPECT_NEAR(b->modulate().r, 1.4f, 0.01f);
    EXPECT_NEAR(b->modulate().g, 0.9f, 0.01f);
    EXPECT_NEAR(b->modulate().a, 1.0f, 0.001f);
    // A second call while it runs does nothing.
    std::size_t tracks = b->tween->track_count();
    b->expand_and_shake();
    EXPECT_EQ(b->tween->track_count(), tracks);
    step_to(t, 0.62);
    EXPECT_TRUE(b->is_busy());
    step_to(t, 0.66);
    EXPECT_FALSE(b->is_busy());
    EXPECT_NEAR(b->rotation_degrees(), 0.0f, 0.01f);
    EXPECT_NEAR(b->modulate().g, 0.5f, 0.01f);  // its own tint again

    b->white_after_shake = true;
    b->expand_and_shake();
    step_to(t, 1.4);
    EXPECT_EQ(b->modulate(), eng::Color::white());

    // Not during a press bounce either.
    b->can_do_action = false;
    b->_on_Menu_Button_pressed();
    tracks = b->tween->track_count();
    b->expand_and_shake();
    EXPECT_EQ(b->tween->track_count(), tracks);
}

TEST_F(ButtonTest, OutlineRules) {
    auto* b = place(new Menu_Button());
    // Hover lights it on the desktop only.
    b->set_hovered(true);
    EXPECT_TRUE(b->outline_shown());
    b->set_hovered(false);
    EXPECT_FALSE(b->outline_shown());
    tree->set_touchscreen(true);
    b->set_hovered(true);
    EXPECT_FALSE(b->outline_shown());
    b->set_hovered(false);
    // A finger on it lights it until it lifts.
    press(CENTRE, true);
    EXPECT_TRUE(b->outline_shown());
    release(CENTRE, true);
    EXPECT_FALSE(b->outline_shown());
    tree->set_touchscreen(false);

    // Pinned: survives hover, touch and leaving the screen; released by disable_outline.
    b->enable_outline();
    b->set_hovered(true);
    b->set_hovered(false);
    press(CENTRE, false);
    release(CENTRE, false);
    ui->menu_bar()->remove_child(b);
    ui->menu_bar()->add_child(b);
    EXPECT_TRUE(b->outline_shown());
    b->disable_outline();
    EXPECT_FALSE(b->outline_shown());
    EXPECT_FALSE(b->manual_override);

    // Disabled: no outline, no sound, no bounce, and pinning leaves manual_override alone.
    seconds(0.3);
    int sounds = b->press_sound->play_count();
    b->set_disabled(true);
    b->enable_outline();
    EXPECT_FALSE(b->manual_override);
    EXPECT_FALSE(b->outline_shown());
    press(CENTRE, false);
    release(CENTRE, false);
    EXPECT_EQ(b->press_sound->play_count(), sounds);
    EXPECT_FALSE(b->is_busy());
}

TEST_F(ButtonTest, PressSoundsUnlessDraggedEightPixelsOrOutOfFocus) {
    struct Case {
        const char* name;
        float move;
        bool focus_out;
        int sounds;
    };
    const Case cases[] = {
        {"tap", 0, false, 1},
        {"wobble of 7 px", 7, false, 1},
        {"drag of 8 px", 8, false, 0},
        {"tap out of focus", 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* b = place(new Menu_Button());
        int presses = 0;
        b->pressed.connect([&]() { ++presses; });
        tree->notify_all(c.focus_out ? eng::NOTIFICATION_WM_FOCUS_OUT : eng::NOTIFICATION_WM_FOCUS_IN);
        press(CENTRE, false);
        if (c.move > 0) move(CENTRE + Vec2{0, c.move}, {0, c.move}, false);
        release(CENTRE, false);
        EXPECT_EQ(presses, 1);  // the press itself counts either way
        EXPECT_EQ(b->press_sound->play_count(), c.sounds);
        EXPECT_TRUE(b->is_busy());  // it bounces either way
        seconds(0.3);
        EXPECT_NEAR(b->scale().x, 1.0f, 0.001f);
        eng::Node::free_now(b);
    }
    tree->notify_all(eng::NOTIFICATION_WM_FOCUS_IN);
}

TEST_F(ButtonTest, ATabGlowsOnceWhenChosenAndDimsWhenAnotherIs) {
    auto* a = place(new SubMenuButton("A"));
    auto* b = place(new SubMenuButton("B"));
    a->enable_outline();
    a->enable_outline();
    seconds(0.3);
    EXPECT_TRUE(a->currently_selected);
    EXPECT_NEAR(a->modulate().r, 1.1f, 0.01f);
    EXPECT_TRUE(a->outline_shown());
    // Choosing B: A is dimmed, B glows.
    a->disable_outline();
    b->enable_outline();
    seconds(0.3);
    EXPECT_FALSE(a->currently_selected);
    EXPECT_NEAR(a->modulate().r, 1.0f, 0.01f);
    EXPECT_NEAR(b->modulate().r, 1.1f, 0.01f);
    // Off the screen the glow is set at once, brighter.
    auto* c = new SubMenuButton("C");
    c->enable_outline();
    EXPECT_NEAR(c->modulate().r, 1.2f, 0.001f);
    delete c;
}

TEST_F(ButtonTest, PlainButtonSinksWhileHeldAndTextButtonOutlinesItsText) {
    auto* b = place(new UI_Button());
    press(CENTRE, false);
    seconds(0.35);
    EXPECT_NEAR(b->sink_offset().x, 2.0f, 0.05f);
    EXPECT_NEAR(b->sink_offset().y, 2.0f, 0.05f);
    release(CENTRE, false);
    seconds(0.35);
    EXPECT_NEAR(b->sink_offset().x, 0.0f, 0.05f);

    auto* t = place(new TextButton_TR());
    t->set_text("Collect all", 8);
    frames(2);
    EXPECT_EQ(t->outline()->text(), "Collect all");
    EXPECT_EQ(t->outline()->style().outline, 8);
    EXPECT_EQ(t->outline()->style().outline_color, eng::Color::white());
    EXPECT_EQ(t->size(), t->label()->size());
    t->set_hovered(true);
    EXPECT_TRUE(t->outline()->is_visible());
    t->set_hovered(false);
    EXPECT_FALSE(t->outline()->is_visible());
    t->set_text_color(eng::Color(1, 0.8f, 0.21f));
    EXPECT_EQ(t->label()->style().color, eng::Color(1, 0.8f, 0.21f));
}

}  // namespace
