// The menu bar: the menu button's call for attention as a table of events, the fold and
// unfold and their guards, the order and the place of the buttons by side and orientation,
// the tip-jar and achievements buttons, and the mode buttons' shake.
#include <string>
#include <vector>

#include "game/ui/camera_selection_menu.h"
#include "game/ui/hud/achievements_button.h"
#include "game/ui/hud/attention_shake.h"
#include "game/ui/hud/menu_tip_jar_button.h"
#include "game/ui/screen.h"
#include "hud_fixture.h"

using namespace ui_test;

namespace {

// Puts the menu bar into a known state through the wallet, the achievements and its own flags,
// then sends taps, signals or direct calls and checks the result. A waiting tip or an unclaimed
// reward is what makes a folded bar call for attention, and the running shake timer is read as the
// sign of it. The buttons are looked up through buttons_node, which points at the row or the
// column by orientation. The bar starts folded, and tests that unfold it let the animation end
// before they go on, since a press during it is ignored. Two tests add a second UI root to see how
// a fresh bar starts.
class MenuBarTest : public HudFixture {
protected:
    void set_tip(bool waiting) {
        auto& w = *globals->wallet;
        // Adds a tip only to an empty jar, so asking twice does not pile tips up.
        if (waiting && w.is_tip_jar_empty()) w.add_tip(1, 2, CarrotType::CARROT, 5);
        // Walks a copy of the list, because remove_tip changes the wallet's own list during the
        // loop.
        if (!waiting)
            for (auto tip : std::vector<Wallet::TipPtr>(w.get_tips())) w.remove_tip(tip);
    }
    void set_reward(bool waiting) {
        auto& a = *globals->achievements;
        // Writes the record directly and emits no signal here, so a test decides itself when the
        // bar hears of it.
        if (waiting)
            a.earned_achievements["bun_beach"] = RewardState::UNCLAIMED;
        else
            a.earned_achievements.clear();
    }
    bool attention() const { return bar()->expand_shake_timer->running(); }
    std::vector<std::string> order() const {
        std::vector<std::string> out;
        for (eng::Node* n : bar()->buttons_node->children()) out.push_back(n->name());
        return out;
    }
};

TEST_F(MenuBarTest, AttentionShakeRulesAsATable) {
    enum Event { ADD_TIP, EMPTY_JAR, TASK_DONE, UNLOCKED, TASK_CLAIMED, STAMP_CLAIMED, REWARD_CLAIMED, NEXT_DAY };
    struct Row {
        Event event;
        bool folded, tip, reward;
        bool before, after;
    };
    // Each row holds the event, whether the bar is folded, whether a tip and a reward wait, and
    // the attention before and after. Row 3, for example, empties the jar of a folded bar while a
    // reward waits: the shake was running and must go on. The tip and reward columns describe the
    // records as they stand when the event arrives.
    const Row rows[] = {
        {ADD_TIP, true, true, false, false, true},
        {ADD_TIP, false, true, false, false, false},  // a tip while open: no shake
        {EMPTY_JAR, true, false, false, true, false},
        {EMPTY_JAR, true, false, true, true, true},  // a reward still waits
        {TASK_DONE, true, false, true, false, true},
        {TASK_DONE, false, false, true, false, false},
        {UNLOCKED, true, false, true, false, true},
        {TASK_CLAIMED, true, false, false, true, false},
        {TASK_CLAIMED, true, true, false, true, true},  // a tip still waits
        {TASK_CLAIMED, true, false, true, true, true},  // another reward still waits
        {STAMP_CLAIMED, true, false, false, true, false},
        {REWARD_CLAIMED, true, false, false, true, false},
        {REWARD_CLAIMED, true, true, false, true, true},
        {NEXT_DAY, true, false, true, false, true},
        {NEXT_DAY, true, false, false, false, false},
        {NEXT_DAY, false, false, true, false, false},
    };
    auto& a = *globals->achievements;
    int i = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(i++));
        // The records are set first, because changing the wallet can reach the bar through its
        // signals. The flag and the shake are forced afterwards, so the row's starting state holds
        // whatever those signals did.
        set_tip(r.tip);
        set_reward(r.reward);
        // Sets the flag alone, with no press and no animation, so a row costs no frames.
        bar()->open = !r.folded;
        if (r.before)
            bar()->start_attention();
        else
            bar()->stop_attention();
        ASSERT_EQ(attention(), r.before);
        switch (r.event) {
            // The signals are emitted by hand, here with a null tip, so a listener can learn about
            // waiting tips only from the wallet.
            case ADD_TIP: globals->wallet->add_tip_signal.emit(nullptr); break;
            case EMPTY_JAR: globals->wallet->empty_tipjar.emit(); break;
            case TASK_DONE: a.daily_task_completed.emit("pet"); break;
            case UNLOCKED: a.achievement_unlocked.emit("bun_beach"); break;
            case TASK_CLAIMED: a.daily_task_claimed.emit("pet"); break;
            case STAMP_CLAIMED: a.stampcard_reward_claimed.emit(0); break;
            case REWARD_CLAIMED: a.achievement_reward_claimed.emit("bun_beach"); break;
            case NEXT_DAY: time->next_day.emit(); break;
        }
        EXPECT_EQ(attention(), r.after);
    }
    // The last row leaves the flag open though nothing was unfolded, so the bar is put back to
    // folded and quiet.
    bar()->open = false;
    bar()->stop_attention();
}

TEST_F(MenuBarTest, FoldingCallsForAttentionAndUnfoldingStopsItThoughTheJarKeepsShaking) {
    set_tip(true);
    seconds(0.1);
    auto* jar = bar()->tip_jar_button();
    EXPECT_TRUE(jar->full());
    EXPECT_TRUE(jar->attention()->running());
    // Silences the shake that the new tip started, so the one seen later can only come from
    // folding.
    bar()->stop_attention();
    tap(bar()->menu_button());
    EXPECT_TRUE(bar()->open);
    EXPECT_FALSE(attention());
    // A press during the unfold would be ignored, so the second tap waits for its end.
    seconds(0.3);
    tap(bar()->menu_button());
    EXPECT_FALSE(bar()->open);
    EXPECT_TRUE(attention());
    EXPECT_TRUE(bar()->menu_button()->shining());
    // The shake repeats from its 0.56 s timer while the cause lasts.
    int shakes = 0;
    // At 60 frames a second this is 2.5 seconds, room for about four periods of 0.56 s; asking for
    // two leaves slack for the length of the shake itself.
    for (int f = 0; f < 150; ++f) {
        bool was = bar()->menu_button()->is_busy();
        frame();
        // Counts only the change from idle to busy, so a shake lasting many frames counts once.
        if (!was && bar()->menu_button()->is_busy()) ++shakes;
    }
    EXPECT_GE(shakes, 2);
    tap(bar()->menu_button());
    seconds(0.3);
    EXPECT_FALSE(attention());
    EXPECT_FALSE(bar()->menu_button()->shining());
    // Stopping must also undo a shake caught half-way, or the button would keep an odd size.
    EXPECT_EQ(bar()->menu_button()->scale(), (eng::Vec2{1, 1}));
    EXPECT_TRUE(jar->attention()->running());  // on its own
    // Emptying the jar empties the jar button.
    set_tip(false);
    // No frame runs in between: the jar button follows the wallet's signal at once.
    EXPECT_FALSE(jar->full());
    EXPECT_FALSE(jar->attention()->running());
    tap(bar()->menu_button());
    seconds(0.3);
}

TEST_F(MenuBarTest, APressDuringTheUnfoldOrWhileAScreenIsOpenIsIgnored) {
    tap(bar()->menu_button());
    seconds(0.05);
    tap(bar()->menu_button());  // mid-animation
    seconds(0.3);
    EXPECT_TRUE(bar()->open);
    EXPECT_TRUE(bar()->buttons_node->is_visible());
    EXPECT_NEAR(bar()->buttons_node->scale().x, 1.0f, 0.001f);
    auto* s = new eng::Control("Screen");
    ASSERT_TRUE(show(s, false, false));
    // Calls the handler directly, so its own guard is tested whatever the open screen does with
    // taps.
    bar()->_on_MenuButton_pressed();
    EXPECT_TRUE(bar()->open);
    // The screen has to go first, or the tap that folds the bar would be ignored as well.
    ui->disable_UI_element(s, true);
    frame();
    // Folded, the ten buttons are out of the way of taps.
    tap(bar()->menu_button());
    seconds(0.3);
    EXPECT_FALSE(bar()->buttons_node->is_visible());
}

TEST_F(MenuBarTest, SidesAndOrientations) {
    const std::vector<std::string> normal = {"Achievements", "BunBook", "TipJar", "Shop", "Inventory",
                                             "Camera", "PhotoAlbum", "DragMode", "ConstructionMode", "Settings"};
    std::vector<std::string> reversed(normal.rbegin(), normal.rend());
    tap(bar()->menu_button());
    seconds(0.3);
    EXPECT_EQ(order(), normal);
    eng::Vec2 vis = tree->visible_size();
    // Right in landscape: the row grows leftward, the achievements button next to the menu button.
    ui->set_right_menu_bar(true);
    // One frame lets the new layout settle before positions are read.
    frame();
    EXPECT_EQ(order(), reversed);
    EXPECT_TRUE(bar()->order_reversed());
    float menu_x = bar()->menu_button()->global_position().x;
    // The right edge of the menu button lies one margin inside the visible width.
    EXPECT_NEAR(menu_x + Menu::MENU_BUTTON_SIZE, vis.x - Menu::MARGIN, 0.5f);
    float ach_x = button("achievements")->global_position().x;
    EXPECT_LT(ach_x, menu_x);
    // Together with the check above, this keeps the achievements button within one button and one
    // gap to the left; the extra unit absorbs rounding.
    EXPECT_GT(ach_x, menu_x - Menu::BUTTON_SIZE - Menu::GAP - 1);
    // Portrait, open: a column, still open, normal order, beside the right edge.
    bar()->apply_orientation(Screen::ORIENTATION_PORTRAIT);
    frame();
    // The active container has changed, so order() now reads the column. The reversal belongs to
    // the right-hand row only, as the column keeps the normal order on that side too.
    EXPECT_EQ(bar()->buttons_node, bar()->column());
    EXPECT_TRUE(bar()->open);
    EXPECT_TRUE(bar()->column()->is_visible());
    EXPECT_FALSE(bar()->row()->is_visible());
    EXPECT_EQ(order(), normal);
    EXPECT_GT(button("settings")->global_position().y, button("achievements")->global_position().y);
    // Left again, landscape: the normal order comes back.
    ui->set_right_menu_bar(false);
    bar()->apply_orientation(Screen::ORIENTATION_LANDSCAPE);
    frame();
    EXPECT_EQ(order(), normal);
    EXPECT_NEAR(bar()->menu_button()->global_position().x, Menu::MARGIN, 0.5f);
    // A folded bar stays folded across a switch.
    tap(bar()->menu_button());
    seconds(0.3);
    bar()->apply_orientation(Screen::ORIENTATION_PORTRAIT);
    EXPECT_FALSE(bar()->column()->is_visible());
    // The column folds along its height, so the switch must carry over the folded scale as well as
    // the hidden state; a later unfold grows from there.
    EXPECT_NEAR(bar()->column()->scale().y, 0.0f, 0.001f);
    // The setting moves the bar too.
    globals->settings()->set_right_menu_bar(true);
    // Here only the record is changed, not the UI, so the bar has to follow the setting's own
    // signal.
    frame();
    EXPECT_TRUE(bar()->right_menu_bar());
}

TEST_F(MenuBarTest, AGameBubbleTappedDuringAModeShakesItsButtons) {
    ui->_on_toggle_construction_mode();
    ui->indicate_game_busy();
    EXPECT_TRUE(button("drag_mode")->is_busy());
    EXPECT_TRUE(button("construction_mode")->is_busy());
    seconds(1.0);
    // They keep their mode tint after the shake.
    EXPECT_NEAR(button("drag_mode")->modulate().r, 1.4f, 0.01f);
    ui->_on_toggle_drag_mode();
    ui->indicate_game_busy();
    // The same call no longer shakes the button, so the answer depends on the mode at the moment
    // of the call.
    EXPECT_FALSE(button("drag_mode")->is_busy());
}

TEST_F(MenuBarTest, EveryButtonReachesItsOpenerAndNothingBreaksForMenusNotInTheGameYet) {
    tap(bar()->menu_button());
    seconds(0.3);
    for (const char* key : Menu::BUTTON_KEYS) {
        SCOPED_TRACE(key);
        int presses = 0;
        // The lambda holds a reference to a counter that lives for one turn of the loop, so it
        // must be disconnected before the turn ends.
        auto id = button(key)->pressed.connect([&]() { ++presses; });
        tap(button(key));
        seconds(0.3);
        EXPECT_EQ(presses, 1);
        button(key)->pressed.disconnect(id);
        if (std::string(key) == "camera") {
            // The photo-size choice is in the game: it opens, and closes again.
            auto* choice = ui->captive_UI().empty() ? nullptr
                                                    : dynamic_cast<CameraSelectionMenu*>(ui->captive_UI().back().node.get());
            // The camera key is the one that opens a screen here; it is cancelled and given time
            // to close, so the idle check below holds for it too.
            ASSERT_NE(choice, nullptr);
            choice->_on_Cancel_pressed();
            seconds(0.5);
        }
        EXPECT_FALSE(ui->UI_is_busy()) << "no menu of this kind exists here";
        // The mode buttons switch their modes on, and a mode left on would carry over to the next
        // key.
        ui->clear_all_modes();
    }
}

TEST_F(MenuBarTest, TheEndOfTheTutorialCallsForAttentionWhenSomethingWaits) {
    // A bar that became ready during the tutorial does not shake until it ends.
    set_tip(true);
    globals->set_tutorial_mode(true);
    // Made after tutorial mode is set, so this bar becomes ready during the tutorial, unlike the
    // fixture's own.
    auto* ui2 = new UI();
    tree->root()->add_child(ui2);
    seconds(0.2);
    Menu* m = ui2->menu();
    EXPECT_FALSE(m->expand_shake_timer->running());
    // Only the signal is sent, and the waiting tip makes the bar start its shake.
    globals->tutorial_completed.emit();
    EXPECT_TRUE(m->expand_shake_timer->running());
    set_tip(false);
    // Started by hand with nothing waiting, to show that the end of the tutorial also stops a
    // shake without a cause.
    m->start_attention();
    globals->tutorial_completed.emit();
    EXPECT_FALSE(m->expand_shake_timer->running());
    // Freed at once, so the fixture tears down with its own UI root alone.
    eng::Node::free_now(ui2);
}

TEST_F(MenuBarTest, RewardsAndTipsWaitingAtStartShakeTheButtons) {
    // A fresh bar on a UI root made while a tip and a reward wait.
    set_tip(true);
    // Both causes are in the records before the second root exists, so its bar hears no signal and
    // has to read them when it starts.
    set_reward(true);
    auto* ui2 = new UI();
    tree->root()->add_child(ui2);
    seconds(0.2);
    EXPECT_TRUE(ui2->menu()->expand_shake_timer->running());
    EXPECT_TRUE(ui2->menu()->tip_jar_button()->full());
    EXPECT_TRUE(ui2->menu()->achievements_button()->attention()->running());
    eng::Node::free_now(ui2);
}

}  // namespace

namespace {

TEST_F(MenuBarTest, TheDevelopersSpawnButtonsShowInDebugBuildsOnly) {
    eng::Control* box = ui->debug_buttons();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->path(), "/root/UI/Buttons");
#ifdef NDEBUG
    // NDEBUG is defined in release builds, which hide the box; the nodes exist in both kinds, so
    // the rest of the test runs either way.
    EXPECT_FALSE(box->is_visible());
#else
    EXPECT_TRUE(box->is_visible());
#endif
    int spawns = 0, leaves = 0;
    ui->spawn_buns.connect([&]() { ++spawns; });
    ui->despawn_buns.connect([&]() { ++leaves; });
    // Emits pressed directly, because a tap could not reach a hidden button in a release build.
    // The cast is unchecked, so the node at this path must be a button.
    static_cast<eng::BaseButton*>(ui->get_node("Buttons/Button_Spawn"))->pressed.emit();
    static_cast<eng::BaseButton*>(ui->get_node("Buttons/Button_Despawn"))->pressed.emit();
    EXPECT_EQ(spawns, 1);
    EXPECT_EQ(leaves, 1);
}

}  // namespace
