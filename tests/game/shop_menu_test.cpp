// The shop as the player uses it: what a cell shows (price, currency, reach, owned, sold),
// buying and selling through the confirmation, the checks that keep the purse and the
// inventory right, the grids' compaction, the tutorial's path and the hat seller's opening.
#include <gtest/gtest.h>

#include "engine/input/input_map.h"
#include "game/catalog/unlock_rules.h"
#include "game/island/island.h"
#include "game/state/tutorial.h"
#include "shop_fixture.h"

using namespace shop_test;
using eng::Vec2;
using Mode = MultiGridTypes::Mode;

namespace {

// Runs the shop against a small catalogue and checks its cells together with the purse, the
// inventory and the stock behind them. A test registers records, puts them in the stock or the
// inventory, opens the shop, and then either taps cells as a player would or calls a slot's
// purchase_item or sell_item directly to skip the confirmation. Cells take their state when the
// shop or a grid is shown, so stock, purse and locale are set before opening. The new purse holds
// 800 carrots, the base of the sums below. Tab and mode changes are animated and need time before
// cells are read.
class ShopTest : public ShopFixture {};

TEST_F(ShopTest, SellPricesAreHalfRoundedUpAndAKeepsakePaysOnlyItsFirstSale) {
    struct Case {
        int price;
        CarrotType currency;
        int sells_for;
        CarrotType paid_in;
    };
    // Half the price, rounded up: 5 gives 3, 1 still gives 1, and 4 gives 2. The currency of the
    // purchase is kept, so an item bought with gold sells for gold.
    for (const Case& c : {Case{5, CarrotType::CARROT, 3, CarrotType::CARROT}, Case{1, CarrotType::CARROT, 1, CarrotType::CARROT},
                          Case{4, CarrotType::GOLD_CARROT, 2, CarrotType::GOLD_CARROT}}) {
        Item_Resource r;
        r.price = c.price;
        r.price_type = c.currency;
        EXPECT_EQ(ShopMenuSlot::sell_price(r), c.sells_for) << c.price;
        EXPECT_EQ(r.get_sell_price_type(), c.paid_in);
    }
    MaronKeepsake hat;
    hat.id = 250;
    hat.type = Item_Resource::HEADWEAR;
    hat.price = 100;
    hat.price_type = CarrotType::GOLD_CARROT;
    // This type does not follow the rule above: 100 gold carrots would halve to 50 gold, but it
    // sells for a single ordinary carrot.
    EXPECT_EQ(ShopMenuSlot::sell_price(hat), 1);
    EXPECT_EQ(hat.get_sell_price_type(), CarrotType::CARROT);

    // A keepsake given back for free (the bun book does) would otherwise sell again and again.
    auto cushion = std::make_shared<Item_Resource>();
    cushion->id = 201;
    cushion->type = Item_Resource::ITEM;
    cushion->price = 100;
    // Being in this list is what sets the cushion apart from an ordinary item, whose sale would
    // pay each time.
    globals->KeepsakeResourceList.push_back(cushion);
    globals->inventory->insert_item(cushion);
    shop = open_shop();
    shop->_on_SellButton_press();
    seconds(0.6);
    ShopMenuSlot* slot = cell(Item_Resource::ITEM, Mode::SELL, 0);
    ASSERT_EQ(slot->item, cushion);
    // The first sale follows the usual rule: half of 100 is 50, which takes the purse from 800 to
    // 850.
    EXPECT_EQ(slot->pricetag->price(), 50);
    slot->sell_item();
    EXPECT_EQ(globals->wallet->carrots(), 850);
    globals->inventory->insert_item(cushion);  // handed back
    // Closing and opening again makes the sell cell show the cushion afresh, now with its first
    // sale behind it.
    close_shop();
    open_shop();
    shop->_on_SellButton_press();
    seconds(0.6);
    slot = cell(Item_Resource::ITEM, Mode::SELL, 0);
    EXPECT_EQ(slot->pricetag->price(), 0);
    // A price of zero does not block the sale: the cushion still leaves the inventory, it just
    // pays nothing.
    slot->sell_item();
    EXPECT_EQ(globals->wallet->carrots(), 850) << "no second payment";
    EXPECT_FALSE(globals->inventory->has_item(201));
}

TEST_F(ShopTest, ACellOutOfReachIsGreyAndOpensTheInformation) {
    auto ten = record(1, Item_Resource::ITEM, 10);
    stock(Item_Resource::ITEM, {ten});
    // One carrot short of the price, the closest case that must still be refused.
    set_carrots(9);
    open_shop();
    ShopMenuSlot* slot = cell(Item_Resource::ITEM, Mode::BUY, 0);
    ASSERT_EQ(slot->item, ten);
    EXPECT_FALSE(slot->can_buy);
    EXPECT_TRUE(slot->item_texture->greyed());
    EXPECT_TRUE(slot->pricetag->greyed());
    EXPECT_EQ(slot->pricetag->price(), 10);
    EXPECT_EQ(slot->pricetag->currency(), CarrotType::CARROT);
    tap_and_settle(slot);
    // The same tap on an affordable cell would open shop_confirmation. Here the information opens
    // instead, so no purchase can be started from it.
    ASSERT_EQ(open_sub_menu(), shop->item_info);
    EXPECT_EQ(shop->item_info->price->price(), 10);
    EXPECT_EQ(shop->item_info->price->currency(), CarrotType::CARROT);
    // Any release closes the information; the shop stays.
    press({20, 700}, false);
    release({20, 700}, false);
    seconds(0.4);
    EXPECT_EQ(open_sub_menu(), nullptr);
    EXPECT_EQ(top(), shop);
    // Affordable again: from the next show on.
    set_carrots(10);
    EXPECT_FALSE(slot->can_buy) << "the purse's signals only take availability away";
    close_shop();
    open_shop();
    EXPECT_TRUE(cell(Item_Resource::ITEM, Mode::BUY, 0)->can_buy);
}

TEST_F(ShopTest, BuyingChargesStampsAndGreysWhatIsNowOutOfReach) {
    auto ball = record(1, Item_Resource::ITEM, 600);
    auto kite = record(2, Item_Resource::ITEM, 300);
    auto bush = record(3, Item_Resource::PLANT, 30);
    // The price is for the whole bundle: one purchase costs 30 and brings three bushes.
    bush->default_shop_quantity = 3;
    stock(Item_Resource::ITEM, {ball, kite});
    stock(Item_Resource::PLANT, {bush});
    set_carrots(800);
    open_shop();
    ShopMenuSlot* first = cell(Item_Resource::ITEM, Mode::BUY, 0);
    ShopMenuSlot* second = cell(Item_Resource::ITEM, Mode::BUY, 1);
    EXPECT_TRUE(second->can_buy);
    tap_and_settle(first);
    ASSERT_EQ(open_sub_menu(), shop->shop_confirmation);
    answer(true);
    // 800 less 600 leaves 200, which no longer covers the kite at 300. That is why the second cell
    // turns grey below without the shop being reopened.
    EXPECT_EQ(globals->wallet->carrots(), 200);
    EXPECT_TRUE(first->sold);
    // The sale is noted in the stock entry as well as in the cell. The entry is what a newly shown
    // cell reads, so without it the offer would be for sale again after reopening.
    EXPECT_TRUE(globals->shop_stock->item_stock[0].sold);
    EXPECT_EQ(first->stamp_sound->play_count(), 1);
    EXPECT_FALSE(second->can_buy) << "greyed at once";
    EXPECT_TRUE(globals->inventory->has_item(1));
    // A sold cell does nothing on a tap.
    tap_and_settle(first);
    EXPECT_EQ(open_sub_menu(), nullptr);
    // Three bushes a buy.
    shop->_on_Plants_pressed();
    seconds(0.6);
    ShopMenuSlot* bushes = cell(Item_Resource::PLANT, Mode::BUY, 0);
    EXPECT_TRUE(bushes->quantity_label->is_visible());
    EXPECT_EQ(bushes->quantity_label->text(), "x3");
    bushes->purchase_item();
    EXPECT_EQ(globals->inventory->plants[0], bush);
    // The count is kept on the record itself, and the inventory slot points to that same object.
    // 200 less 30 leaves the 170 checked next.
    EXPECT_EQ(bush->quantity, 3);
    EXPECT_EQ(globals->wallet->carrots(), 170);
}

TEST_F(ShopTest, ThePointerLightsAnOfferButNotASoldOne) {
    auto kite = record(2, Item_Resource::ITEM, 300);
    auto rug = record(3, Item_Resource::ITEM, 100);
    stock(Item_Resource::ITEM, {kite, rug});
    // Set in the stock before the shop opens, so the cell starts out as sold without a purchase
    // having to be played through.
    globals->shop_stock->item_stock[1].sold = true;
    open_shop();
    ShopMenuSlot* offer = cell(Item_Resource::ITEM, Mode::BUY, 0);
    ShopMenuSlot* sold = cell(Item_Resource::ITEM, Mode::BUY, 1);
    ASSERT_TRUE(offer->item_texture->has_picture());
    move(centre(offer), {5, 5}, false);
    frame();
    EXPECT_EQ(offer->item_texture->outline_width(), MultiGridMenuSlot::line_thickness(offer->item_texture->size()));
    EXPECT_GT(offer->item_texture->outline_width(), 0);
    // Moving to the neighbour checks two things at once: the offer loses its outline when the
    // pointer leaves, and the sold cell gains none.
    move(centre(sold), {5, 5}, false);
    frame();
    EXPECT_EQ(offer->item_texture->outline_width(), 0) << "left again";
    EXPECT_EQ(sold->item_texture->outline_width(), 0) << "a sold offer answers no tap";
}

TEST_F(ShopTest, AFullCategoryRefusesUnlessItHoldsTheRecordAlready) {
    auto ball = record(1, Item_Resource::ITEM, 50);
    auto filler = record(2, Item_Resource::ITEM, 50);
    stock(Item_Resource::ITEM, {ball});
    // The loop takes each slot by reference, so it fills the inventory's own slots and leaves none
    // empty for a new record.
    for (auto& slot : globals->inventory->items) slot = filler;
    open_shop();
    ShopMenuSlot* slot = cell(Item_Resource::ITEM, Mode::BUY, 0);
    // Room has to be checked before paying. A refusal leaves purse, cell and stock entry as they
    // were, so the same cell can be used again further down.
    slot->purchase_item();
    EXPECT_EQ(globals->wallet->carrots(), 800) << "nothing charged";
    EXPECT_FALSE(slot->sold);
    EXPECT_FALSE(globals->shop_stock->item_stock[0].sold);
    frames(3);
    EXPECT_TRUE(ui->is_pop_up_menu_open()) << "the full-inventory notice";
    // Full, but the record is in it: the units stack.
    globals->inventory->items[7] = ball;
    ball->quantity = 2;
    slot->purchase_item();
    // The record already has a slot, so no free one is needed: the quantity goes from 2 to 3 and
    // 50 carrots are charged, 800 to 750.
    EXPECT_EQ(ball->quantity, 3);
    EXPECT_EQ(globals->wallet->carrots(), 750);
    EXPECT_TRUE(slot->sold);
}

TEST_F(ShopTest, AStaleConfirmationBuysNothingAndNeverOverdraws) {
    auto lamp = record(1, Item_Resource::ITEM, 700);
    stock(Item_Resource::ITEM, {lamp});
    open_shop();
    ShopMenuSlot* slot = cell(Item_Resource::ITEM, Mode::BUY, 0);
    tap_and_settle(slot);
    ASSERT_EQ(open_sub_menu(), shop->shop_confirmation);
    // The purse shrinks while the question is open (a tip spent elsewhere, a race).
    globals->wallet->set_carrots(100);
    answer(true);
    EXPECT_EQ(globals->wallet->carrots(), 100);
    EXPECT_FALSE(slot->sold);
    EXPECT_FALSE(globals->inventory->has_item(1));
    EXPECT_EQ(slot->stamp_sound->play_count(), 0);
    // And the purse itself refuses to go below zero.
    EXPECT_FALSE(globals->wallet->spend(101, CarrotType::CARROT));
    EXPECT_EQ(globals->wallet->carrots(), 100);
}

TEST_F(ShopTest, CellsSayWhatIsOwnedAndSellingEmptiesSlotsInPlace) {
    auto cap = record(160, Item_Resource::HEADWEAR, 100);
    auto bow = record(161, Item_Resource::HEADWEAR, 40);
    // Three caps share one slot and one cell, so selling one lowers the count and the cell stays
    // in use.
    globals->inventory->insert_item(cap, 3);
    globals->inventory->insert_item(bow);
    stock(Item_Resource::HEADWEAR, {cap});
    shop = open_shop();
    shop->_on_Headwear_pressed(false);
    seconds(0.6);
    EXPECT_TRUE(cell(Item_Resource::HEADWEAR, Mode::BUY, 0)->owned_badge->is_visible());
    shop->_on_SellButton_press();
    seconds(0.6);
    ShopMenuSlot* caps = cell(Item_Resource::HEADWEAR, Mode::SELL, 0);
    ShopMenuSlot* bows = cell(Item_Resource::HEADWEAR, Mode::SELL, 1);
    EXPECT_EQ(caps->quantity_label->text(), "x3");
    caps->sell_item();
    EXPECT_EQ(caps->quantity_label->text(), "x2");
    // A sale that leaves units plays the coin sound. The last unit, as with the bow below, marks
    // the cell sold and plays the stamp.
    EXPECT_EQ(caps->coin_sound->play_count(), 1);
    EXPECT_EQ(globals->wallet->carrots(), 850);
    bows->sell_item();
    EXPECT_TRUE(bows->sold);
    EXPECT_EQ(bows->stamp_sound->play_count(), 1);
    // Cells and inventory slots match by position while the grid is up. Closing the gap now would
    // move later records under cells that still show others. The bow adds 20, half of 40, so 850
    // becomes 870.
    EXPECT_EQ(globals->inventory->headwear[1], nullptr) << "left in place while its grid is shown";
    EXPECT_EQ(globals->wallet->carrots(), 870);
}

TEST_F(ShopTest, SellGridsAreCompactedWhenLeftAndWhenTheShopCloses) {
    struct Case {
        const char* name;
        std::function<void(ShopTest&)> after_sale;
        bool hats_compacted;
    };
    // Each action follows the sale of the first of two hats. Choosing the tab already shown does
    // not leave the grid, so it is the one case where the gap has to stay.
    const std::vector<Case> cases = {
        {"another tab", [](ShopTest& t) { t.shop->_on_Items_pressed(); }, true},
        {"the same tab", [](ShopTest& t) { t.shop->_on_Headwear_pressed(); }, false},
        {"buy mode", [](ShopTest& t) { t.shop->_on_BuyButton_press(); }, true},
        {"closing", [](ShopTest& t) { t.close_shop(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the inventory and the hat list are renewed in each
        // round. Otherwise hats from the round before would remain, and record would add the same
        // ids a second time.
        globals->inventory = std::make_shared<Inventory_Resource>();
        globals->HeadwearResourceList.clear();
        auto cap = record(160, Item_Resource::HEADWEAR, 100);
        auto bow = record(161, Item_Resource::HEADWEAR, 40);
        globals->inventory->insert_item(cap);
        globals->inventory->insert_item(bow);
        open_shop();
        shop->_on_Headwear_pressed(false);
        seconds(0.6);
        shop->_on_SellButton_press();
        seconds(0.6);
        cell(Item_Resource::HEADWEAR, Mode::SELL, 0)->sell_item();
        c.after_sale(*this);
        seconds(0.6);
        // The cap's sale empties slot 0 while the bow sits in slot 1. Finding the bow in slot 0
        // therefore means the grid was compacted.
        EXPECT_EQ(globals->inventory->headwear[0] == bow, c.hats_compacted);
        // In the closing case the shop has already left the tree, and it must not be closed twice.
        if (shop->parent()) close_shop();
    }
}

TEST_F(ShopTest, SwitchingBackToBuyReadsThePurseAsItIsNow) {
    auto big = record(1, Item_Resource::ITEM, 850);
    auto rug = record(2, Item_Resource::ITEM, 100);
    stock(Item_Resource::ITEM, {big});
    globals->inventory->insert_item(rug);
    open_shop();
    // 850 against a purse of 800, so the cell starts out of reach by exactly what the sale of the
    // rug brings in.
    EXPECT_FALSE(cell(Item_Resource::ITEM, Mode::BUY, 0)->can_buy);
    shop->_on_SellButton_press();
    seconds(0.6);
    cell(Item_Resource::ITEM, Mode::SELL, 0)->sell_item();  // +50: 850
    shop->_on_BuyButton_press();
    seconds(0.6);
    // A rise in the purse does not by itself make a visible cell available again, as the test of
    // the greyed cell shows. Changing back to buy mode has to work it out anew.
    EXPECT_TRUE(cell(Item_Resource::ITEM, Mode::BUY, 0)->can_buy);
}

TEST_F(ShopTest, QuickTabsEndWithTheLastOneChosen) {
    // Answers yes for every achievement, so the hats tab is there to be chosen.
    globals->achievements_has = [](const std::string&) { return true; };
    open_shop();
    shop->_on_Headwear_pressed();
    // Too short for the first change of tab to finish, so the second request arrives in the middle
    // of it.
    frames(3);  // within a tenth of a second
    shop->_on_Items_pressed();
    seconds(0.8);
    EXPECT_EQ(shop->current_grid, shop->buy_items_grid);
    EXPECT_EQ(shop->grid_parent->content(), shop->buy_items_grid);
    // Counts grids directly because content() names only one. A hats grid left behind by the
    // interrupted change would show up here as a second.
    int grids = 0;
    for (eng::Node* n : shop->grid_parent->children()) grids += dynamic_cast<MultiGridMenuSubGrid*>(n) ? 1 : 0;
    EXPECT_EQ(grids, 1);
    // The hats tab brings its own keeper. Both the portrait and its scale must be back to normal,
    // not stuck part way through the change.
    EXPECT_EQ(shop->shopkeeper->keeper(), ShopkeeperPortrait::SHOPKEEPER);
    EXPECT_EQ(shop->shopkeeper->scale(), (Vec2{1, 1}));
}

TEST_F(ShopTest, TheHatSellerOpensOnHatsAndTheHatsTabFollowsItsAchievement) {
    bool friendly = false;
    // The lambda holds a reference, so changing friendly later alters the answer without setting
    // the lookup again. The tab's visibility is then checked after the next opening.
    globals->achievements_has = [&friendly](const std::string&) { return friendly; };
    open_shop();
    EXPECT_FALSE(shop->headwear_button->is_visible());
    close_shop();
    friendly = true;
    open_shop();
    EXPECT_TRUE(shop->headwear_button->is_visible());
    close_shop();
    // The request holds for one opening. The next one, below, starts on items with the usual
    // shopkeeper again.
    shop->set_show_hats_first();
    open_shop();
    EXPECT_EQ(shop->current_type, Item_Resource::HEADWEAR);
    EXPECT_EQ(shop->shopkeeper->keeper(), ShopkeeperPortrait::HAT_SELLER);
    EXPECT_TRUE(shop->headwear_button->currently_selected);
    close_shop();
    open_shop();
    EXPECT_EQ(shop->current_type, Item_Resource::ITEM);
    EXPECT_EQ(shop->current_grid, shop->buy_items_grid);
    EXPECT_EQ(shop->shopkeeper->keeper(), ShopkeeperPortrait::SHOPKEEPER);
}

TEST_F(ShopTest, BackDuringTheConfirmationIsNoAndTheShopStaysOpen) {
    auto kite = record(2, Item_Resource::ITEM, 300);
    stock(Item_Resource::ITEM, {kite});
    open_shop();
    tap_and_settle(cell(Item_Resource::ITEM, Mode::BUY, 0));
    ASSERT_EQ(open_sub_menu(), shop->shop_confirmation);
    // Neither the cancel key nor the back request reaches the shop while the question is up.
    back_request();
    // Sent straight after the back request with no settling time between them, so the second must
    // not close the shop while the confirmation is on its way out.
    key(SDLK_ESCAPE);
    seconds(0.6);
    EXPECT_EQ(open_sub_menu(), nullptr);
    EXPECT_EQ(top(), shop);
    EXPECT_EQ(shop->menu_state, BouncyMenu::ACTIVE);
    EXPECT_EQ(globals->wallet->carrots(), 800);
    // The overlay must go together with the question, even when it was answered by a key and not
    // by a button.
    EXPECT_FALSE(shop->grayscale_overlay->is_visible());
}

TEST_F(ShopTest, TheTutorialSellsOnlyTheBallAndTheShop) {
    auto ball = record(Tutorial::TUTORIAL_BALL_ID, Item_Resource::ITEM, 50);
    auto other = record(40, Item_Resource::ITEM, 10);
    auto dango = record(Tutorial::TUTORIAL_SHOP_ID, Item_Resource::STRUCTURE, 0);
    // Both items are affordable with 800 carrots. When the second cell turns out grey, the
    // tutorial is the reason and not its price.
    stock(Item_Resource::ITEM, {ball, other});
    stock(Item_Resource::STRUCTURE, {dango});
    globals->set_tutorial_mode(true);
    open_shop();
    std::vector<eng::Control*> hands;
    // The shop exists only after the first opening, so the signal is connected then. Closing and
    // opening again records the hand requests that opening itself makes.
    shop->tutorial_hand_requested.connect([&hands](eng::Control* c, bool) { hands.push_back(c); }, shop);
    close_shop();
    open_shop();
    EXPECT_TRUE(shop->use_tutorial_stock());
    EXPECT_EQ(shop->shopkeeper->keeper(), ShopkeeperPortrait::SHOPKEEPER_TUTORIAL);
    EXPECT_FALSE(shop->shop_countdown_label->is_visible());
    EXPECT_TRUE(shop->sell_button_en->greyed());
    EXPECT_TRUE(shop->refresh_button->is_disabled());
    ShopMenuSlot* ball_cell = cell(Item_Resource::ITEM, Mode::BUY, 0);
    ShopMenuSlot* other_cell = cell(Item_Resource::ITEM, Mode::BUY, 1);
    EXPECT_TRUE(ball_cell->can_buy);
    EXPECT_FALSE(other_cell->can_buy);
    EXPECT_NE(std::find(hands.begin(), hands.end(), ball_cell->item_texture), hands.end());
    // A greyed record does nothing in the tutorial, and Sell stays shut.
    tap_and_settle(other_cell);
    EXPECT_EQ(open_sub_menu(), nullptr);
    // Calls the handler directly, so the mode has to be held by the handler itself and not just by
    // the greyed button.
    shop->_on_SellButton_press();
    seconds(0.4);
    EXPECT_EQ(shop->current_mode, Mode::BUY);
    // Buying the ball points at the structures tab; the shop too, at the exit.
    tap_and_settle(ball_cell);
    EXPECT_NE(std::find(hands.begin(), hands.end(), shop->shop_confirmation->yes_button), hands.end());
    answer(true);
    // The last request counts here: each purchase moves the hand on, first to the structures tab,
    // then to the exit.
    EXPECT_EQ(hands.back(), shop->structures_button);
    shop->_on_Structures_pressed();
    seconds(0.6);
    cell(Item_Resource::STRUCTURE, Mode::BUY, 0)->purchase_item();
    EXPECT_EQ(hands.back(), shop->exit_button);
}

TEST_F(ShopTest, AManualRefreshIsOncePerPeriod) {
    for (int i = 0; i < 12; ++i) record(1 + i, Item_Resource::ITEM, 10);
    clock.set_local(2026, 5, 1, 10, 0, 0);
    // Dating the last rotation to the start of the current period means opening finds nothing due.
    // The one sold entry stays until the refresh is asked for.
    globals->shop_stock->last_stock_rotation =
        ShopStockRotation::period_start(ShopStockRotation::local_clock_seconds(clock));
    stock(Item_Resource::ITEM, {globals->ItemResourceList[0]});
    globals->shop_stock->item_stock[0].sold = true;
    open_shop();
    EXPECT_FALSE(shop->refresh_button->is_disabled());
    EXPECT_EQ(shop->countdown_text->text(), "New stock at 12:00pm");
    shop->force_refresh_stock();
    frames(2);
    EXPECT_EQ(globals->shop_stock->refresh, 1);
    // Nine entries are drawn from the twelve records, replacing the single sold one. Having more
    // records than places shows that the draw stops at its limit.
    EXPECT_EQ(globals->shop_stock->item_stock.size(), 9u);
    for (auto& e : globals->shop_stock->item_stock) EXPECT_FALSE(e.sold);
    EXPECT_TRUE(shop->refresh_button->is_disabled());
    close_shop();
    open_shop();
    EXPECT_TRUE(shop->refresh_button->is_disabled()) << "used up until the next rotation";
}

TEST_F(ShopTest, TheStockIsCheckedAtCreationOnReturnAndWhenTheShopIsBuilt) {
    for (int i = 0; i < 12; ++i) record(1 + i, Item_Resource::ITEM, 10);
    auto* island = tree->root()->add<Island>();
    globals->set_island(island);
    island->set_load_stage(Island::SAVE_LOADED);
    // Reads the clock on each call, so after the clock is moved the same expression gives the new
    // period's start.
    auto period = [this] { return ShopStockRotation::period_start(ShopStockRotation::local_clock_seconds(clock)); };
    clock.set_local(2026, 5, 1, 10, 0, 0);
    // Exactly one interval behind, so a rotation is due as soon as the stock is checked.
    globals->shop_stock->last_stock_rotation = period() - ShopStockRotation::STOCK_ROTATION_INTERVAL;
    // Built and started without being opened, unlike open_shop, to show that the check does not
    // depend on the player entering the shop.
    shop = new ShopMenu(std::make_shared<ShopScene>());
    tree->root()->add_child(shop);
    shop->begin();
    frames(2);
    EXPECT_EQ(globals->shop_stock->last_stock_rotation, period()) << "checked when made";
    EXPECT_EQ(globals->shop_stock->item_stock.size(), 9u);

    // Back in the game in the next period: the UI root's resume asks for a check, unless the
    // tutorial shopkeeper still stands on the island.
    clock.set_local(2026, 5, 1, 12, 30, 0);
    eng::Node dango("TutorialDango");
    globals->tutorial_dango = &dango;
    ui->app_resumed.emit();
    frames(2);
    // The period is now the one after 10:00, so one interval back is the earlier rotation: the
    // stock was left alone while the tutorial shopkeeper was set.
    EXPECT_EQ(globals->shop_stock->last_stock_rotation, period() - ShopStockRotation::STOCK_ROTATION_INTERVAL);
    globals->tutorial_dango.reset();
    ui->app_resumed.emit();
    frames(2);
    EXPECT_EQ(globals->shop_stock->last_stock_rotation, period());

    // The shop building finished for the first time: the tutorial stock gives way to a drawn one.
    globals->TutorialItemsResourceList = {globals->ItemResourceList[0]};
    shop->initialize_tutorial_stock();
    // An infinite time is later than any period start, so no rotation can fall due by the clock.
    // The finished building has to bring about the draw, restore a real time and clear the used
    // refresh.
    globals->shop_stock->last_stock_rotation = std::numeric_limits<double>::infinity();
    globals->shop_stock->refresh = 1;
    shop->_on_shop_construction_finished();
    frames(2);
    EXPECT_EQ(globals->shop_stock->item_stock.size(), 9u);
    EXPECT_EQ(globals->shop_stock->refresh, 0);
    EXPECT_EQ(globals->shop_stock->last_stock_rotation, period());
    eng::Node::free_now(shop);
    // The fixture's TearDown looks at this pointer and may delete what it points to, so it must
    // not keep the address of a freed shop.
    shop = nullptr;
}

TEST_F(ShopTest, OtherLanguagesAskInOneTranslatedSentence) {
    auto kite = record(2, Item_Resource::ITEM, 300);
    stock(Item_Resource::ITEM, {kite});
    eng::Translations::get().set_locale("fr");
    open_shop();
    // Each button has an English and a translated form, and just one of the two is shown for the
    // current locale.
    EXPECT_TRUE(shop->buy_button_tr->is_visible());
    EXPECT_FALSE(shop->buy_button_en->is_visible());
    tap_and_settle(cell(Item_Resource::ITEM, Mode::BUY, 0));
    ShopConfirmation* c = shop->shop_confirmation;
    EXPECT_FALSE(c->row_en->is_visible());
    // Position 0 means the visible sentence begins with these words. The parsed text has no tags,
    // while the raw text checked next still has the colour around the amount.
    EXPECT_EQ(c->text->get_parsed_text().find("Acheter pour 300"), 0u) << c->text->get_parsed_text();
    EXPECT_NE(c->text->text().find("[color=#ffcc36]300[/color]"), std::string::npos);
    answer(false);
    eng::Translations::get().set_locale("en");
    close_shop();
    open_shop();
    tap_and_settle(cell(Item_Resource::ITEM, Mode::BUY, 0));
    // c is still valid because reopening uses the same shop object. English shows the amount and
    // the carrot as separate parts in a row, so they are checked one by one.
    EXPECT_TRUE(c->row_en->is_visible());
    EXPECT_EQ(c->price->text(), "300");
    EXPECT_EQ(c->carrot_texture->type(), CarrotType::CARROT);
}

}  // namespace
