/*
 * Runs the shop screen, where tabs and the buy and sell buttons choose which grid of cells is
 * shown. Grids other than the first are made when first asked for and kept in a field picked by
 * type and mode, and two panel arrangements hand the same widgets back and forth as the screen
 * turns. A press on a cell comes back as a signal and opens a popup; its answer goes to the cell,
 * which does the purchase or sale. The stock is prepared by start_stock, apart from showing;
 * show_routine waits for it to load before it fills cells.
 */
#include "game/shop/shop_menu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/containers.h"
#include "engine/ui/picture.h"
#include "game/island/island.h"
#include "game/state/achievements_resource.h"
#include "game/state/globals.h"
#include "game/state/inventory_resource.h"
#include "game/state/tutorial.h"
#include "game/state/wallet.h"
#include "game/ui/currency_icon.h"
#include "game/ui/screen.h"
#include "game/ui/theme.h"
#include "game/ui/ui.h"

using namespace eng;

namespace {

constexpr float AWNING_HEIGHT = 76;
// Top edge of the cards. The awning's scallops reach down to 76 - 18 + 16 = 74 and its shadow to
// 76 - 6 + 14 = 84, so cards at 92 clear both. A taller awning needs this raised with it.
constexpr float TOP = 92;
constexpr float CARD_PADDING = 16;
constexpr float GRID_GAP = 12;
constexpr const char* FRIENDLY_HOOMAN = "friendly_hooman";

// A warm shop wall under a striped awning.
class ShopBackdrop : public Control {
public:
    ShopBackdrop() : Control("Backdrop") { set_mouse_filter(MouseFilter::STOP); }
    void _draw(Painter& p) override {
        // Drawn once into a picture: the wall is large and never changes.
        picture_.draw(p, *this, [&] { paint(p); });
    }

private:
    PictureCache picture_;
    void paint(Painter& p) {
        Vec2 s = size();
        Color top = Color::rgb8(255, 241, 224), bottom = Color::rgb8(248, 218, 194);
        // Two triangles cover the wall, with one colour per corner: the corners at y = 0 take the
        // top colour and those at s.y the bottom one, which gives the vertical gradient.
        p.triangles({{0, 0}, {s.x, 0}, {0, s.y}, {s.x, 0}, {s.x, s.y}, {0, s.y}}, {top, top, bottom, top, bottom, bottom});
        // A faint wallpaper of dots.
        for (float y = AWNING_HEIGHT + 40; y < s.y; y += 56) {
            float shift = std::fmod(y, 112.0f) < 1 ? 0 : 28;
            for (float x = 20 + shift; x < s.x; x += 56) p.circle({x, y}, 4, Color(1, 1, 1, 0.45f));
        }
        // The awning: stripes with a scalloped edge, and its shadow on the wall.
        const float stripe = 64;
        p.rect(Rect2(0, AWNING_HEIGHT - 6, s.x, 14), Color(0.45f, 0.22f, 0.1f, 0.12f));
        // Runs while a stripe's left edge is inside the width, so the last one may hang over the
        // right side. At a width of 200 the stripes start at 0, 64, 128 and 192, and no gap is
        // left. The shadow is painted before them and the dark rail after, as each covers part of
        // what came earlier.
        for (int i = 0; float(i) * stripe < s.x; ++i) {
            Color c = i % 2 == 0 ? Color::rgb8(236, 104, 96) : Color::rgb8(255, 249, 238);
            float x = float(i) * stripe;
            p.rect(Rect2(x, 0, stripe, AWNING_HEIGHT - 18), c);
            p.ellipse({x + stripe * 0.5f, AWNING_HEIGHT - 18}, {stripe * 0.5f, 16}, c);
        }
        p.rect(Rect2(0, 0, s.x, 10), Color::rgb8(196, 84, 76));
    }
};

// The English title drawn as a ribbon with the word on it.
class ShopTitleArt : public Control {
public:
    ShopTitleArt() : Control("ShopTitleEn") {
        set_mouse_filter(MouseFilter::IGNORE);
        label = add<Label>("Text", "", theme::title_text(38));
        label->set_align(HAlign::CENTER);
    }
    Label* label = nullptr;
    void _draw(Painter& p) override {
        Vec2 s = size();
        float h = s.y - 8, tail = 26;
        Color ribbon = Color::rgb8(244, 146, 76), dark = Color::rgb8(206, 108, 50);
        // The tails go first, because the band painted after them hides their inner ends: a tail
        // runs in to x = 34 and the band begins at 26, an overlap of 8. The fifth point, 12 in
        // from the outer edge, cuts the notch.
        p.polygon({{0, 14}, {tail + 8, 14}, {tail + 8, h + 6}, {0, h + 6}, {12, (h + 20) * 0.5f}}, dark);
        p.polygon({{s.x, 14}, {s.x - tail - 8, 14}, {s.x - tail - 8, h + 6}, {s.x, h + 6}, {s.x - 12, (h + 20) * 0.5f}},
                  dark);
        p.rounded_rect(Rect2(tail, 4, s.x - 2 * tail, h), 14, ribbon);
        p.rounded_rect(Rect2(tail + 6, 8, s.x - 2 * tail - 12, h * 0.35f), 10, Color(1, 1, 1, 0.2f));
    }

protected:
    // The extra 110 leaves 55 on either side of the word, more than the 26 a tail takes up. The
    // height is the text's plus 14 but at least 60: a text 50 high gives 64, one 40 high gives 60.
    Vec2 _get_minimum_size() const override {
        Vec2 t = label->combined_minimum_size();
        return {t.x + 110, std::max(t.y + 14, 60.0f)};
    }
    void _layout() override { fit_child_in_rect(label, Rect2({0, 2}, {size().x, size().y - 8})); }
};

// One of the two arrangements of the shop's panels: the menu card beside the grid card
// (landscape) or above it (portrait). The grid card holds a whole number of rows.
class ShopPanelLayout : public Control {
public:
    ShopPanelLayout(std::string name, bool portrait) : Control(std::move(name)), portrait_(portrait) {
        set_mouse_filter(MouseFilter::IGNORE);
        PanelStyle card = theme::card_style();
        card.padding = 18;
        menu_card = add<Panel>("MenuCard", card);
        menu_card->set_kept_picture(true);
        card.padding = CARD_PADDING;
        card.bg = Color::rgb8(255, 244, 230);
        grid_card = add<Panel>("GridSide", card);
        grid_card->set_kept_picture(true);
        menu_side = menu_card->add<VBoxContainer>("MenuSide");
        menu_side->set_alignment(BoxAlign::CENTER);
        menu_side->set_separation(portrait ? 10 : 14);
        if (portrait) {
            // The keeper beside the buttons, the purse beside the next stock's time.
            row = menu_side->add<HBoxContainer>("Row");
            row->set_alignment(BoxAlign::CENTER);
            row->set_separation(28);
            row->set_h_size_flags(SIZE_SHRINK_CENTER);
            row2 = menu_side->add<HBoxContainer>("Row2");
            row2->set_alignment(BoxAlign::CENTER);
            row2->set_separation(22);
            row2->set_h_size_flags(SIZE_SHRINK_CENTER);
        }
    }
    Panel* menu_card = nullptr;
    Panel* grid_card = nullptr;
    VBoxContainer* menu_side = nullptr;
    // Null in the landscape arrangement, as is row2; apply_layout touches the two in its portrait
    // branch alone.
    HBoxContainer* row = nullptr;
    HBoxContainer* row2 = nullptr;

protected:
    // In landscape the menu card is 380 wide from x = 24, and the grid card starts at 420, a gap
    // of 16, and ends 24 short of the right edge. In portrait the menu card is as tall as its
    // content asks, so hiding or showing something in it moves the grid card, which gets whole
    // rows of the height that remains.
    void _layout() override {
        Vec2 s = size();
        if (!portrait_) {
            float h = s.y - TOP - 20;
            fit_child_in_rect(menu_card, Rect2(24, TOP, 380, h));
            fit_child_in_rect(grid_card, Rect2(420, TOP, s.x - 444, whole_rows(h)));
        } else {
            float mh = menu_card->combined_minimum_size().y;
            fit_child_in_rect(menu_card, Rect2(20, TOP, s.x - 40, mh));
            float y = TOP + mh + 12;
            fit_child_in_rect(grid_card, Rect2(20, y, s.x - 40, whole_rows(s.y - y - 20)));
        }
    }

private:
    // Rounds a height down to one that ends exactly below a row. The gap is added to the inner
    // height because the last row has none beneath it. If a cell were 100 high, 500 available
    // would leave 468 inside, (468 + 12) / 112 gives 4 rows, and the card becomes 4 * 100 + 3 * 12
    // + 32 = 468. At least one row is kept, even where that is taller than the space.
    static float whole_rows(float available) {
        float cell = ShopMenuSlot::CELL_SIZE.y;
        float inner = available - 2 * CARD_PADDING;
        float rows = std::max(1.0f, std::floor((inner + GRID_GAP) / (cell + GRID_GAP)));
        return rows * cell + (rows - 1) * GRID_GAP + 2 * CARD_PADDING;
    }
    bool portrait_;
};

// The cast is unchecked, so this may be given just the two panels that build_layouts creates.
ShopPanelLayout* panel_of(Control* c) { return static_cast<ShopPanelLayout*>(c); }

// Puts the child last under new_parent, wherever it was before: already there, under another
// parent, or without one as after construction. A run of calls therefore also sets the order of
// the children, which apply_layout relies on.
void take(Node* child, Node* new_parent) {
    if (child->parent() == new_parent) {
        new_parent->move_child(child, new_parent->child_count() - 1);
        return;
    }
    if (child->parent()) child->parent()->remove_child(child);
    new_parent->add_child(child);
}

Label* purse_label(Control* parent, const std::string& name) {
    TextStyle st = theme::body_text(26);
    auto* l = parent->add<Label>(name, "0", st);
    // A least width, so the purse does not change size while the count is short. Longer numbers
    // still widen it.
    l->set_custom_minimum_size({64, 0});
    return l;
}

}  // namespace

ShopMenu::ShopMenu(std::shared_ptr<const ShopScene> scene) : MultiGridMenu("ShopMenu"), scene_(std::move(scene)) {
    fullscreen = true;
    // show_routine calls bounce_in itself as its last step, after waiting for the stock and
    // filling the cells, so the menu must not come in before that.
    defer_bounce_in = true;
    exit_signal = &exit_shop_menu;
    set_anchors_preset(LayoutPreset::FULL_RECT);
    // Without a scene from the caller one is loaded here, from the data folder of the services or
    // from "data/" when there is no Globals. The portraits below read scene_, so this has to come
    // first.
    if (!scene_) {
        Globals* g = Globals::get();
        scene_ = ShopScene::load(g ? g->services().data_dir : std::string("data/"));
    }
    // Stays null without Globals; the methods that draw or rotate the stock test for that.
    if (Globals* g = Globals::get()) rotation_ = std::make_unique<ShopStockRotation>(*g);

    content->add<ShopBackdrop>()->set_anchors_preset(LayoutPreset::FULL_RECT);
    // The title, keeper, button box, purse and countdown are made without a parent. build_layouts,
    // further down, places them through apply_layout, and they change parents again when the
    // screen turns.
    auto* title_en = new ShopTitleArt();
    shoptitle_en = title_en;
    shoptitle_tr = new Label("ShopTitleTr", "", theme::title_text(40));
    shoptitle_tr->set_align(HAlign::CENTER);
    shoptitle = shoptitle_en;
    shopkeeper = new ShopkeeperPortrait("Shopkeeper");
    shopkeeper->set_buns(scene_->shopkeeper, scene_->shopkeeper_tutorial, scene_->hat_seller);
    shopkeeper->set_custom_minimum_size({150, 150});

    auto* box = new VBoxContainer("Menu");
    box->set_separation(10);
    menu = box;
    auto* modes = box->add<HBoxContainer>("Modes");
    modes->set_alignment(BoxAlign::CENTER);
    modes->set_separation(14);
    buy_button_en = modes->add<ShopButton>("BuyButton", Color::rgb8(255, 176, 72), "\xF0\x9F\x9B\x92");
    sell_button_en = modes->add<ShopButton>("SellButton", Color::rgb8(126, 196, 110), "\xF0\x9F\x92\xB0");
    // Both pairs of buttons exist from the start and share their handlers. update_locale shows one
    // pair and points buy_button and sell_button at it.
    buy_button_tr = modes->add<TextButton_TR>("BuyButtonTr");
    sell_button_tr = modes->add<TextButton_TR>("SellButtonTr");
    auto* tabs = box->add<HBoxContainer>("Tabs");
    tabs->set_alignment(BoxAlign::CENTER);
    tabs->set_separation(10);
    items_button = tabs->add<ShopTabButton>("Items", Color::rgb8(255, 198, 128), "\xF0\x9F\xA7\xB8");
    plants_button = tabs->add<ShopTabButton>("Plants", Color::rgb8(150, 212, 128), "\xF0\x9F\x8C\xB7");
    structures_button = tabs->add<ShopTabButton>("Structures", Color::rgb8(146, 196, 242), "\xF0\x9F\x8F\xA1");
    headwear_button = tabs->add<ShopTabButton>("Headwear", Color::rgb8(206, 168, 234), "\xF0\x9F\x8E\xA9");

    auto* purse = new Panel("CarrotCounter", PanelStyle{Color::rgb8(255, 253, 248), 24, Color::rgb8(240, 200, 156), 3});
    purse->style().padding = 8;
    carrotcounter = purse;
    auto* purse_row = purse->add<HBoxContainer>("Row");
    purse_row->set_separation(8);
    purse_row->set_alignment(BoxAlign::CENTER);
    purse_row->add<CurrencyIcon>("Carrot")->set_custom_minimum_size({36, 36});
    carrots_label = purse_label(purse_row, "Carrots");
    purse_row->add<CurrencyIcon>("GoldCarrot", CarrotType::GOLD_CARROT)->set_custom_minimum_size({36, 36});
    gold_carrots_label = purse_label(purse_row, "GoldCarrots");

    auto* countdown = new HBoxContainer("Countdown");
    countdown->set_separation(12);
    countdown->set_alignment(BoxAlign::CENTER);
    shop_countdown_label = countdown;
    countdown_text = countdown->add<Label>("Text", "", theme::body_text(20));
    countdown_text->set_v_size_flags(SIZE_SHRINK_CENTER);
    refresh_button = countdown->add<ShopButton>("RefreshButton", Color::rgb8(120, 190, 236), "\xF0\x9F\x94\x84");

    for (Control* c : {shoptitle_en, static_cast<Control*>(shoptitle_tr), static_cast<Control*>(shopkeeper), menu,
                       carrotcounter, shop_countdown_label}) {
        c->set_h_size_flags(SIZE_SHRINK_CENTER);
        c->set_v_size_flags(SIZE_SHRINK_CENTER);
    }

    grid_parent = new Menu_ScrollContainer("GridHolder");
    // Made empty here: the stock may not be loaded yet, so show_routine fills it on the first
    // showing. It is the view that _exit_tree goes back to.
    buy_items_grid = make_grid("ShopGrid", items_button);
    grid_parent->add_child(buy_items_grid);
    current_grid = buy_items_grid;
    // Has to follow the creation of the widgets and of grid_parent, since apply_layout moves them
    // into a panel straight away.
    build_layouts();

    // Made with the shop but given no parent until it is opened. The signals are connected once
    // here, because the same popup serves each purchase and sale.
    shop_confirmation = new ShopConfirmation();
    shop_confirmation->dango->set_buns(scene_->shopkeeper, scene_->shopkeeper_tutorial, scene_->hat_seller);
    shop_confirmation->exit_sub_bouncy_menu.connect(
        [this]() { _on_exit_sub_bouncy_menu(shop_confirmation); }, this);
    shop_confirmation->purchase_slot.connect(this, &ShopMenu::_on_purchase_slot);
    shop_confirmation->sell_slot.connect(this, &ShopMenu::_on_sell_slot);
    shop_confirmation->tutorial_hand_wanted.connect([this](Control* c) { hand_on(c); }, this);
    shop_confirmation->tutorial_hand_done.connect([this](Control* c) { hand_off(c); }, this);

    buy_button_en->pressed.connect(this, &ShopMenu::_on_BuyButton_press);
    buy_button_tr->pressed.connect(this, &ShopMenu::_on_BuyButton_press);
    sell_button_en->pressed.connect(this, &ShopMenu::_on_SellButton_press);
    sell_button_tr->pressed.connect(this, &ShopMenu::_on_SellButton_press);
    items_button->pressed.connect(this, &ShopMenu::_on_Items_pressed);
    plants_button->pressed.connect(this, &ShopMenu::_on_Plants_pressed);
    structures_button->pressed.connect(this, &ShopMenu::_on_Structures_pressed);
    // The handler takes an animate flag that the signal does not carry, so a press supplies true;
    // show_routine passes false when the menu opens on the hats.
    headwear_button->pressed.connect([this]() { _on_Headwear_pressed(true); }, this);
    refresh_button->pressed.connect(this, &ShopMenu::_on_RefreshButton_pressed);
    portrait_tween_ = add<Tween>("PortraitTween");
    raise_menu_layers();
}

// A popup that is open has a parent and is left to it; deleting it here as well would free it
// twice. item_info can still be null, as it is made on its first use.
ShopMenu::~ShopMenu() {
    // The kept popups are ours while they are not shown.
    for (Control* popup : {static_cast<Control*>(shop_confirmation), static_cast<Control*>(item_info)})
        if (popup && !popup->parent()) delete popup;
}

void ShopMenu::build_layouts() {
    auto* landscape = content->add<ShopPanelLayout>("ShopPanelLandscape", false);
    landscape->set_anchors_preset(LayoutPreset::FULL_RECT);
    auto* portrait = content->add<ShopPanelLayout>("ShopPanelPortrait", true);
    portrait->set_anchors_preset(LayoutPreset::FULL_RECT);
    shop_panel_landscape = landscape;
    shop_panel_portrait = portrait;
    // Gives the loose widgets a parent at once; _layout corrects the choice when the size is
    // known. apply_layout does nothing for an unchanged orientation, so layout_orientation_ must
    // not start out as landscape.
    apply_layout(Screen::ORIENTATION_LANDSCAPE);
}

void ShopMenu::apply_layout(int orientation) {
    // _layout calls this on each pass, so an unchanged orientation has to cost nothing. The new
    // value is stored before the widgets move, so that a nested call with the same orientation
    // also ends here.
    if (orientation == layout_orientation_) return;
    layout_orientation_ = orientation;
    bool portrait = orientation == Screen::ORIENTATION_PORTRAIT;
    ShopPanelLayout* p = panel_of(portrait ? shop_panel_portrait : shop_panel_landscape);
    if (portrait) {
        // The calls run in display order. The panel was built with Row and Row2 in menu_side, so
        // the titles first land behind them; taking Row and then Row2 again moves each to the end,
        // and the column reads title, Row, Row2.
        take(shoptitle_en, p->menu_side);
        take(shoptitle_tr, p->menu_side);
        take(p->row, p->menu_side);
        take(shopkeeper, p->row);
        take(menu, p->row);
        take(p->row2, p->menu_side);
        take(carrotcounter, p->row2);
        take(shop_countdown_label, p->row2);
    } else {
        for (Control* c : {shoptitle_en, static_cast<Control*>(shoptitle_tr), static_cast<Control*>(shopkeeper), menu,
                           carrotcounter, shop_countdown_label})
            take(c, p->menu_side);
    }
    take(grid_parent, p->grid_card);
    shop_panel_landscape->set_visible(!portrait);
    shop_panel_portrait->set_visible(portrait);
    shop_panel = p;
}

// The caller stores the grid and gets it into the tree: the constructor adds the first one itself,
// switch_to_grid hands the others to switch_to_view. The separation must stay the GRID_GAP that
// whole_rows counts with, or the card would cut through a row.
MultiGridMenuSubGrid* ShopMenu::make_grid(const std::string& name, ShopTabButton* tab) {
    auto* grid = new MultiGridMenuSubGrid(name, GRID_COLUMNS);
    grid->set_separation(GRID_GAP, GRID_GAP);
    grid->button = tab;
    return grid;
}

// Returns the field itself by reference, so that switch_to_grid can store a newly made grid
// through it. A type without a grid gets a shared dummy, set back to null on each such call so
// that nothing written to it lasts.
MultiGridMenuSubGrid*& ShopMenu::grid_slot(Item_Resource::Type type, MultiGridTypes::Mode mode) {
    static MultiGridMenuSubGrid* none = nullptr;
    bool sell = mode == MultiGridTypes::SELL;
    switch (type) {
        case Item_Resource::ITEM: return sell ? sell_items_grid : buy_items_grid;
        case Item_Resource::PLANT: return sell ? sell_plants_grid : buy_plants_grid;
        case Item_Resource::STRUCTURE: return sell ? sell_structures_grid : buy_structures_grid;
        case Item_Resource::HEADWEAR: return sell ? sell_headwear_grid : buy_headwear_grid;
        default: none = nullptr; return none;
    }
}

MultiGridMenuSubGrid* ShopMenu::grid_of(Item_Resource::Type type, MultiGridTypes::Mode mode) const {
    // The const_cast changes nothing in the menu: grid_slot just picks a field, and its value is
    // copied out as a plain pointer.
    return const_cast<ShopMenu*>(this)->grid_slot(type, mode);
}

// Null for a type without a tab, such as NONE. highlight_tab would then count all four tabs among
// the others.
ShopTabButton* ShopMenu::tab_of(Item_Resource::Type type) const {
    switch (type) {
        case Item_Resource::ITEM: return items_button;
        case Item_Resource::PLANT: return plants_button;
        case Item_Resource::STRUCTURE: return structures_button;
        case Item_Resource::HEADWEAR: return headwear_button;
        default: return nullptr;
    }
}

// --- the stock -----------------------------------------------------------------------------------

Task ShopMenu::start_stock() {
    Globals* g = Globals::get();
    // Runs once, however often begin is called, so the two signals below are connected once. The
    // flag is set before the first wait, which keeps out a second call made during it.
    if (!g || stock_started_) co_return;
    stock_started_ = true;
    // The real stock is drawn once the tutorial is over; a return of focus checks again.
    g->tutorial_completed.connect(this, &ShopMenu::_on_tutorial_completed);
    if (UI* ui = UI::get()) ui->app_resumed.connect(this, &ShopMenu::_on_app_resumed);
    if (!g->is_load_stage_finished(Globals::TUTORIAL_MODE)) co_await g->wait_for_load(Globals::TUTORIAL_MODE);
    if (g->tutorial_mode()) {
        initialize_tutorial_stock();
        co_return;
    }
    if (!g->island()) co_await g->island_set;
    if (Island* island = g->island(); island && !island->is_load_stage_finished(Island::SAVE_LOADED))
        co_await island->wait_for_load(Island::SAVE_LOADED);
    // Asked after the waits, and wider than the tutorial_mode test above: with tutorial_dango
    // still set the present stock is left alone, and a later signal brings the refresh.
    if (!use_tutorial_stock()) co_await refresh_stock();
}

// Does not wait for the task: the caller goes on at the first suspension and the stock follows
// when loading allows.
void ShopMenu::begin() { start_stock(); }

// Waits in turn for the stock, the island with its save, and the achievements, before the rotation
// is checked. A stage already finished is passed without waiting, so later calls run straight
// through. shop_stock is tested after the waits, since it may not be there before them.
Task ShopMenu::refresh_stock() {
    Globals* g = Globals::get();
    if (!g || !rotation_) co_return;
    if (!g->is_load_stage_finished(Globals::SHOP_STOCK)) co_await g->wait_for_load(Globals::SHOP_STOCK);
    if (!g->island()) co_await g->island_set;
    if (Island* island = g->island(); island && !island->is_load_stage_finished(Island::SAVE_LOADED))
        co_await island->wait_for_load(Island::SAVE_LOADED);
    if (!g->is_load_stage_finished(Globals::ACHIEVEMENTS)) co_await g->wait_for_load(Globals::ACHIEVEMENTS);
    if (g->shop_stock) rotation_->check_rotation(*g->shop_stock);
}

void ShopMenu::_on_shop_construction_finished() { refresh_stock(); }

void ShopMenu::_on_tutorial_completed() { refresh_stock(); }

void ShopMenu::_on_app_resumed() {
    // The UI root asks outside the tutorial; the tutorial shopkeeper's stock stays until the
    // shop building is done.
    Globals* g = Globals::get();
    // refresh_stock makes no tutorial test of its own, so it is made here; the two handlers above
    // go straight through because they mark the end of a tutorial step.
    if (!g || g->tutorial_dango) return;
    refresh_stock();
}

void ShopMenu::initialize_tutorial_stock() {
    Globals* g = Globals::get();
    if (g && g->shop_stock && rotation_) rotation_->initialize_tutorial_stock(*g->shop_stock);
}

// True during the tutorial and also after it while tutorial_dango is set. Code that chooses stock,
// keeper or refresh button asks this; code that limits what the player may press asks
// tutorial_mode alone.
bool ShopMenu::use_tutorial_stock() const {
    Globals* g = Globals::get();
    return g && (g->tutorial_mode() || g->tutorial_dango);
}

void ShopMenu::_on_RefreshButton_pressed() {
    UI* ui = UI::get();
    if (!ui || refresh_button->is_disabled()) return;
    // The press just asks. The stock changes in the first callback, on a yes; the empty second one
    // leaves a no without effect.
    ui->open_confirmation_menu(PopupIcon(), tr("REFRESH_SHOP_STOCK"), std::nullopt,
                               UiCallback(this, [this]() { force_refresh_stock(); }), UiCallback(), false);
}

Task ShopMenu::force_refresh_stock() {
    log_info("Player force refreshing stock...");
    Globals* g = Globals::get();
    if (!g || !rotation_) co_return;
    if (!g->is_load_stage_finished(Globals::ACHIEVEMENTS)) co_await g->wait_for_load(Globals::ACHIEVEMENTS);
    if (!g->shop_stock) co_return;
    // Calls rotate directly, where refresh_stock leaves it to check_rotation. The cells are told
    // to show themselves after the rotation, not before, and the button is then disabled; a later
    // showing enables it again if the stock's refresh count is 0.
    rotation_->rotate(*g->shop_stock, ShopStockRotation::local_clock_seconds(g->clock()), true);
    refresh_slot.emit();
    disable_refresh_button();
}

void ShopMenu::enable_refresh_button() {
    refresh_button->set_disabled(false);
    refresh_button->set_greyed(false);
    // A pinned outline: the refresh is there to be used.
    refresh_button->enable_outline();
}

// Undoes each of the settings of enable_refresh_button, the pinned outline included. The disabled
// flag is what the press handler tests; the grey is for the eye.
void ShopMenu::disable_refresh_button() {
    refresh_button->disable_outline();
    refresh_button->set_disabled(true);
    refresh_button->set_greyed(true);
}

// Writes the time left as of this call. The text does not count down by itself, so it has to be
// called again to stay current; show_routine does so on each showing outside the tutorial.
void ShopMenu::refresh_shop_countdown_label() {
    Globals* g = Globals::get();
    if (!g) return;
    double now = ShopStockRotation::local_clock_seconds(g->clock());
    countdown_text->set_text(tr("SHOP_NEXT_STOCK") + " " + ShopStockRotation::countdown_text(now));
}

// --- showing -------------------------------------------------------------------------------------

void ShopMenu::_ready() {
    MultiGridMenu::_ready();
    // Not awaited, so _ready returns while the routine may still be waiting for the stock to load.
    show_routine();
}

// Runs on each showing, hence the is_connected tests: a second connection would handle each change
// twice. If the wallet is not there yet, the next showing tries again. The signals report changes
// only, so update_purse writes the present counts right after.
void ShopMenu::connect_wallet() {
    Globals* g = Globals::get();
    if (!g || !g->wallet) return;
    if (!g->wallet->collect_carrot.is_connected(this, &ShopMenu::_on_collect_carrot))
        g->wallet->collect_carrot.connect(this, &ShopMenu::_on_collect_carrot);
    if (!g->wallet->collect_gold_carrot.is_connected(this, &ShopMenu::_on_collect_gold_carrot))
        g->wallet->collect_gold_carrot.connect(this, &ShopMenu::_on_collect_gold_carrot);
}

void ShopMenu::update_purse() {
    Globals* g = Globals::get();
    if (!g || !g->wallet) return;
    carrots_label->set_text(std::to_string(g->wallet->carrots()));
    gold_carrots_label->set_text(std::to_string(g->wallet->gold_carrots()));
}

void ShopMenu::_on_collect_carrot(int carrots) { carrots_label->set_text(std::to_string(carrots)); }
void ShopMenu::_on_collect_gold_carrot(int gold) { gold_carrots_label->set_text(std::to_string(gold)); }

void ShopMenu::show_hats_tab_by_rule() {
    Globals* g = Globals::get();
    // Three conditions: the game state exists, the tutorial is over, and the achievement is held.
    // It is worked out on each showing, so an achievement earned since the last visit brings the
    // tab out.
    headwear_button->set_visible(g && !g->tutorial_mode() && g->has_achievement(FRIENDLY_HOOMAN));
}

void ShopMenu::highlight_tab(Item_Resource::Type type) {
    std::vector<Menu_Button*> others;
    for (ShopTabButton* t : {items_button, plants_button, structures_button, headwear_button})
        if (t != tab_of(type)) others.push_back(t);
    highlight_selected_mode(tab_of(type), others);
}

// Works on buy_button and sell_button, which update_locale points at the pair for the language.
// update_locale therefore has to run first, as it does in both branches of show_routine.
void ShopMenu::highlight_mode(MultiGridTypes::Mode mode) {
    if (mode == MultiGridTypes::SELL)
        highlight_selected_mode(sell_button, {buy_button});
    else
        highlight_selected_mode(buy_button, {sell_button});
}

// Called with false too, so that a showing after the tutorial takes the grey off and brings the
// countdown back. The grey is looks alone; _on_SellButton_press refuses the press itself.
void ShopMenu::apply_tutorial_look(bool tutorial) {
    sell_button_en->set_greyed(tutorial);
    sell_button_tr->set_modulate(tutorial ? Color(0.62f, 0.62f, 0.62f, 0.85f) : Color::white());
    shop_countdown_label->set_visible(!tutorial);
    if (tutorial) tutorial_hands_for_inventory();
}

// Points at the next step by what the player owns. With the ball but no shop the hand goes to the
// structures tab; with both it moves to the exit. Without the ball nothing is done here, as the
// cells ask for their own hand.
void ShopMenu::tutorial_hands_for_inventory() {
    Globals* g = Globals::get();
    if (!g || !g->tutorial_mode() || !g->inventory) return;
    bool ball = g->player_has_item(Tutorial::TUTORIAL_BALL_ID);
    bool shop = g->inventory->has_item(Tutorial::TUTORIAL_SHOP_ID);
    if (ball && !shop)
        hand_on(structures_button);
    else if (ball && shop) {
        hand_off(structures_button);
        hand_on(exit_button, true);
    }
}

Task ShopMenu::show_routine() {
    Globals* g = Globals::get();
    // The first fill reads items out of the stock, so it has to be loaded before anything below
    // runs.
    if (g && !g->is_load_stage_finished(Globals::SHOP_STOCK)) co_await g->wait_for_load(Globals::SHOP_STOCK);
    bool tutorial = g && g->tutorial_mode();
    connect_wallet();
    update_purse();
    // The first showing connects signals and fills the first grid; later ones reuse all that. They
    // can count on buy mode and the items tab, since _exit_tree went back to those.
    if (!ready_called) {
        ready_called = true;
        refresh_shop_countdown_label();
        update_locale();
        if (g && g->shop_stock && g->shop_stock->refresh == 0 && !use_tutorial_stock())
            enable_refresh_button();
        else
            disable_refresh_button();
        shopkeeper->set_keeper(use_tutorial_stock() ? ShopkeeperPortrait::SHOPKEEPER_TUTORIAL
                                                    : ShopkeeperPortrait::SHOPKEEPER);
        // Records the keeper being shown, because switch_shopkeeper_texture compares a request
        // with this target.
        portrait_target_ = shopkeeper->keeper();
        if (Screen* screen = Screen::get();
            screen && !screen->screen_orientation_change.is_connected(this, &ShopMenu::_on_screen_orientation_change))
            screen->screen_orientation_change.connect(this, &ShopMenu::_on_screen_orientation_change);
        // The signal tells of turns to come, so the present orientation is taken from the menu's
        // own size.
        _on_screen_orientation_change(Screen::orientation_of(size()));
        highlight_mode(MultiGridTypes::BUY);
        highlight_tab(Item_Resource::ITEM);
        current_grid = buy_items_grid;
        current_type = Item_Resource::ITEM;
        current_mode = MultiGridTypes::BUY;
        grayscale_overlay->hide();
        if (tutorial && g->inventory && !g->inventory->inventory_changed.is_connected(this, &ShopMenu::_on_inventory_changed))
            g->inventory->inventory_changed.connect(this, &ShopMenu::_on_inventory_changed);
        apply_tutorial_look(tutorial);
        // Belongs in this branch alone: init_buy_grid logs an error and leaves when the grid
        // already has cells.
        init_buy_grid(Item_Resource::ITEM, buy_items_grid);
    } else {
        update_locale();
        apply_tutorial_look(tutorial);
        if (!tutorial) {
            refresh_shop_countdown_label();
            highlight_mode(MultiGridTypes::BUY);
            highlight_tab(Item_Resource::ITEM);
        }
        // Replaces the tutorial keeper once its stock is no longer in use. It has to happen here,
        // because switch_shopkeeper_texture does nothing while that keeper is shown.
        if (!use_tutorial_stock() && shopkeeper->keeper() != ShopkeeperPortrait::SHOPKEEPER) {
            shopkeeper->set_keeper(ShopkeeperPortrait::SHOPKEEPER);
            portrait_target_ = ShopkeeperPortrait::SHOPKEEPER;
        }
        if (g && g->shop_stock && g->shop_stock->refresh == 0 && !use_tutorial_stock())
            enable_refresh_button();
        else
            disable_refresh_button();
    }
    show_hats_tab_by_rule();
    // A one-time request, cleared as it is used. The switch comes before bounce_in and without the
    // keeper's animation, so the menu appears with the hat seller already in place.
    if (show_hats_first) {
        show_hats_first = false;
        _on_Headwear_pressed(false);
    }
    co_await bounce_in();
}

// English uses the drawn title and the icon buttons, other languages the text versions. Besides
// the texts this moves the shoptitle, buy_button and sell_button pointers to the visible set, so
// code that works through them must run afterwards.
void ShopMenu::update_locale() {
    bool en = Globals::is_en_locale();
    static_cast<ShopTitleArt*>(shoptitle_en)->label->set_text(tr("SHOP_TITLE"));
    shoptitle_tr->set_text(tr("SHOP_TITLE"));
    shoptitle_en->set_visible(en);
    shoptitle_tr->set_visible(!en);
    buy_button_en->set_text(tr("SHOP_MODE_BUY"));
    sell_button_en->set_text(tr("SHOP_MODE_SELL"));
    if (!en) {
        buy_button_tr->set_text(tr("SHOP_MODE_BUY"));
        buy_button_tr->set_text_color(Color(1, 0.8f, 0.21f));
        sell_button_tr->set_text(tr("SHOP_MODE_SELL"));
        sell_button_tr->set_text_color(Color(0.58f, 0.72f, 0.56f));
    }
    buy_button_en->set_visible(en);
    sell_button_en->set_visible(en);
    buy_button_tr->set_visible(!en);
    sell_button_tr->set_visible(!en);
    shoptitle = en ? shoptitle_en : static_cast<Control*>(shoptitle_tr);
    buy_button = en ? static_cast<Menu_Button*>(buy_button_en) : buy_button_tr;
    sell_button = en ? static_cast<Menu_Button*>(sell_button_en) : sell_button_tr;
}

void ShopMenu::_on_screen_orientation_change(int orientation) { apply_layout(orientation); }

void ShopMenu::_layout() {
    MultiGridMenu::_layout();
    // The window's shape decides, also where no screen service announces a turn.
    if (size().x > 0 && size().y > 0) apply_layout(Screen::orientation_of(size()));
}

void ShopMenu::_on_BuyButton_press() {
    // Remembered first, since current_mode is overwritten below. Leaving sell mode closes the gaps
    // that sales left in the list. That waits until the switch has been asked for, because sell
    // cells hold positions in the list; they get new ones when their grid is next shown.
    bool was_sell = current_mode == MultiGridTypes::SELL;
    switch_to_grid(current_type, MultiGridTypes::BUY);
    if (was_sell) compress_inventory_by_type(current_type);
    current_mode = MultiGridTypes::BUY;
    highlight_mode(MultiGridTypes::BUY);
}

void ShopMenu::_on_SellButton_press() {
    Globals* g = Globals::get();
    if (g && g->tutorial_mode()) return;
    switch_to_grid(current_type, MultiGridTypes::SELL);
    current_mode = MultiGridTypes::SELL;
    highlight_mode(MultiGridTypes::SELL);
}

void ShopMenu::_on_Items_pressed() {
    switch_shopkeeper_texture(ShopkeeperPortrait::SHOPKEEPER);
    on_tab(Item_Resource::ITEM);
}

void ShopMenu::_on_Plants_pressed() {
    switch_shopkeeper_texture(ShopkeeperPortrait::SHOPKEEPER);
    on_tab(Item_Resource::PLANT);
}

void ShopMenu::_on_Structures_pressed() {
    switch_shopkeeper_texture(ShopkeeperPortrait::SHOPKEEPER);
    on_tab(Item_Resource::STRUCTURE);
    // The tutorial's hand was pointing at this tab, and the press is what it asked for.
    hand_off(structures_button);
}

void ShopMenu::_on_Headwear_pressed(bool animate) {
    Globals* g = Globals::get();
    if (g && g->tutorial_mode()) return;
    switch_shopkeeper_texture(ShopkeeperPortrait::HAT_SELLER, animate);
    on_tab(Item_Resource::HEADWEAR);
}

void ShopMenu::on_tab(Item_Resource::Type type) {
    Item_Resource::Type previous = current_type;
    Control* shown_before = current_grid;
    // Null when this grid has not been made yet. switch_to_grid makes it before its first wait, so
    // the second lookup finds it. The grid shown before is noted first, as the switch may change
    // current_grid.
    MultiGridMenuSubGrid* target = grid_slot(type, current_mode);
    switch_to_grid(type, current_mode);
    if (!target) target = grid_slot(type, current_mode);
    // A sell grid left for another gives its list the gaps its sales made.
    if (current_mode == MultiGridTypes::SELL && target != shown_before) compress_inventory_by_type(previous);
    current_type = type;
    highlight_tab(type);
}

// Everything up to the final co_await runs within the caller's call, so the grid exists when the
// caller goes on and just the change of view is left to finish later. A missing inventory counts
// as an empty list, which gives a sell grid without cells.
Task ShopMenu::switch_to_grid(Item_Resource::Type type, MultiGridTypes::Mode mode) {
    Globals* g = Globals::get();
    const Inventory_Resource::Slots* inventory = g && g->inventory ? g->inventory->get_inventory_by_type(type) : nullptr;
    static const Inventory_Resource::Slots no_slots;
    if (!inventory) inventory = &no_slots;
    if (type == Item_Resource::NONE) co_return;
    MultiGridMenuSubGrid*& slot = grid_slot(type, mode);
    bool made_now = false;
    if (!slot) {
        // Indexed by the enum's value, so the order has to follow Item_Resource::Type. The
        // headwear entry in buy mode gives "BuyHatsGrid". NONE has left the method above.
        static const char* names[] = {"", "Items", "Plants", "Structures", "Hats"};
        std::string name = std::string(mode == MultiGridTypes::SELL ? "Sell" : "Buy") + names[int(type)] + "Grid";
        slot = make_grid(name, tab_of(type));
        if (mode == MultiGridTypes::SELL)
            init_sell_grid(type, *inventory, slot);
        else
            init_buy_grid(type, slot);
        made_now = true;
    }
    MultiGridMenuSubGrid* grid = slot;
    // The grid shown already; unless a switch to another is under way, which this one overtakes.
    if (grid == current_grid && !is_switching()) co_return;
    // A kept sell grid is written again on each return, because purchases, sales and compression
    // change the list behind it. Buy grids are filled once and are told of a new stock through
    // refresh_slot.
    if (!made_now && mode == MultiGridTypes::SELL) refresh_sell_grid(type, *inventory, grid);
    // Fetched into a local above, since the view change is awaited and works on this grid whatever
    // is pressed meanwhile.
    co_await switch_to_view(current_grid, grid, true);
}

void ShopMenu::init_buy_grid(Item_Resource::Type type, MultiGridMenuSubGrid* grid) {
    if (!grid || grid->child_count() > 0) {
        log_error("ShopMenu: a buy grid is filled once");
        return;
    }
    Globals* g = Globals::get();
    ShopStock::Stock* stock = g && g->shop_stock ? g->shop_stock->get_stock_by_type(type) : nullptr;
    // Makes NUM_STOCK cells in any case. With no stock, or a shorter one, the remaining cells have
    // no item, and the handlers for opening a popup ignore those.
    for (int i = 0; i < NUM_STOCK; ++i) {
        auto* cell = new ShopMenuSlot("Slot" + std::to_string(i));
        if (stock && i < int(stock->size())) cell->_init_item((*stock)[std::size_t(i)].item);
        // The callbacks hold a handle instead of the bare pointer and look the cell up when they
        // run; the receiving code tests the result for null.
        Handle<ShopMenuSlot> h(cell);
        if (g && g->tutorial_mode() && cell->item && Tutorial::is_tutorial_item(cell->item->id))
            close_tutorial_hand.connect(cell, &ShopMenuSlot::_on_close_tutorial_hand);
        cell->open_buy_confirmation.connect([this, h]() { _on_open_buy_confirmation(h.get()); }, this);
        cell->open_item_info.connect([this, h]() { _on_open_item_info(h.get()); }, this);
        refresh_slot.connect([h]() {
            if (ShopMenuSlot* c = h.get()) c->show_slot();
        }, cell);
        cell->tutorial_hand_wanted.connect([this](Control* c) { hand_on(c); }, this);
        cell->tutorial_hand_done.connect([this](Control* c) { hand_off(c); }, this);
        cell->_init_mode(MultiGridTypes::BUY);
        cell->_init_type(type);
        grid->add_child(cell);
    }
}

void ShopMenu::init_sell_grid(Item_Resource::Type type, const std::vector<ItemPtr>& inventory,
                              MultiGridMenuSubGrid* grid) {
    if (!grid) return;
    // Serves both the first fill and later refreshes. With 12 cells and a list of 15, cells 0 to
    // 11 are reused and 12 to 14 are made. The signal is connected for new cells only, so a reused
    // one does not open the popup twice.
    for (int i = 0; i < int(inventory.size()); ++i) {
        ShopMenuSlot* cell = nullptr;
        if (i < grid->child_count()) {
            cell = dynamic_cast<ShopMenuSlot*>(grid->child(i));
        } else {
            cell = new ShopMenuSlot("Slot" + std::to_string(i));
            Handle<ShopMenuSlot> h(cell);
            cell->open_sell_confirmation.connect([this, h]() { _on_open_sell_confirmation(h.get()); }, this);
            grid->add_child(cell);
        }
        if (!cell) continue;
        cell->_init_item(inventory[std::size_t(i)]);
        // The cell's position in the list. Compression moves items to other positions, so this has
        // to be written together with the item on each refresh.
        cell->_init_inventory_idx(i);
        cell->_init_mode(MultiGridTypes::SELL);
        cell->_init_type(type);
    }
}

void ShopMenu::refresh_sell_grid(Item_Resource::Type type, const std::vector<ItemPtr>& inventory,
                                 MultiGridMenuSubGrid* sell_grid) {
    init_sell_grid(type, inventory, sell_grid);
}

void ShopMenu::compress_inventory_by_type(Item_Resource::Type type) {
    Globals* g = Globals::get();
    if (!g || !g->inventory) return;
    switch (type) {
        case Item_Resource::ITEM: g->inventory->compress_item_inventory(); break;
        case Item_Resource::PLANT: g->inventory->compress_plant_inventory(); break;
        case Item_Resource::STRUCTURE: g->inventory->compress_structure_inventory(); break;
        case Item_Resource::HEADWEAR: g->inventory->compress_headwear_inventory(); break;
        default: break;
    }
}

Task ShopMenu::switch_shopkeeper_texture(ShopkeeperPortrait::Keeper keeper, bool animate) {
    // A prefix test, so "ja" matches with or without a region after it. It stands before the early
    // return, which means the title is set even when the keeper stays the same.
    if (Translations::get().locale().rfind("ja", 0) == 0)
        shoptitle_tr->set_text(tr(keeper == ShopkeeperPortrait::HAT_SELLER ? "MAKO_SHOP_TITLE" : "SHOP_TITLE"));
    // Compares with the keeper asked for last, not the one on view: during the shrink the old one
    // is still shown, and a second press for the same target must not start again.
    if (keeper == portrait_target_ || shopkeeper->keeper() == ShopkeeperPortrait::SHOPKEEPER_TUTORIAL) co_return;
    portrait_target_ = keeper;
    // Marks this call as the newest. If the hats tab and then the items tab are pressed within the
    // 0.1 second shrink, the first call wakes with an older number than portrait_generation_ and
    // leaves without putting its keeper up.
    const int generation = ++portrait_generation_;
    portrait_tween_->remove_all();
    if (!animate) {
        // The tween removed above may have stopped halfway through a shrink, so full size is set
        // by hand.
        shopkeeper->set_scale({1, 1});
        shopkeeper->set_keeper(keeper);
        co_return;
    }
    shopkeeper->set_pivot_offset(shopkeeper->size() * 0.5f);
    // Starts from the present scale, so an interrupted animation goes on from where it was and
    // does not jump.
    portrait_tween_->interpolate_property(shopkeeper, &Control::set_scale, shopkeeper->scale(), Vec2{0, 0}, 0.1);
    portrait_tween_->start();
    co_await *portrait_tween_;
    if (generation != portrait_generation_) co_return;
    shopkeeper->set_keeper(keeper);
    // Two steps queued together: 0 to 1.1 in 0.1 seconds, then back to 1 in 0.2. The second has a
    // delay of 0.1, so it begins as the first ends and the whole takes 0.3 seconds.
    portrait_tween_->interpolate_property(shopkeeper, &Control::set_scale, Vec2{0, 0}, Vec2{1.1f, 1.1f}, 0.1,
                                          Trans::BACK, Ease::OUT);
    portrait_tween_->interpolate_property(shopkeeper, &Control::set_scale, Vec2{1.1f, 1.1f}, Vec2{1, 1}, 0.2,
                                          Trans::BACK, Ease::OUT, 0.1);
    portrait_tween_->start();
    co_await *portrait_tween_;
}

void ShopMenu::_on_inventory_changed(Item_Resource::Type /*type*/, int /*idx*/, ItemPtr item) {
    Globals* g = Globals::get();
    // The connection outlasts the showing that made it, so a change that comes after the tutorial
    // or while the menu is out of the tree is ignored, as is one without an item.
    if (!g || !g->tutorial_mode() || !item || !is_inside_tree()) return;
    tutorial_hands_for_inventory();
}

void ShopMenu::_on_ExitButton_pressed() {
    Globals* g = Globals::get();
    // The hands are taken down and the tutorial cells told before the base class starts the
    // closing.
    if (g && g->tutorial_mode()) {
        hand_off(structures_button);
        hand_off(exit_button);
        close_tutorial_hand.emit();
    }
    MultiGridMenu::_on_ExitButton_pressed();
}

// --- cells and popups -------------------------------------------------------------------------

void ShopMenu::_on_open_buy_confirmation(ShopMenuSlot* slot) {
    if (slot && slot->item) open_confirmation(slot, MultiGridTypes::BUY);
}

void ShopMenu::_on_open_sell_confirmation(ShopMenuSlot* slot) {
    if (slot && slot->item) open_confirmation(slot, MultiGridTypes::SELL);
}

// One popup serves all cells and both modes, so item and mode are both written before each
// opening; otherwise it would still hold those of the last one.
void ShopMenu::open_confirmation(ShopMenuSlot* slot, MultiGridTypes::Mode mode) {
    shop_confirmation->_init_item(slot);
    shop_confirmation->_init_mode(mode);
    open_sub_bouncy_menu(shop_confirmation);
}

void ShopMenu::_on_open_item_info(ShopMenuSlot* slot) {
    if (slot && slot->item) open_item_info(slot->item);
}

void ShopMenu::open_item_info(ItemPtr item) {
    Globals* g = Globals::get();
    if (!item || (g && g->tutorial_mode())) return;
    // Made on first use and kept. Its exit signal is connected in the same step, so that happens
    // once, while the item is set on each opening.
    if (!item_info) {
        item_info = new ShopItemInfo();
        item_info->exit_sub_bouncy_menu.connect([this]() { _on_exit_sub_bouncy_menu(item_info); }, this);
    }
    item_info->set_item(std::move(item));
    open_sub_bouncy_menu(item_info);
}

// The popup sends this after a yes. The cell does the purchase itself, and for a sale the handler
// below works alike.
void ShopMenu::_on_purchase_slot(ShopMenuSlot* slot) {
    if (slot) slot->purchase_item();
}

void ShopMenu::_on_sell_slot(ShopMenuSlot* slot) {
    if (slot) slot->sell_item();
}

// --- leaving --------------------------------------------------------------------------------------

void ShopMenu::_exit_tree() {
    // Goes back to the first grid without animation, so the next showing starts there.
    if (current_grid != buy_items_grid) switch_to_view(current_grid, buy_items_grid, false);
    // A copy of the list, because remove_child changes the one being walked. The popups are taken
    // out and not deleted: they are reused, and the destructor frees them while they have no
    // parent.
    std::vector<Node*> open(sub_menus->children().begin(), sub_menus->children().end());
    for (Node* n : open) sub_menus->remove_child(n);
    current_mode = MultiGridTypes::BUY;
    current_type = Item_Resource::ITEM;
    highlight_mode(MultiGridTypes::BUY);
    highlight_tab(Item_Resource::ITEM);
    // Closes the gaps in all the lists, including those of a sell grid that was still open. Its
    // cells get fresh positions when that grid is next shown. The base class comes last, after
    // this menu has put its own state back.
    if (Globals* g = Globals::get(); g && g->inventory) g->inventory->compress_inventory();
    MultiGridMenu::_exit_tree();
}

void ShopMenu::_notification(int what) {
    // The keeper's portrait stands still while the window is out of focus.
    if (what == NOTIFICATION_WM_FOCUS_IN) shopkeeper->set_paused(false);
    if (what == NOTIFICATION_WM_FOCUS_OUT) shopkeeper->set_paused(true);
    MultiGridMenu::_notification(what);
}
