/*
 * Asks the player to confirm buying or selling the item of one shop cell, then reports the answer
 * by signal. The mode and the cell must be set before the popup enters the tree, because _ready
 * starts show_content, which fills in the text, buttons and keeper and then bounces the popup in.
 * Yes, No and the back request all end in answer(), which closes the popup first and emits
 * purchase_slot or sell_slot afterwards. The flag going lets one answer through per showing, and
 * leaving the tree clears it for the next.
 */
#include "game/shop/shop_confirmation.h"

#include "engine/i18n/translation.h"
#include "engine/ui/containers.h"
#include "game/shop/shop_menu_slot.h"
#include "game/state/globals.h"
#include "game/state/tutorial.h"
#include "game/ui/theme.h"

using namespace eng;

namespace {
constexpr const char* CARROT = "\xF0\x9F\xA5\x95";

// The currency's colour in the translated sentence.
std::string currency_colour(CarrotType t) { return t == CarrotType::GOLD_CARROT ? "#ffd883" : "#ffcc36"; }
}  // namespace

ShopConfirmation::ShopConfirmation(std::string name) : PopUpMenu(std::move(name)) {
    // The shop's own gestures (a tap outside, its hotkey) do not close this popup.
    ignore_parent_input_func = true;
    auto* top = menu_content->add<HBoxContainer>("TopRowEn");
    top->set_alignment(BoxAlign::CENTER);
    top->set_separation(10);
    row_en = top;
    action = top->add<Label>("Action", "", theme::title_text(40));
    price = top->add<Label>("Price", "", theme::title_text(40));
    carrot_texture = top->add<CurrencyIcon>("CarrotTexture");
    carrot_texture->set_custom_minimum_size({48, 48});
    auto* ask = top->add<Label>("Question", "?", theme::title_text(40));
    (void)ask;
    text = menu_content->add<RichTextLabel>("Text");
    text->set_style(theme::title_text(34));
    item_texture = ItemTexture::add_centred(menu_content, 150);
    item_name = menu_content->add<Label>("ItemName", "", theme::body_text(26));
    item_name->set_align(HAlign::CENTER);
    item_name->hide();
    auto* bottom = menu_content->add<HBoxContainer>("BottomRow");
    bottom->set_alignment(BoxAlign::CENTER);
    bottom->set_separation(18);
    dango = bottom->add<ShopkeeperPortrait>("Dango");
    dango->framed = false;
    dango->set_custom_minimum_size({96, 96});
    yes_button = bottom->add<PillButton>("Yes", theme::yes_face());
    no_button = bottom->add<PillButton>("No", theme::no_face());
    yes_button->set_v_size_flags(SIZE_SHRINK_CENTER);
    no_button->set_v_size_flags(SIZE_SHRINK_CENTER);
    yes_button->pressed.connect(this, &ShopConfirmation::_on_Yes_pressed);
    no_button->pressed.connect(this, &ShopConfirmation::_on_No_pressed);
    // Last among the children, so the rows added above do not cover the exit button.
    move_child(exit_button, child_count() - 1);
}

// Held through a Handle, not a plain pointer, so that later uses can find out whether the cell is
// gone.
void ShopConfirmation::_init_item(ShopMenuSlot* s) { slot = Handle<ShopMenuSlot>(s); }

void ShopConfirmation::_ready() {
    PopUpMenu::_ready();
    show_content();
}

Task ShopConfirmation::show_content() {
    ShopMenuSlot* s = slot.get();
    // With no mode, cell or item there is nothing to ask, so the popup is neither filled in nor
    // bounced in.
    if (mode == NONE || !s || !s->item) {
        log_error("ShopConfirmation: shown without a cell or a mode");
        co_return;
    }
    const Item_Resource& item = *s->item;
    // Price and currency are both chosen by the mode, since an item may sell for another kind of
    // carrot than it costs.
    int amount = mode == SELL ? ShopMenuSlot::sell_price(item) : item.get_buy_price();
    CarrotType currency = mode == SELL ? item.get_sell_price_type() : item.get_price_type();
    // English builds the question from separate labels and a currency icon. Other languages use
    // one translated sentence, as the place of the price in it varies.
    if (!Globals::is_en_locale()) {
        row_en->hide();
        text->show();
        std::string colour = currency_colour(currency);
        std::string sentence = fill_name(tr(mode == SELL ? "SHOP_SELL" : "SHOP_BUY"), std::to_string(amount));
        // The currency's picture goes right after the price, on the text's own line.
        std::string icon = std::string("[img=36]") + CARROT + "[/img]";
        if (currency == CarrotType::GOLD_CARROT) icon += "[img=24]\xE2\x9C\xA8[/img]";
        // The number is looked up in the finished sentence to find where to colour it. For 25, the
        // two characters at the first match are wrapped in the colour, the icon follows, and the
        // rest of the sentence continues after them. A sentence without the number is shown as it
        // is.
        std::size_t at = sentence.find(std::to_string(amount));
        std::string shown = at == std::string::npos
                                ? sentence
                                : sentence.substr(0, at) + "[color=" + colour + "]" + std::to_string(amount) +
                                      "[/color] " + icon +
                                      sentence.substr(at + std::to_string(amount).size());
        text->set_text("[center]" + shown + "[/center]");
    } else {
        row_en->show();
        text->hide();
        action->set_text(tr(mode == SELL ? "SHOP_MODE_SELL" : "SHOP_MODE_BUY"));
        price->set_text(std::to_string(amount));
        TextStyle st = price->style();
        // The same two colours as currency_colour gives the translated sentence; change them
        // together.
        st.color = currency == CarrotType::GOLD_CARROT ? Color::html("#ffd883") : Color::html("#ffcc36");
        st.outline_color = Color::rgb8(176, 96, 30);
        price->set_style(st);
        carrot_texture->set_type(currency);
    }
    yes_button->set_text(tr("UI_YES"));
    no_button->set_text(tr("UI_NO"));
    item_texture->set_item(s->item);
    item_texture->update_icon_size();
    // Set on every showing, so a name left from an earlier structure does not stay under another
    // item.
    item_name->set_visible(item.is_structure());
    if (item.is_structure()) item_name->set_text(item.get_display_name());
    Globals* g = Globals::get();
    // The tutorial's keeper takes precedence over the choice between hat seller and shopkeeper.
    if (g && g->tutorial_dango)
        dango->set_keeper(ShopkeeperPortrait::SHOPKEEPER_TUTORIAL);
    else
        dango->set_keeper(item.is_headwear() ? ShopkeeperPortrait::HAT_SELLER : ShopkeeperPortrait::SHOPKEEPER);
    // Selling, the keeper turns to take the thing from you.
    dango->flip_h = mode == SELL;
    // Emitted only for tutorial items, with the Yes button as the target; answer() names the same
    // button when the hand is done.
    if (g && g->tutorial_mode() && Tutorial::is_tutorial_item(item.id)) tutorial_hand_wanted.emit(yes_button);
    co_await update_popup_menu_size_and_bounce_in();
}

Task ShopConfirmation::answer(bool yes) {
    // A second press during the bounce out ends here; otherwise one purchase could be reported
    // twice.
    if (going) co_return;
    going = true;
    Globals* g = Globals::get();
    if (g && g->tutorial_mode()) tutorial_hand_done.emit(yes_button);
    co_await bounce_out();
    exit_sub_bouncy_menu.emit();
    // The cell is fetched after the wait, since it may have been freed while the popup was
    // leaving. In that case even a Yes emits nothing.
    ShopMenuSlot* s = slot.get();
    if (!yes || !s) co_return;
    if (mode == BUY)
        purchase_slot.emit(s);
    else if (mode == SELL)
        sell_slot.emit(s);
}

void ShopConfirmation::_on_Yes_pressed() { answer(true); }
void ShopConfirmation::_on_No_pressed() { answer(false); }

void ShopConfirmation::_notification(int what) {
    // Back means No, unless the popup is closing already.
    if (what == NOTIFICATION_WM_GO_BACK_REQUEST && is_inside_tree() && menu_state < GOING && !going) _on_No_pressed();
    PopUpMenu::_notification(what);
}

void ShopConfirmation::_exit_tree() {
    // Cleared here and not at the end of answer(), so presses stay ignored until the popup has
    // really left the tree.
    going = false;
    item_name->hide();
    PopUpMenu::_exit_tree();
}
