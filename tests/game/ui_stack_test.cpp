// The modal stack: entries, the busy gate, the dimmer and the HUD after each push and removal,
// and notices that wait for an empty stack.
#include <string>
#include <vector>

#include "game/ui/long_notification.h"
#include "game/ui/notification.h"
#include "ui_fixture.h"

using namespace ui_test;

namespace {

class StackTest : public UiFixture {
protected:
    void TearDown() override {
        for (auto* s : screens)
            if (!s->parent()) delete s;
        UiFixture::TearDown();
    }
    eng::Control* screen(const std::string& name) {
        auto* c = new eng::Control(name);
        c->set_size({100, 100});
        screens.push_back(c);
        return c;
    }
    std::string entries() const {
        std::string out;
        for (auto& e : ui->captive_UI()) out += (out.empty() ? "" : " ") + (e.node ? e.node->name() : "?");
        return out;
    }
    std::vector<eng::Control*> screens;
};

TEST_F(StackTest, PushesAndRemovalsKeepEntriesGateDimmerAndHudInStep) {
    // A dims; B hides the HUD and dims; C does neither.
    eng::Control* A = screen("A");
    eng::Control* B = screen("B");
    eng::Control* C = screen("C");
    struct Flags {
        bool hide, dim;
    };
    auto flags = [&](eng::Node* n) { return n == A ? Flags{false, true} : n == B ? Flags{true, true} : Flags{false, false}; };
    enum Op { PUSH, REMOVE };
    struct Step {
        Op op;
        eng::Node* node;
        bool pushed;          // what the push answered
        const char* entries;  // the stack afterwards, bottom first
        bool busy;
        UI::ColorState color;
        eng::Node* dimmer_below;  // the screen the dimmer lies directly under, when dimmed
        UI::UI_State hud;
    };
    const std::vector<Step> steps = {
        {PUSH, A, true, "A", true, UI::COLOR_DISABLED, A, UI::UNHIDDEN},
        {PUSH, A, false, "A", true, UI::COLOR_DISABLED, A, UI::UNHIDDEN},  // the top again: refused
        {PUSH, C, true, "A C", true, UI::COLOR_DISABLED, A, UI::UNHIDDEN},  // C does not move the dimmer
        {REMOVE, C, true, "A", true, UI::COLOR_DISABLED, A, UI::UNHIDDEN},  // the dimmer stays under A
        {PUSH, B, true, "A B", true, UI::COLOR_DISABLED, B, UI::HIDDEN},
        {PUSH, A, true, "A B A", true, UI::COLOR_DISABLED, A, UI::HIDDEN},  // a deeper node again
        {REMOVE, A, true, "B", true, UI::COLOR_DISABLED, B, UI::HIDDEN},    // both of A's entries go
        {PUSH, C, true, "B C", true, UI::COLOR_DISABLED, B, UI::HIDDEN},
        {REMOVE, B, true, "C", true, UI::COLOR_ENABLED, nullptr, UI::HIDDEN},  // a deeper entry: the top decides
        {REMOVE, C, true, "", false, UI::COLOR_ENABLED, nullptr, UI::UNHIDDEN},
    };
    int empties = 0;
    ui->UI_empty.connect([&]() { ++empties; });
    seconds(0.5);  // the world starts dimmed behind the loading screen
    ui->enable_color();
    seconds(0.5);
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        if (s.op == PUSH) {
            EXPECT_EQ(show(s.node, flags(s.node).hide, flags(s.node).dim), s.pushed);
        } else {
            ui->disable_UI_element(s.node, false);
        }
        seconds(1.0);
        EXPECT_EQ(entries(), s.entries);
        EXPECT_EQ(ui->UI_is_busy(), s.busy);
        EXPECT_EQ(ui->color_state(), s.color);
        EXPECT_EQ(ui->color_disabler()->is_visible(), s.color != UI::COLOR_ENABLED);
        if (s.dimmer_below) {
            ASSERT_EQ(s.dimmer_below->parent(), ui->menus());
            EXPECT_EQ(ui->color_disabler()->index() + 1, s.dimmer_below->index());
        }
        EXPECT_EQ(ui->ui_state(), s.hud);
        if (!s.entries[0]) {
            EXPECT_EQ(ui->menus()->child_count(), 1);  // only the dimmer is left
        }
    }
    EXPECT_EQ(empties, 1);
}

TEST_F(StackTest, RemovingTheLastScreenFadesTheDimmerInATenthAndEmitsEmpty) {
    eng::Control* A = screen("A");
    show(A);
    seconds(0.5);
    int empties = 0;
    ui->UI_empty.connect([&]() { ++empties; });
    ui->disable_UI_element(A, false);
    EXPECT_EQ(empties, 1);
    EXPECT_EQ(ui->color_state(), UI::ENABLING_COLOR);
    frames(5);  // 0.083 s
    EXPECT_EQ(ui->color_state(), UI::ENABLING_COLOR);
    frames(2);
    EXPECT_EQ(ui->color_state(), UI::COLOR_ENABLED);

    // Something outside the stack (a floating menu) closing on an empty stack wakes the waiters too.
    eng::Control* floating = screen("Floating");
    ui->prop_menus()->add_child(floating);
    ui->disable_UI_element(floating, false);
    EXPECT_EQ(empties, 2);
    // Something that is not under the UI root is left alone.
    eng::Control* stranger = screen("Stranger");
    tree->root()->add_child(stranger);
    ui->disable_UI_element(stranger, true);
    EXPECT_EQ(stranger->parent(), tree->root());
    EXPECT_EQ(empties, 2);
}

TEST_F(StackTest, TopmostIsFalseWhileASubMenuIsOpen) {
    eng::Control* A = screen("A");
    EXPECT_FALSE(ui->is_UI_topmost(A));
    show(A);
    EXPECT_TRUE(ui->is_UI_topmost(A));
    auto* subs = A->add<eng::Control>("SubMenus");
    EXPECT_TRUE(ui->is_UI_topmost(A));
    subs->add<eng::Control>("Sub");
    EXPECT_FALSE(ui->is_UI_topmost(A));
}

TEST_F(StackTest, LongNoticesAskedOverAMenuShowOneAtATimeInOrder) {
    auto* menu = new TestMenu();
    screens.push_back(menu);
    show(menu);
    seconds(0.5);
    ui->open_long_notification("first", "one");
    ui->open_long_notification("second", "two");
    ui->open_long_notification("third", "three");
    // A small notice does not wait: it shows over the menu at once.
    ui->open_notification("small");
    seconds(0.5);
    ASSERT_NE(dynamic_cast<Notification*>(top()), nullptr);
    static_cast<Notification*>(top())->_on_ExitButton_pressed();
    seconds(0.5);
    EXPECT_EQ(top(), menu);

    menu->request_disable();
    std::vector<std::string> shown;
    for (int round = 0; round < 3; ++round) {
        seconds(0.6);
        auto* notice = dynamic_cast<LongNotification*>(top());
        ASSERT_NE(notice, nullptr) << round;
        EXPECT_EQ(ui->captive_UI().size(), 1u);  // one at a time
        shown.push_back(notice->title->text());
        notice->ok_button->pressed.emit();
    }
    seconds(0.6);
    EXPECT_EQ(shown, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_FALSE(ui->UI_is_busy());
}

}  // namespace
