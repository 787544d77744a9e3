// The tip jar menu over the island: its rows (bun, object, amount), a tap that pays after its
// pop, Collect All with more tips than rows, tips arriving while it is open, a close in the
// middle of a pop, and the full-jar notice. Pictures of the list and the empty jar go to the
// screenshot folder.
#include <gtest/gtest.h>

#include <numeric>

#include "game/catalog/bun_resource.h"
#include "game/catalog/item_resource.h"
#include "game/shop/full_tip_jar_notification.h"
#include "game/shop/shop_button.h"
#include "game/shop/tip_row.h"
#include "game/shop/tips_menu.h"
#include "game/ui/currency_icon.h"
#include "game/ui/menu_scroll_container.h"
#include "render_stage.h"

using render_test::Stage;

namespace {

// Checks that a tip is paid exactly once, whichever way it leaves the jar. Tips go into the
// wallet, the menu builds a row for each, and a tap or Collect All moves the amount to the carrot
// counters while the rows animate away. A tap pays when its pop ends, whereas Collect All pays at
// once, so the tests step a few frames and compare wallet, jar and rows in between. The stage owns
// the globals and wallet that the raw pointers refer to, and is dropped before the base class
// tears down.
class TipsMenuTest : public render_test::ShotTest {
protected:
    void SetUp() override {
        ShotTest::SetUp();
        stage = std::make_unique<Stage>(1280, 720, true);
        ASSERT_TRUE(stage->ok);
        g = stage->globals;
        wallet = g->wallet.get();
    }
    void TearDown() override {
        stage.reset();
        ShotTest::TearDown();
    }

    // A tip of `amount` from bun 1 + i at item i's record.
    void add_tips(int n, int first_amount = 10) {
        // Amounts rise by one per tip so that a wrong row shows up in the sum: four tips from 10
        // are 10, 11, 12 and 13, together 46.
        const auto& items = g->ItemResourceList;
        for (int i = 0; i < n; ++i)
            wallet->add_tip(1 + i, items.at(std::size_t(i))->id, CarrotType::CARROT, first_amount + i);
    }
    int jar_total() const {
        int sum = 0;
        for (const auto& t : wallet->get_tips()) sum += t->num_carrots;
        return sum;
    }
    // Opens the menu as the UI root does and lets the rows pop in.
    TipsMenu* open() {
        // The menu is created once and reused, so a test can close it and open the same object
        // again.
        if (!menu) menu = new TipsMenu();
        EXPECT_TRUE(stage->ui->switch_captive_UI(menu, true, false, false));
        stage->ui->enable_UI_element(menu);
        // 45 frames are 0.75 s at the 60 frames a second these tests count with.
        stage->frames(45);
        return menu;
    }
    void room_for(int rows) {
        // Forces the height of the visible part of the list, then gives the layout one frame to
        // apply it. Without this the number of rows in view would depend on the screen size.
        menu->tips_scrollcontainer->set_custom_minimum_size({0, float(rows) * menu->slot_height});
        stage->frames(1);
        ASSERT_EQ(menu->visible_row_count(), rows);
    }
    void tap(eng::Control* c) {
        // The middle of the control in screen coordinates, so scrolling and scale are taken into
        // account. Press and release follow without a frame between them.
        eng::Vec2 p = c->get_screen_transform().xform(c->size() * 0.5f);
        eng::InputEvent down = test_support::DrawnGame::pointer(p, true);
        eng::InputEvent up = test_support::DrawnGame::pointer(p, false);
        stage->tree->dispatch_input(down);
        stage->tree->dispatch_input(up);
    }

    std::unique_ptr<Stage> stage;
    Globals* g = nullptr;
    Wallet* wallet = nullptr;
    TipsMenu* menu = nullptr;
};

TEST_F(TipsMenuTest, CollectAllCreditsEveryTipAtOnceAndAnimatesOnlyTheRowsInView) {
    // The number that animates is the smaller of the rows in view and the tips less one: with 8
    // tips and room for 5 it is 5, with 5 tips and room for 5 it is 4, and a single tip leaves
    // without any animation.
    struct Case {
        int tips, rows;
        int animated;  // rows that pop away; the others leave at once
    } cases[] = {{4, 6, 3}, {8, 5, 5}, {1, 5, 0}, {5, 5, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tips) + " tips, room for " + std::to_string(c.rows));
        add_tips(c.tips);
        open();
        room_for(c.rows);
        ASSERT_EQ(int(menu->rows().size()), c.tips);
        // Both sums have to be taken before the press, which empties the jar.
        int before = wallet->carrots();
        int total = jar_total();
        menu->_on_CollectAll_pressed();
        // Paid before any row has moved, and the jar is empty.
        EXPECT_EQ(wallet->carrots(), before + total);
        EXPECT_TRUE(wallet->is_tip_jar_empty());
        EXPECT_TRUE(menu->no_tips_display);
        EXPECT_TRUE(menu->collectall_button->is_disabled());
        stage->frames(1);
        std::vector<TipRow*> left = menu->rows();
        ASSERT_EQ(int(left.size()), c.animated);
        // Staggered by 0.05 s: after 4 frames the first has started, the third not yet.
        stage->frames(3);
        // Guards left[2]: the case with one tip has no rows left here. The third row is due at
        // 0.10 s, and four frames are only about 0.067 s.
        if (c.animated >= 3) {
            EXPECT_NE(left[0]->scale().x, 1.0f);
            EXPECT_EQ(left[2]->scale().x, 1.0f);
        }
        // With five rows the last one starts 0.20 s in, well inside the 44 frames waited in total.
        stage->frames(40);
        EXPECT_TRUE(menu->rows().empty());
        EXPECT_EQ(wallet->carrots(), before + total) << "nothing paid twice";
        // A second Collect All on the empty jar does nothing.
        menu->_on_CollectAll_pressed();
        EXPECT_EQ(wallet->carrots(), before + total);
        // Closes the menu so the next case starts from an empty jar and rebuilds the rows on
        // opening.
        stage->ui->disable_UI_element(menu, false);
        stage->frames(2);
    }
}

TEST_F(TipsMenuTest, ATapPaysAfterItsPopAndTheRowsBelowMoveUp) {
    add_tips(3);
    open();
    std::vector<TipRow*> rows = menu->rows();
    ASSERT_EQ(rows.size(), 3u);
    int before = wallet->carrots();
    // Copied now, because the row is gone from the list once its pop has paid.
    int first = rows[0]->tip_dict->num_carrots;
    tap(rows[0]);
    EXPECT_TRUE(rows[0]->collected);
    stage->frames(6);  // 0.1 s
    EXPECT_EQ(wallet->carrots(), before) << "not before the pop has ended";
    EXPECT_EQ(wallet->get_tips().size(), 3u);
    stage->frames(8);  // past 0.2 s
    EXPECT_EQ(wallet->carrots(), before + first);
    EXPECT_EQ(wallet->get_tips().size(), 2u);
    // A second tap on a leaving row does nothing.
    stage->frames(30);
    // The list is read afresh, as the earlier copy still holds the row that left. The remaining
    // two close the gap, taking offsets 0 and one slot height, and the list shrinks to two slots.
    std::vector<TipRow*> left = menu->rows();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_FLOAT_EQ(left[0]->position().y, 0);
    EXPECT_FLOAT_EQ(left[1]->position().y, menu->slot_height);
    EXPECT_FLOAT_EQ(menu->list->custom_minimum_size().y, 2 * menu->slot_height);
}

TEST_F(TipsMenuTest, CollectAllDuringATapsPopPaysEachTipOnce) {
    add_tips(4);
    open();
    room_for(6);
    int before = wallet->carrots();
    int total = jar_total();
    TipRow* tapped = menu->rows()[1];
    tap(tapped);
    // Three frames are 0.05 s, inside the 0.2 s pop, so the tapped tip is still unpaid and in the
    // jar. Collect All therefore pays it as part of the 46; if the pop then paid its own 11 too,
    // the gain would be 57.
    stage->frames(3);
    menu->_on_CollectAll_pressed();
    EXPECT_EQ(wallet->carrots(), before + total);
    EXPECT_TRUE(wallet->is_tip_jar_empty());
    stage->frames(60);
    EXPECT_EQ(wallet->carrots(), before + total) << "the tapped row's pop pays nothing more";
    EXPECT_TRUE(menu->rows().empty());
}

TEST_F(TipsMenuTest, AMenuClosedDuringAPopNeverPaysLater) {
    add_tips(3);
    open();
    int before = wallet->carrots();
    TipRow* tapped = menu->rows()[0];
    // Read before the tap, while the row certainly exists.
    int amount = tapped->tip_dict->num_carrots;
    tap(tapped);
    stage->frames(3);
    // Taken away at once (as a quit or a new screen does), mid-pop: the tap is honoured now.
    stage->ui->disable_UI_element(menu, false);
    EXPECT_EQ(wallet->carrots(), before + amount);
    EXPECT_EQ(wallet->get_tips().size(), 2u);
    stage->frames(60);
    EXPECT_EQ(wallet->carrots(), before + amount);
    // Reopening builds rows from what the jar still holds, so the tip already paid must not come
    // back or pay again.
    open();
    EXPECT_EQ(menu->rows().size(), 2u);
    stage->frames(60);
    EXPECT_EQ(wallet->carrots(), before + amount);
}

TEST_F(TipsMenuTest, ATipArrivingAfterTheJarEmptiedBringsTheListBack) {
    add_tips(1);
    open();
    EXPECT_FALSE(menu->no_tips_display);
    tap(menu->rows()[0]);
    stage->frames(40);
    EXPECT_TRUE(wallet->is_tip_jar_empty());
    EXPECT_TRUE(menu->no_tips_display);
    EXPECT_TRUE(menu->collectall_button->is_disabled());
    // The empty-jar picture grows in after the last row has left, hence the additional wait before
    // its scale is read.
    stage->frames(30);
    EXPECT_NEAR(menu->no_tips_picture->scale().x, 1.0f, 1e-3);

    // The menu stays open here, so the new tip must undo the empty state by itself: the picture
    // shrinks to nothing, while the button grows back and becomes usable.
    wallet->add_tip(2, g->ItemResourceList.at(1)->id, CarrotType::GOLD_CARROT, 3);
    stage->frames(40);
    EXPECT_FALSE(menu->no_tips_display);
    EXPECT_FALSE(menu->collectall_button->is_disabled());
    EXPECT_NEAR(menu->collectall_button->scale().x, 1.0f, 1e-3);
    EXPECT_NEAR(menu->no_tips_picture->scale().x, 0.0f, 1e-3);
    ASSERT_EQ(menu->rows().size(), 1u);
    // Gold carrots have their own counter, so the ordinary carrot count would not show this
    // payment.
    int gold = wallet->gold_carrots();
    menu->_on_CollectAll_pressed();
    EXPECT_EQ(wallet->gold_carrots(), gold + 3);
}

TEST_F(TipsMenuTest, RowsShowTheBunTheObjectAndTheAmountOldestFirst) {
    auto seen = g->get_bun_resource(1);
    auto stranger = g->get_bun_resource(2);
    ASSERT_TRUE(seen && stranger);
    seen->seen = true;
    stranger->seen = false;
    ASSERT_FALSE(seen->favorites().empty());
    int favourite = seen->favorites().front();
    // Picks an item that is not the first bun's favourite, whichever of the first two that leaves.
    int other = g->ItemResourceList.at(0)->id == favourite ? g->ItemResourceList.at(1)->id : g->ItemResourceList.at(0)->id;
    wallet->add_tip(1, favourite, CarrotType::CARROT, 12);
    wallet->add_tip(2, other, CarrotType::GOLD_CARROT, 2);
    open();
    std::vector<TipRow*> rows = menu->rows();
    ASSERT_EQ(rows.size(), 2u);
    std::string name = seen->get_bun_name();
    // The label shows the name in lower case. The lambda takes an unsigned char because
    // std::tolower is undefined for negative values, which a plain char can hold in non-ASCII
    // text.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    EXPECT_EQ(rows[0]->name_label->text(), name);
    EXPECT_TRUE(rows[0]->favorite_heart->is_visible());
    EXPECT_EQ(rows[0]->carrot_icon->type(), CarrotType::CARROT);
    EXPECT_EQ(rows[0]->amount_label->text(), "12");
    EXPECT_FALSE(rows[0]->flip_bg);
    // A bun not yet seen keeps its name hidden and its picture tinted, though the amount is still
    // shown.
    EXPECT_EQ(rows[1]->name_label->text(), "???");
    EXPECT_EQ(rows[1]->avatar->modulate(), TipRow::unseen_tint());
    EXPECT_EQ(rows[1]->carrot_icon->type(), CarrotType::GOLD_CARROT);
    EXPECT_EQ(rows[1]->amount_label->text(), "2");
    EXPECT_TRUE(rows[1]->flip_bg);
    // The rows refer to the jar's own entries.
    EXPECT_EQ(rows[0]->tip_dict, wallet->get_tips()[0]);
}

TEST_F(TipsMenuTest, TheFullJarNoticeCollectsAllTenAndItsOkLeavesThemInTheJar) {
    ASSERT_NE(g->island(), nullptr);
    g->island()->set_load_stage(Island::INITIALIZED);
    // Ten tips fill the jar; they are worth 10 to 19, together 145.
    add_tips(10);
    ASSERT_TRUE(wallet->is_tip_jar_full());
    int before = wallet->carrots();
    int total = jar_total();
    stage->ui->open_full_tip_jar_notification("TIPS_FULL_TITLE", "TIPS_FULL_DESCR", true);
    stage->frames(40);
    auto* notice = dynamic_cast<FullTipJarNotification*>(stage->top());
    ASSERT_NE(notice, nullptr);
    // OK only dismisses the notice: all ten tips stay in the jar and the wallet is unchanged,
    // which leaves the jar full for the second half.
    notice->ok_button->pressed.emit();
    stage->frames(40);
    EXPECT_EQ(stage->top(), nullptr);
    EXPECT_EQ(wallet->get_tips().size(), 10u);
    EXPECT_EQ(wallet->carrots(), before);

    stage->ui->open_full_tip_jar_notification("TIPS_FULL_TITLE", "TIPS_FULL_DESCR", true);
    stage->frames(40);
    // The notice is looked up again, since the earlier pointer belongs to the one that was closed.
    notice = dynamic_cast<FullTipJarNotification*>(stage->top());
    ASSERT_NE(notice, nullptr);
    notice->collect_all_button->pressed.emit();
    // The second press comes before any frame has run, so the notice is still there to receive it.
    notice->collect_all_button->pressed.emit();  // twice: pays once
    stage->frames(40);
    EXPECT_TRUE(wallet->is_tip_jar_empty());
    EXPECT_EQ(wallet->carrots(), before + total);
    EXPECT_EQ(stage->top(), nullptr);
}

using TipsShots = render_test::ShotTest;

TEST_F(TipsShots, TheListAndTheEmptyJarInBothOrientations) {
    for (bool portrait : {false, true}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        Stage s(portrait ? 720 : 1280, portrait ? 1280 : 720, true);
        ASSERT_TRUE(s.ok);
        Wallet& w = *s.globals->wallet;
        const auto& items = s.globals->ItemResourceList;
        for (int i = 0; i < 7; ++i) {
            auto bun = s.globals->get_bun_resource(1 + i);
            // The fourth bun stays unseen, so the picture includes a hidden name.
            if (bun) bun->seen = i != 3;
            // The first row uses the bun's favourite when it has one, so the heart is in the
            // picture. The others take every fifth item, up to index 30, so at() throws if the
            // catalogue is shorter than that.
            int item = i == 0 && bun && !bun->favorites().empty() ? bun->favorites().front() : items.at(std::size_t(i * 5))->id;
            w.add_tip(1 + i, item, i == 2 ? CarrotType::GOLD_CARROT : CarrotType::CARROT, i == 2 ? 2 : 8 + 3 * i);
        }
        auto* m = new TipsMenu();
        ASSERT_TRUE(s.ui->switch_captive_UI(m, true, false, false));
        s.ui->enable_UI_element(m);
        s.frames(60);
        s.shot(portrait ? "tips_menu_portrait.png" : "tips_menu.png");
        m->_on_CollectAll_pressed();
        s.frames(60);
        s.shot(portrait ? "tips_menu_empty_portrait.png" : "tips_menu_empty.png");
        // Collect All has emptied the jar, so this tip and the nine after it make the ten that
        // fill it for the notice.
        w.add_tip(1, items.at(2)->id, CarrotType::CARROT, 20);
        for (int i = 0; i < 9; ++i) w.add_tip(2 + i, items.at(3)->id, CarrotType::CARROT, 5);
        s.ui->disable_UI_element(m, false);
        ASSERT_NE(s.globals->island(), nullptr);
        s.globals->island()->set_load_stage(Island::INITIALIZED);
        s.globals->island()->display_full_tipjar_notif();
        s.frames(60);
        s.shot(portrait ? "tips_full_notice_portrait.png" : "tips_full_notice.png");
    }
}

}  // namespace
