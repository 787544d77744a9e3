/*
 * Shows the stored items in four grids of slots, one per item type, with a tab for each. A single
 * header, tab row and scroll container is handed back and forth between a landscape and a portrait
 * card, and _layout picks the card from the view's shape and scales it to fit. The cells are made
 * once, on the first _ready; after that inventory_changed updates them one by one, the child index
 * in a grid being the slot index. Leaving the tree resets the menu to the items tab. During the
 * tutorial it also opens and closes the pointing hands.
 */
#include "game/shop/inventory_menu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/containers.h"
#include "game/catalog/catalog_art.h"
#include "game/island/island.h"
#include "game/shop/inventory_slot.h"
#include "game/shop/shop_tab_button.h"
#include "game/state/globals.h"
#include "game/state/tutorial.h"
#include "game/ui/hud/menu.h"
#include "game/ui/menu_scroll_container.h"
#include "game/ui/screen.h"
#include "game/ui/theme.h"
#include "game/ui/title_ribbon.h"
#include "game/ui/ui.h"

using namespace eng;

namespace {

constexpr const char* FRIENDLY_HOOMAN = "friendly_hooman";
constexpr float PAD = 22;
constexpr float ROW_GAP = 14;
constexpr float MARGIN = 20;
constexpr float ICON_SIDE = 64;
// Kept free beside the tabs for the exit button on the card's corner.
constexpr float EXIT_ROOM = 26;

// Between n cells there are n - 1 gaps: four columns take four cells and three gaps, plus the
// scroll bar and 8 units of air. Both card_size and _layout use this, so the card and the grid
// inside it agree.
float grid_width(int columns) {
    return float(columns) * InventorySlot::CELL_SIZE.x + float(columns - 1) * InventoryMenu::GRID_GAP +
           ScrollContainer::BAR_WIDTH + 8;
}

// The round badge of the header with the shown tab's emoji.
class HeaderIcon : public Control {
public:
    HeaderIcon() : Control("Icon") {
        set_mouse_filter(MouseFilter::IGNORE);
        set_custom_minimum_size({ICON_SIDE, ICON_SIDE});
    }
    // Written by change_icon, which swaps it while the badge is scaled to nothing.
    std::string emoji = InventoryMenu::ITEMS_ICON;
    void _draw(Painter& p) override {
        float side = std::min(size().x, size().y);
        Vec2 c = size() * 0.5f;
        // Painted from back to front: a shadow 4 units lower, the rim, then a face 4 units smaller
        // that leaves the rim visible as a ring. At a side of 64 the emoji is about 40 units wide.
        p.circle(c + Vec2{0, 4}, side * 0.5f, Color(0.4f, 0.22f, 0.1f, 0.2f));
        p.circle(c, side * 0.5f, Color::rgb8(236, 196, 150));
        p.circle(c, side * 0.5f - 4, Color::rgb8(255, 249, 238));
        float e = side * 0.62f;
        CatalogArt::draw_emoji(p, emoji, Rect2(c - Vec2{e, e} * 0.5f, {e, e}), Color::white());
    }
};

// One arrangement of the menu: a cream card holding the header, the tabs and the grid; the
// landscape one puts the tabs beside the header, the portrait one below it.
class InventoryPanel : public Panel {
public:
    InventoryPanel(std::string name, bool portrait) : Panel(std::move(name), theme::card_style()), portrait_(portrait) {
        set_mouse_filter(MouseFilter::STOP);
        // _layout keeps the PAD distance itself; padding from the style is cleared so the two do
        // not add up.
        style().padding = 0;
        set_kept_picture(true);
    }
    // Set only in the panel that currently holds these controls and null in the other, so
    // card_size and _layout must cope with null.
    Control* header = nullptr;
    Control* tabs = nullptr;
    Control* grid = nullptr;
    // Has to match the column count that _on_screen_orientation_change gives the grids, since the
    // card's width is computed from it.
    int columns = 4;

    // The card's size for a view of this height, grid rows included.
    Vec2 card_size(float view_height) const {
        Vec2 h = header ? header->combined_minimum_size() : Vec2{};
        Vec2 t = tabs ? tabs->combined_minimum_size() : Vec2{};
        // Mirrors _layout: portrait stacks header and tabs with 10 units between them, landscape
        // puts them in one row as high as the taller. A change to the spacing in one method is
        // needed in the other as well.
        float top = portrait_ ? h.y + 10 + t.y : std::max(h.y, t.y);
        float width = portrait_ ? std::max({grid_width(columns), h.x, t.x})
                                : std::max(grid_width(columns), h.x + 24 + t.x + EXIT_ROOM);
        float chrome = PAD + top + ROW_GAP + PAD;
        float cell = InventorySlot::CELL_SIZE.y;
        // Only whole rows are shown, so no cell is cut off at the bottom. One gap is added to the
        // free height because the last row has none below it. For example, with a view of 800,
        // chrome of 122, cells of 100 and gaps of 10, 648 / 110 gives 5 rows and a card 662 high.
        // At least one row is kept, even if the card then exceeds the view.
        float rows = std::max(1.0f, std::floor((view_height - 2 * MARGIN - chrome + InventoryMenu::GRID_GAP) /
                                               (cell + InventoryMenu::GRID_GAP)));
        return {width + 2 * PAD, chrome + rows * cell + (rows - 1) * InventoryMenu::GRID_GAP};
    }

protected:
    void _layout() override {
        Vec2 s = size();
        Vec2 h = header ? header->combined_minimum_size() : Vec2{};
        Vec2 t = tabs ? tabs->combined_minimum_size() : Vec2{};
        float y = PAD;
        if (portrait_) {
            if (header) fit_child_in_rect(header, Rect2(std::round((s.x - h.x) * 0.5f), y, h.x, h.y));
            y += h.y + 10;
            if (tabs) fit_child_in_rect(tabs, Rect2(std::round((s.x - t.x) * 0.5f), y, t.x, t.y));
            y += t.y;
        } else {
            float row = std::max(h.y, t.y);
            if (header) fit_child_in_rect(header, Rect2(PAD, y + (row - h.y) * 0.5f, h.x, h.y));
            // The tabs are aligned to the right and stop EXIT_ROOM short of the padding, which
            // keeps them clear of the exit button. Header and tabs are each centred in the height
            // of the row.
            if (tabs) fit_child_in_rect(tabs, Rect2(s.x - PAD - EXIT_ROOM - t.x, y + (row - t.y) * 0.5f, t.x, t.y));
            y += row;
        }
        y += ROW_GAP;
        float gw = grid_width(columns);
        // The grid takes all the height left above the bottom padding. Its x is rounded to a whole
        // unit, like the centred header and tabs of the portrait card.
        if (grid) fit_child_in_rect(grid, Rect2(std::round((s.x - gw) * 0.5f), y, gw, s.y - y - PAD));
    }

private:
    bool portrait_;
};

// An unchecked cast: pass only panel_landscape, panel_portrait or panel, which points to one of
// them.
InventoryPanel* panel_of(Control* c) { return static_cast<InventoryPanel*>(c); }

Globals* globals() { return Globals::get(); }
bool in_tutorial() { return globals() && globals()->tutorial_mode(); }

bool inventory_has_tutorial_item() {
    Globals* g = globals();
    return g && g->inventory &&
           (g->inventory->has_item(Tutorial::TUTORIAL_BALL_ID) || g->inventory->has_item(Tutorial::TUTORIAL_SHOP_ID));
}

}  // namespace

InventoryMenu::InventoryMenu() : MultiGridMenu("InventoryMenu") {
    hotkey = "inventory";
    // The menu is anchored to the middle of its parent, so offsets of plus and minus half its size
    // centre it. These 700 by 600 units serve until _layout has computed the real card size.
    set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
    set_offsets(-350, -300, 350, 300);

    auto* head = new HBoxContainer("Header");
    head->set_separation(10);
    head->set_alignment(BoxAlign::CENTER);
    header = head;
    icon = head->add<HeaderIcon>();
    // Both titles are built here, and update_locale shows the one that suits the language: the
    // ribbon for English, the label for the others.
    header_en = head->add<TitleRibbon>("InventoryTitle", "Inventory", Color::rgb8(244, 160, 84), Color::rgb8(208, 116, 56), 34);
    header_en->set_v_size_flags(SIZE_SHRINK_CENTER);
    header_tr = head->add<Label>("InventoryTitle_TR", "", theme::title_text(36));
    header_tr->set_v_size_flags(SIZE_SHRINK_CENTER);
    inventory_header = header_en;

    auto* tab_row = new HBoxContainer("Tabs");
    tab_row->set_separation(10);
    tab_row->set_alignment(BoxAlign::CENTER);
    tabs = tab_row;
    items_button = tab_row->add<ShopTabButton>("Items", Color::rgb8(255, 198, 128), ITEMS_ICON);
    plants_button = tab_row->add<ShopTabButton>("Plants", Color::rgb8(150, 212, 128), PLANTS_ICON);
    structures_button = tab_row->add<ShopTabButton>("Structures", Color::rgb8(146, 196, 242), STRUCTURES_ICON);
    headwear_button = tab_row->add<ShopTabButton>("Headwear", Color::rgb8(206, 168, 234), HEADWEAR_ICON);
    // Stays hidden until show_hat_tab_by_rule finds the achievement.
    headwear_button->hide();

    grid_parent = new Menu_ScrollContainer("ScrollContainer");
    // Only the items grid exists from the start; first_build makes the other three, so their
    // pointers must be checked for null before that.
    items_grid = make_grid("ItemsGrid", items_button);
    grid_parent->add_child(items_grid);
    current_grid = items_grid;

    auto* landscape = content->add<InventoryPanel>("InventoryPanelLandscape", false);
    landscape->set_anchors_preset(LayoutPreset::FULL_RECT);
    auto* portrait = content->add<InventoryPanel>("InventoryPanelPortrait", true);
    portrait->set_anchors_preset(LayoutPreset::FULL_RECT);
    portrait->columns = PORTRAIT_COLUMNS;
    panel_landscape = landscape;
    panel_portrait = portrait;
    // Both start empty; the first build moves the header, tabs and grid into the shown one.
    panel = panel_portrait;
    panel_portrait->add_child(header);
    panel_portrait->add_child(tabs);
    panel_portrait->add_child(grid_parent);
    panel_of(panel_portrait)->header = header;
    panel_of(panel_portrait)->tabs = tabs;
    panel_of(panel_portrait)->grid = grid_parent;
    panel_landscape->hide();

    icon_tween_ = add<Tween>("IconTween");
    items_button->pressed.connect(this, &InventoryMenu::_on_Items_pressed);
    plants_button->pressed.connect(this, &InventoryMenu::_on_Plants_pressed);
    structures_button->pressed.connect(this, &InventoryMenu::_on_Structures_pressed);
    headwear_button->pressed.connect(this, &InventoryMenu::_on_Headwear_pressed);
    raise_menu_layers();
}

// The new grid gets the column count in force at the moment and is not added to any parent here.
MultiGridMenuSubGrid* InventoryMenu::make_grid(const std::string& name, ShopTabButton* tab) {
    auto* grid = new MultiGridMenuSubGrid(name, columns_);
    grid->set_separation(GRID_GAP, GRID_GAP);
    grid->button = tab;
    return grid;
}

// --- building --------------------------------------------------------------------------------------

void InventoryMenu::first_build() {
    ready_called = true;
    update_locale();
    // Copies of the still empty items grid, one per list.
    plants_grid = make_grid("PlantsGrid", plants_button);
    structures_grid = make_grid("StructuresGrid", structures_button);
    headwear_grid = make_grid("HeadwearGrid", headwear_button);
    // Runs after the grids are made, so that the column count for the current orientation reaches
    // all four, and before the slots are filled in.
    _on_screen_orientation_change(Screen::orientation_of(parent_area_size()));
    highlight_tab(Item_Resource::ITEM);
    initialize_inventory_slots();
    Globals* g = globals();
    // The check prevents a second connection, which would handle every change twice.
    if (g && g->inventory && !g->inventory->inventory_changed.is_connected(this, &InventoryMenu::_on_inventory_changed))
        g->inventory->inventory_changed.connect(this, &InventoryMenu::_on_inventory_changed);
    if (Screen* screen = Screen::get();
        screen && !screen->screen_orientation_change.is_connected(this, &InventoryMenu::_on_screen_orientation_change))
        screen->screen_orientation_change.connect(this, &InventoryMenu::_on_screen_orientation_change);
}

void InventoryMenu::initialize_inventory_slots() {
    Globals* g = globals();
    struct List {
        Item_Resource::Type type;
        MultiGridMenuSubGrid* grid;
    } lists[] = {{Item_Resource::ITEM, items_grid},
                 {Item_Resource::PLANT, plants_grid},
                 {Item_Resource::STRUCTURE, structures_grid},
                 {Item_Resource::HEADWEAR, headwear_grid}};
    for (const List& l : lists) {
        // There is one cell per inventory slot, empty ones included, added in slot order;
        // get_inventory_slot depends on that to find a cell by its index. Without an inventory the
        // default size is used.
        int n = g && g->inventory ? g->inventory->inventory_size(l.type) : Inventory_Resource::INVENTORY_SIZE;
        for (int i = 0; i < n; ++i) {
            auto* cell = new InventorySlot("InventorySlot" + std::to_string(i));
            // The type is set before the cell joins the grid, so the cell already knows its list
            // when it is added.
            cell->_init_type(l.type);
            cell->hide_inventory.connect(this, &InventoryMenu::_on_hide_inventory);
            // Only cells that hold a tutorial item while the grid is being built listen for the
            // closing of the hand. The record is read at the cell's own index.
            if (l.type == Item_Resource::ITEM && in_tutorial() && g && g->inventory) {
                auto record = g->inventory->items[std::size_t(i)];
                if (record && Tutorial::is_tutorial_item(record->id))
                    close_tutorial_hand.connect(cell, &InventorySlot::_on_close_tutorial_hand);
            }
            l.grid->add_child(cell);
        }
    }
}

// --- showing ----------------------------------------------------------------------------------------

void InventoryMenu::_enter_tree() {
    // Gaps left since the last opening (sales in the shop) close before the cells read their
    // slots.
    Globals* g = globals();
    // Compressing is left out until the inventory has loaded.
    if (g && g->inventory && g->is_load_stage_finished(Globals::INVENTORY)) g->inventory->compress_inventory();
    MultiGridMenu::_enter_tree();
}

void InventoryMenu::_ready() {
    MultiGridMenu::_ready();
    // Cells and connections are made once, while the rest of this method repeats whenever _ready
    // runs again.
    if (!ready_called) first_build();
    // Having the shop but no ball means the tutorial has reached its structure step, so the hand
    // points to the tab where the shop is found.
    Globals* g = globals();
    if (in_tutorial() && g && g->inventory && g->inventory->has_item(Tutorial::TUTORIAL_SHOP_ID) &&
        !g->inventory->has_item(Tutorial::TUTORIAL_BALL_ID))
        if (UI* ui = UI::get()) ui->open_tutorial_tap_hand(structures_button);
    // Checked again at each _ready, as the achievement may have been earned since the last one.
    show_hat_tab_by_rule();
    update_locale();
}

void InventoryMenu::show_hat_tab_by_rule() {
    Globals* g = globals();
    // Once shown it stays.
    if (g && !g->tutorial_mode() && g->has_achievement(FRIENDLY_HOOMAN)) headwear_button->show();
}

void InventoryMenu::update_locale() {
    bool en = Globals::is_en_locale();
    header_en->set_visible(en);
    header_tr->set_visible(!en);
    header_tr->set_text(tr("INVENTORY_TITLE"));
    // Keeps inventory_header on whichever title is visible.
    inventory_header = en ? static_cast<Control*>(header_en) : header_tr;
}

// Reached from first_build, from the screen's signal and from _layout. If the right card is
// already shown, only the columns, the pivot and the layout are refreshed.
void InventoryMenu::_on_screen_orientation_change(int orientation) {
    bool portrait = orientation == Screen::ORIENTATION_PORTRAIT;
    columns_ = portrait ? PORTRAIT_COLUMNS : LANDSCAPE_COLUMNS;
    Control* next = portrait ? panel_portrait : panel_landscape;
    if (next != panel) {
        // Header, tabs and grid move over in their order.
        for (Control* c : {header, tabs, static_cast<Control*>(grid_parent)}) {
            // A control has one parent at a time, so it leaves the old card before it joins the
            // next.
            if (c->parent()) c->parent()->remove_child(c);
            next->add_child(c);
        }
        panel_of(next)->header = header;
        panel_of(next)->tabs = tabs;
        panel_of(next)->grid = grid_parent;
        // The old card must forget the controls it no longer holds, or its own layout would go on
        // placing them. This has to happen before panel is switched to the new card.
        panel_of(panel)->header = panel_of(panel)->tabs = panel_of(panel)->grid = nullptr;
        panel->hide();
        next->show();
        panel = next;
    }
    for (MultiGridMenuSubGrid* grid : {items_grid, plants_grid, structures_grid, headwear_grid})
        if (grid) grid->set_columns(columns_);
    // Remembered so that _layout calls this method only when the view's orientation really
    // differs.
    orientation_ = orientation;
    grid_parent->set_pivot_offset(grid_parent->size() * 0.5f);
    queue_layout();
}

void InventoryMenu::_layout() {
    Vec2 view = parent_area_size();
    // An empty view gives nothing to measure, so the last card size is kept.
    if (view.x > 0 && view.y > 0) {
        int o = Screen::orientation_of(view);
        if (o != orientation_) _on_screen_orientation_change(o);
        float k = theme::content_scale(view);
        // The card is measured in unscaled units and then multiplied by the scale. With a scale of
        // 1.25 and a view 1000 high, card_size gets 800; a card 662 high becomes 827.5 on screen,
        // half of which is 413.75.
        Vec2 card = panel_of(panel)->card_size(view.y / k);
        Vec2 half = card * k * 0.5f;
        // Offsets are written only when the size has changed by more than half a unit, so repeated
        // layout passes do not keep resizing the menu over rounding noise.
        if (std::abs(half_size_.x - half.x) > 0.5f || std::abs(half_size_.y - half.y) > 0.5f) {
            half_size_ = half;
            set_offsets(-half.x, -half.y, half.x, half.y);
        }
    }
    BouncyMenu::_layout();
    float k = theme::content_scale(view.x > 0 ? view : size());
    content->set_scale({k, k});
    content->set_position({0, 0});
    // Dividing by the scale makes the scaled content fill the menu exactly: 500 units at a scale
    // of 1.25 give a content width of 400.
    content->set_size(size() / k);
    Vec2 exit = exit_button->size();
    // The button straddles the card's top right corner, with 30 percent of its width past the
    // right edge and 30 percent of its height above the top. A button 60 wide starts 42 units
    // before the edge and ends 18 beyond it.
    fit_child_in_rect(exit_button, Rect2({content->size().x - exit.x * 0.7f, -exit.y * 0.3f}, exit));
}

// --- cells --------------------------------------------------------------------------------------------

MultiGridMenuSubGrid* InventoryMenu::grid_of(Item_Resource::Type type) const {
    switch (type) {
        case Item_Resource::ITEM: return items_grid;
        case Item_Resource::PLANT: return plants_grid;
        case Item_Resource::STRUCTURE: return structures_grid;
        case Item_Resource::HEADWEAR: return headwear_grid;
        // An unknown type yields null here, while tab_of and icon_of fall back to the items tab.
        // switch_tab checks this result first and so ignores such a type altogether.
        default: return nullptr;
    }
}

InventorySlot* InventoryMenu::get_inventory_slot(Item_Resource::Type type, int idx) const {
    MultiGridMenuSubGrid* grid = grid_of(type);
    // Also covers calls before first_build, when three of the grids are null and the items grid
    // has no cells.
    if (!grid || idx < 0 || idx >= int(grid->child_count())) return nullptr;
    return dynamic_cast<InventorySlot*>(grid->child(idx));
}

void InventoryMenu::set_inventory_slot(Item_Resource::Type type, int idx, const Inventory_Resource::ItemPtr& item) {
    // A change for a slot without a cell is dropped.
    if (InventorySlot* cell = get_inventory_slot(type, idx)) cell->update_item(item);
}

void InventoryMenu::_on_inventory_changed(Item_Resource::Type type, int idx, Inventory_Resource::ItemPtr item) {
    set_inventory_slot(type, idx, item);
}

// --- the drag -------------------------------------------------------------------------------------------

void InventoryMenu::_on_hide_inventory() {
    enable_color.emit();
    // Out of sight, still on the stack: the island's drop takes it off.
    bounce_out();
    clean_up_tutorial();
}

void InventoryMenu::_on_exit_inventory() {
    // Once the menu has left the tree there is nothing to exit, so the signal is not sent.
    if (is_inside_tree()) exit_inventory.emit();
}

// --- tabs --------------------------------------------------------------------------------------------------

ShopTabButton* InventoryMenu::tab_of(Item_Resource::Type type) const {
    switch (type) {
        case Item_Resource::PLANT: return plants_button;
        case Item_Resource::STRUCTURE: return structures_button;
        case Item_Resource::HEADWEAR: return headwear_button;
        default: return items_button;
    }
}

const char* InventoryMenu::icon_of(Item_Resource::Type type) const {
    switch (type) {
        case Item_Resource::PLANT: return PLANTS_ICON;
        case Item_Resource::STRUCTURE: return STRUCTURES_ICON;
        case Item_Resource::HEADWEAR: return HEADWEAR_ICON;
        default: return ITEMS_ICON;
    }
}

void InventoryMenu::highlight_tab(Item_Resource::Type type) {
    // Collects the three tabs that are not chosen, so that one call marks the new tab and clears
    // the rest. The headwear tab is included even while hidden.
    std::vector<Menu_Button*> others;
    for (Item_Resource::Type t : {Item_Resource::ITEM, Item_Resource::PLANT, Item_Resource::STRUCTURE, Item_Resource::HEADWEAR})
        if (t != type) others.push_back(tab_of(t));
    highlight_selected_mode(tab_of(type), others);
}

void InventoryMenu::switch_tab(Item_Resource::Type type) {
    MultiGridMenuSubGrid* grid = grid_of(type);
    if (!grid) return;
    // The badge's animation is started and not waited for, so the grid and the tab highlight
    // change at once.
    change_icon(icon_of(type));
    switch_to_view(current_grid, grid, true);
    highlight_tab(type);
}

void InventoryMenu::_on_Items_pressed() { switch_tab(Item_Resource::ITEM); }
void InventoryMenu::_on_Plants_pressed() { switch_tab(Item_Resource::PLANT); }
void InventoryMenu::_on_Structures_pressed() {
    switch_tab(Item_Resource::STRUCTURE);
    // Opening this tab is what the tutorial's hand was asking for, so the hand goes away.
    if (in_tutorial())
        if (UI* ui = UI::get()) ui->close_tutorial_hand(structures_button);
}
void InventoryMenu::_on_Headwear_pressed() { switch_tab(Item_Resource::HEADWEAR); }

Task InventoryMenu::change_icon(std::string new_icon, bool animate) {
    auto* badge = static_cast<HeaderIcon*>(icon);
    icon_emoji_ = new_icon;
    // Each call takes a new number, and a call that wakes to find a newer one gives up. If Plants
    // is pressed and Structures follows 0.05 seconds later, the first call holds an outdated
    // number and cannot put its plant emoji over the newer one.
    const int generation = ++icon_generation_;
    icon_tween_->remove_all();
    if (!animate) {
        badge->emoji = new_icon;
        // A cancelled animation may have left the badge at any scale, so full size is restored.
        // This path reaches no co_await.
        icon->set_scale({1, 1});
        co_return;
    }
    icon->set_pivot_offset(icon->size() * 0.5f);
    icon_tween_->interpolate_property(icon, &Control::set_scale, Vec2{1, 1}, Vec2{1.2f, 1.2f}, 0.1, Trans::BACK, Ease::OUT);
    // The delay of 0.1 starts the shrinking when the growing ends. After 0.2 seconds the badge has
    // no size, and that is when the emoji is swapped unseen. The second half grows it to 1.2 and
    // settles at 1, for 0.4 seconds in all.
    icon_tween_->interpolate_property(icon, &Control::set_scale, Vec2{1.2f, 1.2f}, Vec2{0, 0}, 0.1, Trans::BACK, Ease::OUT,
                                      0.1);
    icon_tween_->start();
    co_await *icon_tween_;
    if (generation != icon_generation_) co_return;
    badge->emoji = new_icon;
    icon_tween_->interpolate_property(icon, &Control::set_scale, Vec2{0, 0}, Vec2{1.2f, 1.2f}, 0.1, Trans::BACK, Ease::OUT);
    icon_tween_->interpolate_property(icon, &Control::set_scale, Vec2{1.2f, 1.2f}, Vec2{1, 1}, 0.1, Trans::BACK, Ease::OUT,
                                      0.1);
    icon_tween_->start();
    co_await *icon_tween_;
}

// --- closing ---------------------------------------------------------------------------------------------

void InventoryMenu::_on_ExitButton_pressed() {
    MultiGridMenu::_on_ExitButton_pressed();
    clean_up_tutorial();
}

// Closes the hand on the structures tab and those on the cells. If a tutorial item is still in the
// inventory and no prop menu is open, the hand on the main menu comes back, so the player is led
// to open the inventory again.
void InventoryMenu::clean_up_tutorial() {
    if (!in_tutorial()) return;
    UI* ui = UI::get();
    if (ui) ui->close_tutorial_hand(structures_button);
    close_tutorial_hand.emit();
    if (ui && inventory_has_tutorial_item() && !ui->is_prop_menu_open() && ui->menu()) ui->menu()->open_tutorial_hand();
}

void InventoryMenu::_exit_tree() {
    // Back to the items tab, without animation, for the next opening.
    change_icon(ITEMS_ICON, false);
    if (current_grid != items_grid) switch_to_view(current_grid, items_grid, false);
    highlight_tab(Item_Resource::ITEM);
    MultiGridMenu::_exit_tree();
}
