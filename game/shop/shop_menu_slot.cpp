/*
 * Runs one cell of the shop grid: it draws the card, shows one stock offer or one inventory slot,
 * and carries out the purchase or sale. Entering the tree calls show_slot, which clears the cell,
 * reads its record afresh by mode and type, and then marks it available, unavailable or sold. A
 * release on the cell emits a signal for a confirmation or for the item's details; purchase_item
 * and sell_item then do the work and check the state again. The flags sold and can_buy are shared
 * by all of this and decide how a cell looks and what a tap does.
 */
#include "game/shop/shop_menu_slot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/render/painter.h"
#include "engine/ui/picture.h"
#include "game/state/globals.h"
#include "game/state/inventory_resource.h"
#include "game/state/tutorial.h"
#include "game/state/wallet.h"
#include "game/ui/theme.h"
#include "game/ui/ui.h"

using namespace eng;

namespace {

constexpr const char* BLUEPRINT = "\xF0\x9F\x93\x90";  // a set square: something to build
constexpr const char* LIGHT_BULB = "\xF0\x9F\x92\xA1";
constexpr const char* WAVE = "\xF0\x9F\x8C\x8A";

// The card behind a cell's drawing, kept as a picture (a shop shows dozens of them).
class SlotCard : public Control {
public:
    // Ignores the mouse so that the card does not take pointer events meant for the cell.
    SlotCard() : Control("Background") { set_mouse_filter(MouseFilter::IGNORE); }
    // An empty slot is a shallow, quiet hollow.
    void set_empty(bool e) {
        // The cached picture is dropped just when the state really changes, so repeated calls with
        // the same value cost no repaint.
        if (e != empty_) picture_.invalidate();
        empty_ = e;
    }
    // Under the pointer or a finger: a warmer rim says the cell will answer a tap.
    void set_lit(bool lit) {
        if (lit != lit_) picture_.invalidate();
        lit_ = lit;
    }
    bool lit() const { return lit_; }
    // The shadow lies below the card's own rectangle, from its bottom edge to 5 further down, so
    // it is painted directly and skipped while the cached picture is being rendered. The rest
    // comes from the cache, which calls paint when it needs a new picture.
    void _draw(Painter& p) override {
        Rect2 r({0, 0}, size());
        // The card is see-through a little: its shadow only shows below it.
        if (!empty_ && !picture_.rendering()) {
            Color shadow(0.4f, 0.22f, 0.1f, 0.16f);
            p.rect(Rect2(20, r.size.y, r.size.x - 40, 5), shadow);
            p.ellipse({20, r.size.y}, {18, 5}, shadow);
            p.ellipse({r.size.x - 20, r.size.y}, {18, 5}, shadow);
        }
        picture_.draw(p, *this, [&] { paint(p, r); }, false);
    }

private:
    // Each look is two nested rounded rectangles, the outer one showing as a rim. The inner radius
    // shrinks by the same amount as the inset (22 - 3 = 19, or 22 - 4 = 18 when lit), which keeps
    // the rim even around the corners. An empty cell returns early, so lit has no effect on it.
    void paint(Painter& p, const Rect2& r) {
        if (empty_) {
            p.rounded_rect(r, 22, Color::rgb8(244, 222, 196));
            p.rounded_rect(r.grown(-3), 19, Color::rgb8(252, 240, 226));
            p.rounded_rect(Rect2(r.position + Vec2{3, 3}, {r.size.x - 6, 10}), 8, Color(0.7f, 0.5f, 0.35f, 0.1f));
            return;
        }
        if (lit_) {
            p.rounded_rect(r, 22, Color::rgb8(246, 164, 84));
            p.rounded_rect(r.grown(-4), 18, Color::rgb8(255, 250, 238));
        } else {
            p.rounded_rect(r, 22, Color::rgb8(240, 208, 170));
            p.rounded_rect(r.grown(-3), 19, Color::rgb8(255, 252, 246));
        }
        // A soft shelf under the picture.
        p.ellipse({r.size.x * 0.5f, 104}, {r.size.x * 0.3f, 9}, Color(0.85f, 0.7f, 0.55f, 0.25f));
    }
    bool empty_ = false;
    bool lit_ = false;
    PictureCache picture_;
};

// The red ink stamp across a bought (or sold out) cell.
class SoldStamp : public Control {
public:
    SoldStamp() : Control("SoldStamp") {
        set_mouse_filter(MouseFilter::IGNORE);
        label_ = add<Label>("Text", "", stamp_text());
        label_->set_align(HAlign::CENTER);
        label_->set_anchors_preset(LayoutPreset::FULL_RECT);
        set_rotation_degrees(-12);
    }
    void set_text(const std::string& t) { label_->set_text(t); }
    void _draw(Painter& p) override {
        Rect2 r({0, 0}, size());
        Color ink = Color::rgb8(214, 64, 64, 230);
        p.rounded_rect(r, 14, Color(1, 1, 1, 0.75f));
        p.rounded_rect_outline(r, 14, ink, 5);
        // The inner line is the same ink at 0.6 of its opacity: alpha 230 becomes 138.
        p.rounded_rect_outline(r.grown(-8), 9, ink * Color(1, 1, 1, 0.6f), 2);
    }

private:
    static TextStyle stamp_text() {
        TextStyle t = theme::title_text(30);
        t.color = Color::rgb8(214, 64, 64);
        t.outline = 0;
        return t;
    }
    Label* label_ = nullptr;
};

Globals* globals() { return Globals::get(); }

// Without Globals this answers false, so cells then behave as outside the tutorial.
bool in_tutorial() {
    Globals* g = globals();
    return g && g->tutorial_mode();
}

}  // namespace

// Builds the child controls once; show_slot later fills them again for whatever record the cell
// holds. A slot's mode and type must be set before it is shown, not here.
ShopMenuSlot::ShopMenuSlot(std::string name) : MultiGridMenuSlot(std::move(name)) {
    // The card replaces the plain background of the base cell.
    Node::free_now(bg);
    // From here on bg is a SlotCard, which the static_casts in show_slot and set_hover depend on.
    // It is added after contents exists, so it has to be moved to the front of the child list to
    // lie behind it.
    bg = add<SlotCard>();
    bg->set_anchors_preset(LayoutPreset::FULL_RECT);
    move_child(bg, 0);

    item_texture = contents->add<ItemTexture>("ItemTexture");
    item_texture->icon_size = ICON_SIZE;
    item_texture->force_use_icon_size = true;
    item_type_icon = contents->add<TextureRect>("ItemTypeIcon");
    ocean_item = contents->add<TextureRect>("OceanItem");
    ocean_item->set_emoji(WAVE);
    owned_badge = contents->add<Panel>("OwnedBadge", PanelStyle{Color::rgb8(126, 196, 110), 12, Color::rgb8(96, 160, 84), 2});
    static_cast<Panel*>(owned_badge)->style().padding = 4;
    // show_slot looks this label up by the name "Text" to translate it, so the two must stay in
    // step.
    auto* owned_text = owned_badge->add<Label>("Text", "", theme::button_text(15));
    owned_text->set_align(HAlign::CENTER);
    quantity_label = contents->add<Label>("QuantityLabel", "", theme::title_text(24));
    quantity_label->set_align(HAlign::RIGHT);
    name_label = contents->add<Label>("NameLabel", "", theme::body_text(17));
    name_label->set_autowrap(true);
    name_label->set_align(HAlign::CENTER, VAlign::TOP);
    pricetag = contents->add<PriceTag>("PriceTag");
    soldstamp = contents->add<SoldStamp>();
    // Scale zero is how the stamp is hidden; sold_animation grows it to full size and
    // set_item_available puts it back to zero.
    soldstamp->set_scale({0, 0});
    stamp_sound = add<SoundEffect>("StampSound", "stamp");
    coin_sound = add<SoundEffect>("CoinSound", "coin");
    stamp_tween_ = add<Tween>("StampTween");
}

// Places everything from the cell's size: the picture hangs from the top, the price tag stands on
// the bottom, and the name gets what is left between them. It runs again after show_slot because a
// new record can change the minimum sizes of picture, badge and tag.
void ShopMenuSlot::_layout() {
    Vec2 s = size();
    Vec2 icon = item_texture->combined_minimum_size();
    fit_child_in_rect(item_texture, Rect2({std::round((s.x - icon.x) * 0.5f), 12}, icon));
    fit_child_in_rect(item_type_icon, Rect2({12, 12}, {28, 28}));
    fit_child_in_rect(ocean_item, Rect2({12, 44}, {28, 28}));
    Vec2 badge = owned_badge->combined_minimum_size();
    fit_child_in_rect(owned_badge, Rect2({s.x - badge.x - 10, 12}, badge));
    Rect2 ir = Rect2({std::round((s.x - icon.x) * 0.5f), 12}, icon);
    // The amount sits on the lower right corner of the picture, sticking out 4 past its right
    // edge.
    fit_child_in_rect(quantity_label, Rect2({ir.end().x - 60, ir.end().y - 30}, {64, 30}));
    Vec2 tag = pricetag->combined_minimum_size();
    fit_child_in_rect(pricetag, Rect2({std::round((s.x - tag.x) * 0.5f), s.y - tag.y - 12}, tag));
    float name_top = ir.end().y + 4;
    // The name starts 4 below the picture and ends 4 above the tag, whose top is at s.y - tag.y -
    // 12.
    fit_child_in_rect(name_label, Rect2({10, name_top}, {s.x - 20, s.y - tag.y - 16 - name_top}));
    // The stamp leaves 18 free on either side but grows no wider than 150: a cell 160 wide gets
    // 124, one 200 wide gets 150.
    Vec2 stamp{std::min(s.x - 36, 150.0f), 58};
    fit_child_in_rect(soldstamp, Rect2((s - stamp) * 0.5f - Vec2{0, 14}, stamp));
    // Both pivots are centres, so the stamp pops out of its middle and the pressed cell shrinks
    // towards its own.
    soldstamp->set_pivot_offset(stamp * 0.5f);
    set_pivot_offset(s * 0.5f);
}

// A keepsake pays once. After its id is in sold_keepsakes, any further one with that id is priced
// at 0, both on the tag and in sell_item.
int ShopMenuSlot::sell_price(const Item_Resource& record) {
    Globals* g = globals();
    if (g && g->inventory && g->is_bun_keepsake(record.id) && g->inventory->sold_keepsakes.count(record.id))
        return 0;
    return record.get_sell_price();
}

int ShopMenuSlot::shown_price() const {
    if (!item) return 0;
    return mode == MultiGridTypes::SELL ? sell_price(*item) : item->get_buy_price();
}

CarrotType ShopMenuSlot::shown_currency() const {
    if (!item) return CarrotType::CARROT;
    return mode == MultiGridTypes::SELL ? item->get_sell_price_type() : item->get_price_type();
}

// Finds the offer by the cell's position in the grid, so the cells must stand in the same order as
// the stock list. The result points into that list and must not be kept beyond the call; it is
// null without stock or when the position is outside the list.
ShopStock::StockEntry* ShopMenuSlot::stock_entry() const {
    Globals* g = globals();
    if (!g || !g->shop_stock) return nullptr;
    ShopStock::Stock* list = g->shop_stock->get_stock_by_type(type);
    int i = index();
    if (!list || i < 0 || i >= int(list->size())) return nullptr;
    return &(*list)[std::size_t(i)];
}

bool ShopMenuSlot::is_tutorial_record() const { return item && Tutorial::is_tutorial_item(item->id); }

void ShopMenuSlot::_ready() {
    MultiGridMenuSlot::_ready();
    // Kept cells show themselves afresh every time their grid is shown.
    request_ready();
    show_slot();
}

// Everything is read again from the stock or inventory, since a kept cell may return to a
// different record. The state is complete before the entrance animation is awaited, so the cell
// comes in with its final look.
Task ShopMenuSlot::show_slot() {
    if (mode == MultiGridTypes::NONE || type == Item_Resource::NONE) {
        log_error("ShopMenuSlot: a cell needs its mode and type before it is shown");
        co_return;
    }
    Globals* g = globals();
    reset_to_pre_tween();
    item.reset();
    // In sell mode the sold mark lives in the cell alone and ends here; in buy mode it is restored
    // from the stock entry below.
    sold = false;
    quantity = 0;
    if (mode == MultiGridTypes::BUY) {
        if (ShopStock::StockEntry* e = stock_entry()) {
            item = e->item;
            sold = e->sold;
            // When buying, the quantity is what one purchase delivers; when selling, it is what
            // the slot holds. A single piece shows no "x1".
            quantity = item ? item->default_shop_quantity : 0;
        }
    } else if (g && g->inventory) {
        const Inventory_Resource::Slots* list = g->inventory->get_inventory_by_type(type);
        if (list && inventory_idx >= 0 && inventory_idx < int(list->size())) item = (*list)[std::size_t(inventory_idx)];
        quantity = item ? item->quantity : 0;
    }
    quantity_label->set_text("x" + std::to_string(quantity));
    quantity_label->set_visible(item && quantity > 1);
    static_cast<SlotCard*>(bg)->set_empty(!item);
    if (!item) {
        // An empty cell keeps its hollow card but hides its contents, turns inactive and stops
        // listening to the wallet.
        contents->hide();
        slot_active = false;
        disconnect_wallet();
        if (is_inside_tree()) co_await animate_in();
        co_return;
    }
    contents->show();
    slot_active = true;
    item_texture->set_item(item);
    item_texture->update_icon_size();
    // Structure is tested first, so a structure that also gives light shows the set square. For a
    // plain item the old emoji stays set but the icon is hidden.
    if (item->is_structure())
        item_type_icon->set_emoji(BLUEPRINT);
    else if (item->light)
        item_type_icon->set_emoji(LIGHT_BULB);
    item_type_icon->set_visible(item->is_structure() || item->light);
    ocean_item->set_visible(item->ocean_item);
    name_label->set_text(item->get_display_name());
    static_cast<Label*>(owned_badge->get_node("Text"))->set_text(tr("SHOP_OWNED"));
    owned_badge->set_visible(mode == MultiGridTypes::BUY && g && g->player_has_item(item->id));
    static_cast<SoldStamp*>(soldstamp)->set_text(tr("SHOP_SOLD"));
    // set_item_sold also plays the stamp, so a sold offer is stamped again whenever its grid is
    // shown.
    if (sold)
        set_item_sold();
    else
        set_item_available();
    pricetag->set_price(shown_price(), shown_currency());
    pricetag->set_greyed(sold);
    connect_wallet();
    // Offers get a second check that selling does not need: in the tutorial just its own items can
    // be bought, otherwise the purse decides. The test for sold before set_item_available matters,
    // because that method clears the sold flag and removes the stamp.
    if (mode == MultiGridTypes::BUY && g && g->wallet) {
        if (in_tutorial() && !is_tutorial_record())
            set_item_unavailable();
        else if (!g->wallet->can_afford(item->get_buy_price(), item->get_price_type()))
            set_item_unavailable();
        else if (!sold)
            set_item_available();
    }
    queue_layout();
    if (is_inside_tree()) co_await animate_in();
    // Tested after the animation, so an offer bought in the meantime no longer calls for the hand.
    if (in_tutorial() && mode == MultiGridTypes::BUY && is_tutorial_record() && !sold)
        tutorial_hand_wanted.emit(item_texture);
}

// show_slot runs this at every showing of a filled cell, hence the check that keeps a handler from
// being connected twice.
void ShopMenuSlot::connect_wallet() {
    Globals* g = globals();
    if (!g || !g->wallet) return;
    if (!g->wallet->collect_carrot.is_connected(this, &ShopMenuSlot::_on_collect_carrot))
        g->wallet->collect_carrot.connect(this, &ShopMenuSlot::_on_collect_carrot);
    if (!g->wallet->collect_gold_carrot.is_connected(this, &ShopMenuSlot::_on_collect_gold_carrot))
        g->wallet->collect_gold_carrot.connect(this, &ShopMenuSlot::_on_collect_gold_carrot);
}

void ShopMenuSlot::disconnect_wallet() {
    Globals* g = globals();
    if (!g || !g->wallet) return;
    g->wallet->collect_carrot.disconnect(this, &ShopMenuSlot::_on_collect_carrot);
    g->wallet->collect_gold_carrot.disconnect(this, &ShopMenuSlot::_on_collect_gold_carrot);
}

void ShopMenuSlot::set_item_available() {
    sold = false;
    can_buy = true;
    item_texture->set_greyed(false);
    pricetag->set_greyed(false);
    item_type_icon->set_greyed(false);
    ocean_item->set_greyed(false);
    quantity_label->set_color(Color::white());
    soldstamp->set_scale({0, 0});
}

// Greys the cell and blocks buying but leaves sold alone. That difference lets a release open the
// item's details on an unaffordable offer and do nothing on a sold one.
void ShopMenuSlot::set_item_unavailable() {
    can_buy = false;
    item_texture->set_greyed(true);
    pricetag->set_greyed(true);
    item_type_icon->set_greyed(true);
    ocean_item->set_greyed(true);
    quantity_label->set_color(Color::rgb8(210, 206, 202));
}

// The sold flag is set before set_hover, which reads it. In buy mode the mark is also written to
// the stock entry, so it outlasts this cell's next showing.
void ShopMenuSlot::set_item_sold() {
    sold = true;
    if (mode == MultiGridTypes::BUY) {
        // An entry replaced by a rotation in the meantime is not touched.
        ShopStock::StockEntry* e = stock_entry();
        if (e && e->item == item) e->sold = true;
    }
    set_item_unavailable();
    set_hover(false);
    sold_animation();
}

void ShopMenuSlot::sold_animation() {
    stamp_tween_->remove_all();
    stamp_tween_->interpolate_property(soldstamp, &Control::set_scale, Vec2{0, 0}, Vec2{1, 1}, 0.1, Trans::BACK,
                                       Ease::OUT);
    stamp_tween_->start();
}

// Empty and sold cells stay unlit whatever is asked. The outline further needs a loaded picture,
// and its width follows the picture's size.
void ShopMenuSlot::set_hover(bool on) {
    static_cast<SlotCard*>(bg)->set_lit(on && item && !sold);
    if (on && item && item_texture->has_picture() && !sold)
        item_texture->set_outline_width(line_thickness(item_texture->size()));
    else
        item_texture->set_outline_width(0);
}

void ShopMenuSlot::_on_slot_select() {
    set_hover(true);
    // A finger on the cell presses it in a little.
    if (item) set_scale({0.97f, 0.97f});
}

void ShopMenuSlot::_on_slot_deselect() {
    // After the finger or button lifts, the rim stays if the pointer is still over the cell.
    set_hover(is_hovered());
    set_scale({1, 1});
}

void ShopMenuSlot::_on_mouse_entered() { set_hover(true); }
void ShopMenuSlot::_on_mouse_exited() { set_hover(false); }

// The order of the tests counts: a sold cell has can_buy false as well, so the first test must
// exclude it. A sold cell returns without accepting the event.
void ShopMenuSlot::_on_slot_release() {
    if (!can_buy && !sold) {
        accept_event();
        open_item_info.emit();
    } else if (sold) {
        return;
    } else if (mode == MultiGridTypes::BUY) {
        accept_event();
        open_buy_confirmation.emit();
        tutorial_hand_done.emit(item_texture);
    } else if (mode == MultiGridTypes::SELL) {
        accept_event();
        open_sell_confirmation.emit();
    }
}

// Compares the number with the price, so it is taken as the purse's balance: at a price of 50, 49
// greys the offer and 50 leaves it as it is. It does not make an offer available again; that
// happens when show_slot next runs.
void ShopMenuSlot::_on_collect_carrot(int carrots) {
    if (mode != MultiGridTypes::BUY || !item || sold || item->get_price_type() != CarrotType::CARROT) return;
    if (carrots < item->get_buy_price()) set_item_unavailable();
}

void ShopMenuSlot::_on_collect_gold_carrot(int gold_carrots) {
    if (mode != MultiGridTypes::BUY || !item || sold || item->get_price_type() != CarrotType::GOLD_CARROT) return;
    if (gold_carrots < item->get_buy_price()) set_item_unavailable();
}

void ShopMenuSlot::_on_close_tutorial_hand() {
    if (is_tutorial_record()) tutorial_hand_done.emit(item_texture);
}

// All refusals come before the first change, so a refused purchase costs nothing and delivers
// nothing. The price is for the whole offer: with a price of 20 and a default_shop_quantity of 5,
// 20 is spent once and 5 are inserted.
void ShopMenuSlot::purchase_item() {
    Globals* g = globals();
    if (!item || !g || !g->inventory || !g->wallet) return;
    if (g->inventory->is_inventory_full(item)) {
        if (UI* ui = UI::get()) ui->open_long_notification(tr("ERROR_INVENTORY_FULL"), "", false);
        return;
    }
    if (sold) return;
    // The wallet may have changed since the cell was drawn: buy only what is affordable now.
    if (!g->wallet->can_afford(item->get_buy_price(), item->get_price_type())) {
        log_warning("Shop: cannot afford " + item->name + " any more; nothing bought");
        set_item_unavailable();
        return;
    }
    log_info("Shop: Purchasing " + item->name);
    ItemPtr bought = item;
    // Marked sold before the money is spent, so a wallet signal arriving during spend finds the
    // cell sold and is ignored by its handlers. The local pointer keeps the record for the
    // remaining steps even if the cell's item changes.
    set_item_sold();
    stamp_sound->play_effect_random_pitch(g->rng(), 1.4, 1.6);
    g->wallet->spend(bought->get_buy_price(), bought->get_price_type());
    g->inventory->insert_item(bought, bought->default_shop_quantity);
    g->queue_save("inventory");
    g->queue_save("shop_stock");
    g->queue_save("timestamp");
}

void ShopMenuSlot::sell_item() {
    Globals* g = globals();
    if (sold || !item || !g || !g->inventory || !g->wallet) return;
    Inventory_Resource::Slots* list = g->inventory->get_inventory_by_type(item->get_type());
    // The slot must still hold this very record, compared by pointer; an equal item in another
    // slot does not count. This stops a sale from a cell whose inventory changed after it was
    // drawn.
    if (!list || inventory_idx < 0 || inventory_idx >= int(list->size()) || (*list)[std::size_t(inventory_idx)] != item) {
        log_warning("Shop: the slot no longer holds " + item->name + "; nothing sold");
        return;
    }
    log_info("Shop: Selling " + item->name);
    ItemPtr record = item;
    // The price has to be taken before the id goes into sold_keepsakes. A keepsake worth 30 pays
    // 30 now; asked after the insert, sell_price would already give 0.
    int price = sell_price(*record);
    if (price > 0) g->wallet->add_carrots(price, record->get_sell_price_type());
    if (g->is_bun_keepsake(record->id)) g->inventory->sold_keepsakes.insert(record->id);
    g->inventory->remove_item(record, inventory_idx, false);
    // If the slot still holds the record, some are left: the cell stays open for another sale with
    // a new amount and price, and the coin sounds. With 2 left it reads "x2", with 1 the label is
    // hidden, and a keepsake's tag drops to 0. Otherwise the slot is used up and gets the stamp.
    // Reading the index again relies on the list keeping its length.
    if ((*list)[std::size_t(inventory_idx)] == record) {
        quantity = record->quantity;
        quantity_label->set_text("x" + std::to_string(quantity));
        quantity_label->set_visible(quantity > 1);
        pricetag->set_price(sell_price(*record), record->get_sell_price_type());
        coin_sound->play_effect();
    } else {
        set_item_sold();
        stamp_sound->play_effect();
    }
    g->queue_save("inventory");
    g->queue_save("timestamp");
}

// The cell is kept after leaving the tree, so a rim or pressed-in scale would otherwise still be
// there at its return. A tutorial offer not yet bought also sends the pointing hand away.
void ShopMenuSlot::_exit_tree() {
    set_hover(false);
    set_scale({1, 1});
    if (in_tutorial() && is_tutorial_record() && !sold) tutorial_hand_done.emit(item_texture);
    MultiGridMenuSlot::_exit_tree();
}
