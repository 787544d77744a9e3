// The big menus' openers wait for their loader and Globals stages (with the loading notice
// where it is asked for), push with their flags and reuse one instance; the quit confirmation
// comes from the back request only when the island is free.
#include <functional>
#include <string>

#include "game/island/island.h"
#include "game/state/loading_screen.h"
#include "game/ui/confirmation_menu.h"
#include "game/ui/loading_bun.h"
#include "game/ui/long_notification.h"
#include "game/ui/notification.h"
#include "game/state/web_addresses.h"
#include "support/game_harness.h"
#include "ui_fixture.h"

using namespace ui_test;

namespace {

// Gives the gate tests a menu type of their own, so a `dynamic_cast` can tell it from the loading
// notice and from a `TestMenu`.
struct BigMenu : BouncyMenu {
    BigMenu() : BouncyMenu("BigMenu") {
        fullscreen = true;
        set_anchors_preset(eng::LayoutPreset::FULL_RECT);
    }
};

class GateTest : public UiFixture {
protected:
    // Files a factory under the given loader stage. It captures the fixture to count its builds in
    // `made`, and it has to be registered again after every `SetUp()`, since that call brings a
    // fresh `ui`.
    void register_menu(int stage) {
        made = 0;
        ui->ui_loader()->register_menu(UI_Loader::LoadingStage(stage),
                                       {"test menu", nullptr, [this](const MenuScene&) -> eng::Control* {
                                            ++made;
                                            return new BigMenu();
                                        }});
    }
    // Searches the whole stack, so a notice left underneath a menu is found as well.
    bool loading_notice_shown() const {
        for (auto& e : ui->captive_UI())
            if (dynamic_cast<LoadingBun*>(e.node.get())) return true;
        return false;
    }
    // Looks at the top entry alone and gives null for any other type. A null therefore doesn't
    // mean an empty stack: a loading notice may be lying there.
    BigMenu* shown_menu() const { return dynamic_cast<BigMenu*>(top()); }
    int made = 0;
};

TEST_F(GateTest, OpenersWaitForTheirStagesAndPushWithTheirFlags) {
    struct Row {
        const char* name;
        // Takes the UI as an argument because each row runs against a new one. The returned Task
        // is dropped at the call, so an opener has to carry on waiting without anyone holding it.
        std::function<eng::Task(UI&)> open;
        int loader_stage;
        bool loading_notice;
        // `Globals::START` marks a row with no second wait to check; the block that tests the
        // Globals wait is then skipped.
        int globals_stage;
        // What the opener should leave behind: dragging mode switched off, and the `hide_ui` and
        // `disable_color` flags of the stack entry.
        bool clears_modes, hides_hud, dims;
    };
    const std::vector<Row> rows = {
        {"shop", [](UI& u) { return u._on_open_shop_menu(); }, UI_Loader::SHOP_MENU, false, Globals::START, true, false, false},
        {"hats", [](UI& u) { return u._on_open_hats_menu(); }, UI_Loader::SHOP_MENU, false, Globals::START, true, false, false},
        {"tips", [](UI& u) { return u._on_open_tips_menu(); }, UI_Loader::TIPS_MENU, false, Globals::START, true, false, false},
        {"inventory", [](UI& u) { return u._on_open_inventory_menu(); }, UI_Loader::INVENTORY_MENU, true, Globals::INVENTORY, true, true, false},
        {"bunbook", [](UI& u) { return u._on_open_bunbook(); }, UI_Loader::BUNBOOK_MENU, true, Globals::BUN_DATA, true, false, false},
        {"photo album", [](UI& u) { return u._on_open_photo_album(); }, UI_Loader::PHOTO_ALBUM, true, Globals::PHOTO_ALBUM, true, false, false},
        {"settings", [](UI& u) { return u._on_open_settings_menu(); }, UI_Loader::SETTINGS_MENU, true, Globals::SETTINGS, true, false, false},
        {"achievements", [](UI& u) { return u._on_open_achievements_menu(); }, UI_Loader::ACHIEVEMENTS_MENU, true, Globals::ACHIEVEMENTS, false, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // gtest has already run `SetUp()` once before the body, so each row first takes down the
        // previous world and then builds its own. The last one is left for gtest's closing
        // `TearDown()`.
        TearDown();
        SetUp();
        auto* island = tree->root()->add<Island>();
        register_menu(r.loader_stage);
        // Switched on beforehand so that the later check can tell an opener that clears it from
        // one that leaves it, as achievements does.
        globals->set_dragging_mode(true);
        r.open(*ui);
        frames(3);
        EXPECT_EQ(loading_notice_shown(), r.loading_notice);
        EXPECT_EQ(shown_menu(), nullptr);

        ui->prepare_menu_scene(r.loader_stage);
        ui->ui_loader()->set_load_stage(r.loader_stage);
        if (r.loader_stage == UI_Loader::SHOP_MENU) ui->ui_first_stage_finished();
        // The loader's part is done here, so a menu that showed up within these frames would have
        // ignored the Globals stage. Inventory, for example, must hold until `Globals::INVENTORY`.
        if (r.globals_stage != Globals::START) {
            frames(3);
            EXPECT_EQ(shown_menu(), nullptr);  // still waiting for Globals
            EXPECT_EQ(loading_notice_shown(), r.loading_notice);
            globals->set_load_stage(r.globals_stage);
        }
        if (r.loader_stage == UI_Loader::BUNBOOK_MENU) {
            frames(3);
            EXPECT_EQ(shown_menu(), nullptr);  // and then for the island
            EXPECT_TRUE(loading_notice_shown());
            island->set_load_stage(Island::INITIALIZED);
        }
        seconds(0.5);
        BigMenu* m = shown_menu();
        // Has to be an ASSERT, as `m` is dereferenced below; a failure ends the remaining rows
        // too.
        ASSERT_NE(m, nullptr);
        EXPECT_FALSE(loading_notice_shown());
        // One entry means that the loading notice was taken off the stack, not merely covered by
        // the menu.
        ASSERT_EQ(ui->captive_UI().size(), 1u);
        EXPECT_EQ(ui->captive_UI().back().hide_ui, r.hides_hud);
        EXPECT_EQ(ui->captive_UI().back().disable_color, r.dims);
        EXPECT_EQ(ui->ui_state(), r.hides_hud ? UI::HIDDEN : UI::UNHIDDEN);
        EXPECT_EQ(globals->dragging_mode(), !r.clears_modes);

        // Closed and opened again: the same menu, made once.
        m->request_disable();
        seconds(0.5);
        EXPECT_FALSE(ui->UI_is_busy());
        r.open(*ui);
        seconds(0.5);
        // The pointer alone could match a new menu built at a freed address; the count of one
        // rules that out.
        EXPECT_EQ(shown_menu(), m);
        EXPECT_EQ(made, 1);
        m->request_disable();
        seconds(0.5);

        // With another screen open it does nothing, and does not queue.
        auto* other = new TestMenu();
        show(other);
        r.open(*ui);
        seconds(0.5);
        EXPECT_EQ(top(), other);
        EXPECT_EQ(ui->captive_UI().size(), 1u);
        // Empties the stack. An opener that had queued behind `other` would push its menu now, and
        // the busy check below would catch it.
        ui->disable_UI_element(other, true);
        seconds(0.5);
        EXPECT_FALSE(ui->UI_is_busy());
    }
}

// Every stage is reached but no menu is registered here, so the opener gets past its waits and
// must end quietly with nothing pushed.
TEST_F(GateTest, AMenuNotInTheGameYetOpensNothing) {
    ui->ui_loader()->set_load_stage(UI_Loader::DONE);
    globals->set_load_stage(Globals::DONE);
    ui->_on_open_tips_menu();
    seconds(0.3);
    EXPECT_FALSE(ui->UI_is_busy());
}

TEST_F(GateTest, TheQuitConfirmationIsNotAskedOverAPopup) {
    ui->open_confirmation_menu({}, std::string("Demolish?"), std::nullopt, {}, {});
    seconds(0.6);
    // Without this the size check below could pass wrongly: if the first popup had failed to open,
    // the quit confirmation itself would be the single entry.
    ASSERT_TRUE(ui->is_pop_up_menu_open());
    ui->open_quit_confirmation_menu();
    seconds(0.6);
    EXPECT_EQ(ui->captive_UI().size(), 1u);
}

TEST_F(GateTest, TheNewLicenceNoticeAsksToAgreeAndLinksBothPages) {
    ui->show_new_eula();
    seconds(0.6);
    auto* n = dynamic_cast<LongNotification*>(top());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->title->text(), eng::tr("NEW_EULA_PRIVACY_POLICY"));
    EXPECT_EQ(n->ok_button->label()->text(), eng::tr("UI_AGREE"));
    std::string text = n->description->text();
    EXPECT_NE(text.find(eng::tr("NEW_EULA_PRIVACY_POLICY_DESCR")), std::string::npos);
    EXPECT_NE(text.find("[url=" + web::eula_url() + "]" + eng::tr("EULA") + "[/url]"), std::string::npos);
    EXPECT_NE(text.find("[url=" + web::privacy_policy_url() + "]" + eng::tr("PRIVACY_POLICY") + "[/url]"),
              std::string::npos);
}

// --- the back request on the island, through the whole game --------------------------------------

struct QuitTest : ::testing::Test {
    // gtest makes a new fixture for each test, so every game starts in its own folder and meets
    // the age gate. As a member it also outlives the harness declared in the test body.
    test_support::TempDir dir;
    void SetUp() override { eng::log_set_stdout(false); }
    void TearDown() override { eng::log_set_stdout(true); }
    // Returns the quit popup if it is on top, otherwise null. The name is compared because other
    // questions use `ConfirmationMenu` too, and the empty check must come first since `back()` on
    // an empty stack is undefined.
    static ConfirmationMenu* quit_confirmation() {
        auto& stack = UI::get()->captive_UI();
        if (stack.empty()) return nullptr;
        auto* m = dynamic_cast<ConfirmationMenu*>(stack.back().node.get());
        return m && m->name() == "QuitConfirmation" ? m : nullptr;
    }
};

TEST_F(QuitTest, BackOnTheFreeIslandAsksAndYesQuits) {
    test_support::GameHarness g(dir.path());
    LoadingScreen* ls = g.world().loading_screen;
    ASSERT_TRUE(g.run_until([&] { return ls->current_page() == "age_gate" && !ls->animating(); }));
    // During start-up the request does nothing.
    g.tree().notify_all(eng::NOTIFICATION_WM_GO_BACK_REQUEST);
    g.frames(3);
    EXPECT_EQ(quit_confirmation(), nullptr);

    ls->age_slider()->set_value(12);
    // Moving the slider may set off an animation, so the page is left to settle before the button
    // is pressed.
    ASSERT_TRUE(g.run_until([&] { return !ls->animating(); }));
    ls->age_confirm()->pressed.emit();
    ASSERT_TRUE(g.run_until([&] { return ls->finished() && !UI::get()->UI_is_busy(); }));

    g.tree().notify_all(eng::NOTIFICATION_WM_GO_BACK_REQUEST);
    EXPECT_EQ(quit_confirmation(), nullptr);  // it comes at the end of the frame
    g.frame();
    ConfirmationMenu* m = quit_confirmation();
    ASSERT_NE(m, nullptr);
    g.frames(40);
    EXPECT_EQ(m->label->text(), eng::tr("QUIT_CONFIRMATION"));
    EXPECT_FALSE(m->sub_label->is_visible());

    // Back again answers No: the game goes on.
    g.tree().notify_all(eng::NOTIFICATION_WM_GO_BACK_REQUEST);
    g.frames(40);
    EXPECT_EQ(quit_confirmation(), nullptr);
    EXPECT_FALSE(g.tree().quit_requested());

    // Closing the window asks the same question; Yes ends the game.
    g.tree().notify_all(eng::NOTIFICATION_WM_QUIT_REQUEST);
    g.frames(40);
    // Fetched again because the earlier pointer belongs to the popup that was answered with No.
    m = quit_confirmation();
    ASSERT_NE(m, nullptr);
    m->yes_button->pressed.emit();
    // Quitting saves first, so the game ends a little later.
    EXPECT_TRUE(g.run_until([&] { return g.tree().quit_requested(); }));
}

TEST_F(QuitTest, NoticesWaitForTheEndOfTheLoadingScreenButDialogsDoNot) {
    test_support::GameHarness g(dir.path());
    LoadingScreen* ls = g.world().loading_screen;
    UI* ui = UI::get();
    ASSERT_TRUE(g.run_until([&] { return ls->current_page() == "age_gate" && !ls->animating(); }));
    ui->open_long_notification("Welcome", "to the island");
    ui->open_notification("Psst");
    g.frames(10);
    EXPECT_FALSE(ui->UI_is_busy());
    ui->open_confirmation_menu({}, std::string("Sure?"), std::nullopt, {}, {});
    g.frames(2);
    ASSERT_TRUE(ui->is_pop_up_menu_open());
    static_cast<ConfirmationMenu*>(ui->captive_UI().back().node.get())->no_button->pressed.emit();
    g.frames(40);
    // Closing the dialog empties the stack, yet the two notices stay back: during loading an empty
    // stack isn't enough to release them.
    ASSERT_FALSE(ui->UI_is_busy());

    ls->age_slider()->set_value(12);
    ASSERT_TRUE(g.run_until([&] { return !ls->animating(); }));
    ls->age_confirm()->pressed.emit();
    // The fade-out has begun but not ended: still nothing.
    ASSERT_TRUE(g.run_until([&] { return ls->load_finished; }));
    EXPECT_FALSE(ui->UI_is_busy());
    ASSERT_TRUE(g.run_until([&] { return ui->UI_is_busy(); }));
    // In the order asked: the long notice on the empty stack, the small one over it at once.
    ASSERT_EQ(ui->captive_UI().size(), 2u);
    // Index 0 is the bottom. The order matters, as a long notice waits for an empty stack while a
    // small one doesn't: with the small one first, the long one would still be waiting and the
    // size would be 1.
    EXPECT_NE(dynamic_cast<LongNotification*>(ui->captive_UI()[0].node.get()), nullptr);
    EXPECT_NE(dynamic_cast<Notification*>(ui->captive_UI()[1].node.get()), nullptr);
}

}  // namespace
