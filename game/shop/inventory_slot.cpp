/*
 * Draws one inventory cell and turns a long press on it into a drag. Each time the cell enters the
 * tree, _ready starts show_slot, which binds the list of its type, and display paints whatever
 * record() finds at the cell's own position. Nothing about the slot is copied into the cell:
 * record() is asked again wherever the contents matter, so the child order of the grid has to
 * match the slot order of the list. handle_drag takes the unit out, makes the object and raises
 * the drag flags in the shared Globals before it hands the object to the island.
 */
#include "game/shop/inventory_slot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/picture.h"
#include "game/island/camera2d.h"
#include "game/island/island.h"
#include "game/island/prop.h"
#include "game/island/tile_map.h"
#include "game/interactables/structure.h"
#include "game/state/globals.h"
#include "game/state/tutorial.h"
#include "game/ui/item_texture.h"
#include "game/ui/theme.h"
#include "game/ui/ui.h"

using namespace eng;

namespace {

constexpr const char* WAVE = "\xF0\x9F\x8C\x8A";  // 🌊

// The little cubby behind a cell's picture, kept as a picture (a grid shows dozens). An empty
// cubby is a soft hollow; a structure waits on a sheet of blueprint paper.
class CubbyCard : public Control {
public:
    CubbyCard() : Control("Background") { set_mouse_filter(MouseFilter::IGNORE); }
    // The old flags are compared before they are overwritten, so the cached picture is thrown away
    // only when the look really changes; a new quantity alone costs no repaint.
    void set_look(bool empty, bool blueprint) {
        if (empty != empty_ || blueprint != blueprint_) picture_.invalidate();
        empty_ = empty;
        blueprint_ = blueprint;
    }
    void _draw(Painter& p) override {
        Rect2 r({0, 0}, size());
        picture_.draw(p, *this, [&] { paint(p, r); }, false);
    }

private:
    void paint(Painter& p, const Rect2& r) {
        // The empty look returns early, so the blueprint flag has no effect on an empty cubby.
        if (empty_) {
            p.rounded_rect(r, 24, Color::rgb8(242, 222, 198));
            p.rounded_rect(r.grown(-4), 20, Color::rgb8(250, 238, 224));
            // A faint inner shadow along the top: a hollow waiting to be filled.
            p.rounded_rect(Rect2(r.position + Vec2{4, 4}, {r.size.x - 8, 12}), 9, Color(0.7f, 0.5f, 0.35f, 0.1f));
            return;
        }
        // Painted back to front: a shadow 4 lower than the card, the rim, then the face inset by 4
        // with its radius cut from 24 to 20 to keep the corners even.
        p.rounded_rect(Rect2(r.position + Vec2{0, 4}, r.size), 24, Color(0.42f, 0.24f, 0.12f, 0.16f));
        p.rounded_rect(r, 24, Color::rgb8(238, 204, 164));
        p.rounded_rect(r.grown(-4), 20, Color::rgb8(255, 252, 246));
        if (blueprint_) {
            Rect2 sheet = r.grown(-14);
            p.rounded_rect(sheet, 12, Color::rgb8(120, 170, 226));
            Color line(1, 1, 1, 0.28f);
            // On a 150 wide card the sheet runs from 14 to 136, so the upright lines stand at 26,
            // 40 and so on to 124, eight in all; the next, at 138, would pass the limit of 132.
            for (float x = sheet.position.x + 12; x < sheet.end().x - 4; x += 14)
                p.line({x, sheet.position.y + 4}, {x, sheet.end().y - 4}, line, 1.5f);
            for (float y = sheet.position.y + 12; y < sheet.end().y - 4; y += 14)
                p.line({sheet.position.x + 4, y}, {sheet.end().x - 4, y}, line, 1.5f);
            p.rounded_rect_outline(sheet, 12, Color(1, 1, 1, 0.55f), 2);
            return;
        }
        // A soft shelf under the picture.
        p.ellipse({r.size.x * 0.5f, r.size.y - 30}, {r.size.x * 0.32f, 9}, Color(0.85f, 0.7f, 0.55f, 0.28f));
    }
    bool empty_ = true;
    bool blueprint_ = false;
    PictureCache picture_;
};

Globals* globals() { return Globals::get(); }
// Without Globals this answers false, so callers take the ordinary path.
bool in_tutorial() { return globals() && globals()->tutorial_mode(); }

}  // namespace

InventorySlot::InventorySlot(std::string name) : MultiGridMenuSlot(std::move(name)) {
    // The base cell's background is swapped for a CubbyCard. The pointer must be replaced at once,
    // since the old node is gone, and the new card goes to child 0 so that it lies behind the
    // contents. display() casts bg to CubbyCard unchecked, so no other kind of node may be put
    // here.
    Node::free_now(bg);
    bg = add<CubbyCard>();
    bg->set_anchors_preset(LayoutPreset::FULL_RECT);
    move_child(bg, 0);
    action_on_timer_timeout = true;
    timer->set_wait_time(LONG_PRESS);

    item_texture = contents->add<ItemTexture>("ItemTexture");
    item_texture->icon_size = ICON_SIZE;
    item_texture->force_use_icon_size = true;
    blueprint = contents->add<Control>("Blueprint");
    blueprint->set_mouse_filter(MouseFilter::IGNORE);
    blueprint->hide();
    ocean_mark = contents->add<TextureRect>("OceanItem");
    static_cast<TextureRect*>(ocean_mark)->set_emoji(WAVE);
    ocean_mark->hide();
    TextStyle q = theme::title_text(28);
    q.outline = 4;
    quantity_label = contents->add<Label>("QuantityLabel", "", q);
    quantity_label->set_align(HAlign::RIGHT);
    quantity_label->hide();
}

void InventorySlot::_layout() {
    Vec2 s = size();
    Vec2 icon = item_texture->combined_minimum_size();
    // Centred on whole pixels, then raised by 4: a 100 wide icon in a 150 cell lands at x 25, y
    // 21.
    fit_child_in_rect(item_texture, Rect2({std::round((s.x - icon.x) * 0.5f), std::round((s.y - icon.y) * 0.5f) - 4}, icon));
    fit_child_in_rect(blueprint, Rect2({0, 0}, s));
    fit_child_in_rect(ocean_mark, Rect2({12, 10}, {30, 30}));
    fit_child_in_rect(quantity_label, Rect2({s.x - 84, s.y - 44}, {72, 36}));
    // The pivot follows the size, so scaling the cell works from its middle.
    set_pivot_offset(s * 0.5f);
}

// A negative index counts as 0, which keeps the cast to size_t in record() from wrapping to a huge
// number.
int InventorySlot::slot_index() const { return std::max(index(), 0); }

// Null stands for three cases alike: no list bound yet, a cell beyond the end of the list, and an
// empty slot.
Inventory_Resource::ItemPtr InventorySlot::record() const {
    int i = slot_index();
    if (!inventory || i >= int(inventory->size())) return nullptr;
    return (*inventory)[std::size_t(i)];
}

bool InventorySlot::holds_tutorial_item() const {
    auto r = record();
    return r && Tutorial::is_tutorial_item(r->id);
}

// --- showing ------------------------------------------------------------------------------------

void InventorySlot::_ready() {
    MultiGridMenuSlot::_ready();
    // Kept cells show themselves afresh every time their grid comes on screen.
    request_ready();
    // The task is not awaited, so _ready returns while the cell may still be animating in.
    show_slot();
}

Task InventorySlot::show_slot() {
    // The pose is reset before the contents are filled in, so animate_in starts from the same
    // state at every show.
    reset_to_pre_tween();
    Globals* g = globals();
    inventory = g && g->inventory ? g->inventory->get_inventory_by_type(type) : nullptr;
    if (type == Item_Resource::NONE) log_error("InventorySlot: a cell needs its type before it is shown");
    display(record());
    co_await animate_in();
    // The animation takes time, in which the item may have been dragged out or the menu closed, so
    // the record and the tree are checked again before the tutorial hand is opened.
    if (!in_tutorial() || !record() || !is_inside_tree()) co_return;
    UI* ui = UI::get();
    Island* island = g ? g->island() : nullptr;
    int id = record()->id;
    // The ball gets the hand straight away, the shop only once the ball stands on the island. This
    // matches handle_drag, which ignores a press on the shop until then.
    if (ui && ((Tutorial::is_tutorial_shop(id) && island && island->has_interactable(Tutorial::TUTORIAL_BALL_ID)) ||
               Tutorial::is_tutorial_ball(id)))
        ui->open_tutorial_drag_grab_hand(item_texture);
}

void InventorySlot::_exit_tree() {
    set_outline(false);
    // This asks for the record still in the slot. If the tutorial item was dragged out,
    // handle_drag has closed the hand already.
    if (in_tutorial() && holds_tutorial_item())
        if (UI* ui = UI::get()) ui->close_tutorial_hand(item_texture);
    MultiGridMenuSlot::_exit_tree();
}

void InventorySlot::update_item(const Inventory_Resource::ItemPtr& item) {
    // Off screen: the cell reads its slot when it is next shown.
    if (!is_inside_tree()) return;
    display(item);
}

// Brings every part of the cell in line with one record. Cells are reused, so each mark is set or
// hidden explicitly on both paths; one left out would linger from the previous item.
void InventorySlot::display(const Inventory_Resource::ItemPtr& item) {
    auto* card = static_cast<CubbyCard*>(bg);
    bool structure = type == Item_Resource::STRUCTURE;
    card->set_look(!item, item && structure);
    slot_active = item != nullptr;
    if (!item) {
        item_texture->set_item(nullptr);
        quantity_label->hide();
        blueprint->hide();
        ocean_mark->hide();
        set_outline(false);
        return;
    }
    item_texture->set_item(item);
    item_texture->update_icon_size();
    quantity_label->set_text("x" + std::to_string(item->quantity));
    // A single unit shows no number: a stack of 3 reads x3, and the label disappears when one is
    // left.
    quantity_label->set_visible(item->quantity > 1);
    blueprint->set_visible(structure);
    ocean_mark->set_visible(item->ocean_item);
    // _layout places the picture by its minimum size, which may differ from the last item's.
    queue_layout();
}

// --- outline ---------------------------------------------------------------------------------------

void InventorySlot::set_outline(bool on) {
    // The thickness is worked out from the current picture's size, so a cell without a picture
    // gets no outline even when selected or hovered.
    if (!on || !item_texture->has_picture()) {
        item_texture->set_outline_width(0);
        return;
    }
    item_texture->set_outline_width(line_thickness(item_texture->picture_size()));
}

void InventorySlot::_on_slot_select() { set_outline(true); }
void InventorySlot::_on_slot_deselect() { set_outline(false); }
void InventorySlot::_on_mouse_entered() { set_outline(true); }
void InventorySlot::_on_mouse_exited() { set_outline(false); }

void InventorySlot::_on_close_tutorial_hand() {
    if (UI* ui = UI::get()) ui->close_tutorial_hand(item_texture);
}

// --- the drag out -------------------------------------------------------------------------------------

void InventorySlot::_on_slot_timer_timeout() { handle_drag(); }

// Runs in a fixed order: every check that can refuse the press, then taking the unit, then making
// the object, then the drag flags and the hand-over to the island. A refusal up to the tutorial
// check leaves the inventory and the menu untouched.
Prop* InventorySlot::handle_drag() {
    Globals* g = globals();
    auto item = record();
    if (!item || !g || !g->inventory) return nullptr;
    Island* island = g->island();
    // Checked before the unit is taken, so a missing island cannot cost the player an item.
    if (!island) {
        log_error("InventorySlot: no island to drag " + item->name + " onto");
        return nullptr;
    }
    if (in_tutorial()) {
        bool shop = Tutorial::is_tutorial_shop(item->id);
        // The shop waits until the ball stands on the island; the press is simply ignored.
        if (shop && !island->has_interactable(Tutorial::TUTORIAL_BALL_ID)) return nullptr;
        // Closed while the item is still in the slot, for the ball as well as the shop.
        if (Tutorial::is_tutorial_item(item->id)) _on_close_tutorial_hand();
        if (shop)
            if (Camera2d* cam = Camera2d::get()) cam->target_zoom = cam->max_zoom;
    }
    log_info("Removing " + item->name + " from Inventory");
    int idx = slot_index();
    if (item->quantity > 1) {
        // The slot keeps the record: no signal, the cell shows the smaller stack itself.
        --item->quantity;
        // The record was changed in place, so the cell has to refresh itself: from 2 units to 1
        // the label goes away.
        display(item);
    } else {
        // The last unit empties the slot itself. The local item is still needed afterwards, to
        // make the object and for its return if that fails.
        g->inventory->remove_item(item, idx);
        quantity_label->hide();
    }
    hide_inventory.emit();
    Prop* object = island->make_object(item);
    if (!object) {
        // Nothing to drag after all: the unit goes straight back.
        g->inventory->insert_item(item);
        return nullptr;
    }
    // A hat ends its own drag: on the bun it is let go over, or back into the inventory.
    if (!object->is_headwear()) object->drag_item_release.connect(island, &Island::_on_drag_item_release);
    // The flags go up before select_prop and the island's drag start, so whatever those two run
    // already sees a drag in progress. Structures raise a second pair, one on the object and one
    // in Globals.
    object->is_being_dragged = true;
    g->dragging_in_progress = true;
    if (auto* structure = dynamic_cast<Structure*>(object)) {
        structure->move_in_progress = true;
        g->move_structure_in_progress = true;
    }
    object->select_prop();
    // Outside a tree there is no pointer to ask, so the middle of the cell on screen stands in for
    // it.
    Vec2 pointer = tree() ? tree()->pointer_position() : get_screen_transform().xform(size() * 0.5f);
    island->_on_drag_item_start(object, pointer);
    return object;
}
