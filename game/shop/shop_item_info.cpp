/*
 * Fills the popup from the record handed over by set_item, bounces it in and closes it on a
 * release. The widgets are built once in the constructor and _ready writes the record into them,
 * so set_item has to come before the popup is shown.
 */
#include "game/shop/shop_item_info.h"

#include "engine/i18n/translation.h"
#include "engine/ui/containers.h"
#include "game/catalog/item_resource.h"
#include "game/ui/theme.h"

using namespace eng;

ShopItemInfo::ShopItemInfo(std::string name) : PopUpMenu(std::move(name)) {
    ignore_parent_input_func = true;
    item_texture = ItemTexture::add_centred(menu_content, 150);
    item_name = menu_content->add<Label>("ItemName", "", theme::body_text(26));
    item_name->set_align(HAlign::CENTER);
    auto* row = menu_content->add<CenterContainer>("PriceRow");
    row->set_mouse_filter(MouseFilter::IGNORE);
    price = row->add<PriceTag>("Price", 32);
    hint = menu_content->add<Label>("Hint", "", theme::body_text(22));
    hint->set_autowrap(true);
    hint->set_align(HAlign::CENTER);
}

void ShopItemInfo::update_locale() {
    if (item && item->is_structure()) item_name->set_text(item->get_display_name());
    hint->set_text(tr("SHOP_CANNOT_AFFORD"));
}

void ShopItemInfo::_ready() {
    PopUpMenu::_ready();
    if (!item) return;
    item_texture->set_item(item);
    item_texture->update_icon_size();
    item_name->set_visible(item->is_structure());
    update_locale();
    price->set_price(item->get_buy_price(), item->get_price_type());
    update_popup_menu_size_and_bounce_in();
}

void ShopItemInfo::_input(InputEvent& e) {
    if (e.is_action_released("ui_touch") && !is_busy() && menu_state < GOING && input_disabler->is_visible() == false)
        close();
    PopUpMenu::_input(e);
}

Task ShopItemInfo::close() {
    // Set before the bounce-out is awaited: a further release meanwhile fails the menu_state test
    // in _input, so the sound and the exit signal come once for each closing.
    menu_state = GOING;
    press_sound->play_effect();
    co_await bounce_out();
    exit_sub_bouncy_menu.emit();
}
