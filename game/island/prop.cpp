/*
 * Turns pointer input on an island object into selection, a menu or a drag, and handles its look,
 * animations and save entry. A press in _on_input_event selects the object and starts drag_timer;
 * releasing before it runs out opens the menu, while its timeout starts a drag that _input ends
 * through drag_release. is_being_dragged and the global dragging_in_progress tell the handlers
 * which object owns the pointer. init_prop has to supply the record first, since the type queries,
 * touch shape and collision layers come from it. load and make_entry work as a pair, so keys
 * unknown here survive a round trip.
 */
#include "game/island/prop.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/input/input_event.h"
#include "engine/input/input_map.h"
#include "engine/physics/physics_space.h"
#include "engine/scene/scene_tree.h"
#include "game/catalog/item_resource.h"
#include "game/island/camera2d.h"
#include "game/island/floating_button_menu.h"
#include "game/island/island.h"
#include "game/island/island_placement.h"
#include "game/island/prop_sprite.h"
#include "game/state/game_constants.h"
#include "game/state/globals.h"
#include "game/state/inventory_resource.h"
#include "game/state/island_save.h"
#include "game/ui/sound_effect.h"
#include "game/ui/ui.h"

namespace {

// Arrange mode, construction mode or a drag under way.
bool any_mode_active() {
    Globals* g = Globals::get();
    return g && (g->construction_mode() || g->dragging_mode() || g->dragging_in_progress);
}

bool window_focus_out() {
    Globals* g = Globals::get();
    return g && g->is_focus_out();
}

bool camera_pinches() {
    Camera2d* c = Camera2d::get();
    return c && c->camera_zoom_is_active();
}

// "to_inventory" is written only while the object is on its way to the inventory.
const char* const BASE_KEYS[] = {"global_position", "saved_position", "resource", "flipped", "to_inventory"};

IslandPlacement* placement() {
    Globals* g = Globals::get();
    Island* island = g ? g->island() : nullptr;
    return island ? island->placement : nullptr;
}

double draw_pitch(double low, double high) {
    Globals* g = Globals::get();
    // Without globals there is no random source, so the middle of the range is used: 0.8 to 1.3
    // gives 1.05.
    return g ? g->rng().randf_range(low, high) : (low + high) * 0.5;
}

}  // namespace

Prop::Prop(std::string name) : Area2DInput(std::move(name)) {
    sprite = add<PropSprite>(this);
    popsprite = add<PopSprite>();
    tween = add<eng::Tween>("Tween");
    tile_grid = add<eng::FootprintGrid>("TileMap", eng::Vec2{48, 48});
    drag_timer = add<eng::Timer>("DragTimer", DRAG_TIME, true);
    flip_save_timer = add<eng::Timer>("FlipSaveTimer", FLIP_SAVE_TIME, true);
    kept_keys_ = eng::Value::object();
}

Prop::~Prop() = default;

void Prop::init_prop(std::shared_ptr<Item_Resource> res) {
    resource = std::move(res);
    if (!resource) return;
    id = resource->id;
    prop_name = resource->name;
    const PropLooks& looks = PropLooks::get();
    look_ = looks.look_for(*resource);
    tile_grid->set_cell_size(looks.cell_size());
    tile_grid->set_used_cells(look_.footprint);
    // Cleared first, so calling init_prop again replaces the touch rectangle instead of stacking a
    // second one.
    shapes().clear();
    add_shape(eng::CollisionShape::make_rect(look_.touch));
    popsprite->set_position(get_sprite_offset());
    popsprite->radius = std::min(look_.size.x, look_.size.y) * 0.5f;
    // Every object carries the item bit plus one of structure or prop. Topmost checks in
    // _on_input_event look only at that second pair.
    unsigned layer = constants::COLLISION_ITEM_LAYER;
    layer |= resource->is_structure() ? constants::COLLISION_STRUCTURE_LAYER : constants::COLLISION_PROP_LAYER;
    set_collision_layer(layer);
    // Others can find this object through its layer, but it looks for none itself. Plant opens its
    // own mask in arrange mode.
    set_collision_mask(0);
}

void Prop::_enter_tree() {
    Area2DInput::_enter_tree();
    update_draw_bounds();
    // Tweens hold still while the object is off the island.
    if (tween) tween->resume_all();
}

void Prop::_ready() {
    Area2DInput::_ready();
    // Signals are connected below, so a repeated _ready must stop here or each timeout and mode
    // change would be handled twice.
    if (ready_once_) return;
    ready_once_ = true;
    tile_grid->set_position(FOOTPRINT_OFFSET);
    tile_grid->hide();
    drag_timer->timeout.connect(this, &Prop::_on_DragTimer_timeout);
    flip_save_timer->timeout.connect(this, &Prop::_on_FlipSaveTimer_timeout);
    if (Globals* g = Globals::get()) g->mode_change.connect(this, &Prop::_on_mode_change);
    // The UI is only the default listener: if something has already connected to the signal, that
    // connection stays the sole one.
    if (UI* ui = UI::get(); ui && open_prop_menu_signal.connection_count() == 0)
        open_prop_menu_signal.connect([ui](Prop* p) { ui->_on_open_prop_menu(p); }, ui);
    if (eng::Node* spots = find_child("HidingSpots", false)) {
        if (auto* ci = dynamic_cast<eng::CanvasItem*>(spots)) ci->hide();
        // Only objects with at least one spot join the group, so an empty HidingSpots node does
        // not count.
        if (spots->child_count() > 0) add_to_group("hide");
    }
}

// --- queries ---------------------------------------------------------------------------------

bool Prop::is_plant() const { return resource && resource->is_plant(); }
bool Prop::is_item() const { return resource && resource->is_item(); }
bool Prop::is_structure() const { return resource && resource->is_structure(); }
bool Prop::is_headwear() const { return resource && resource->is_headwear(); }
// Two records count as ocean items by id, whatever their flag says.
bool Prop::is_ocean_item() const { return resource && (resource->ocean_item || resource->id == 83 || resource->id == 89); }
bool Prop::is_interactable() const { return resource && (resource->is_item() || resource->is_structure()); }

void Prop::disable_collisions() {
    for (auto& s : shapes()) s.disabled = true;
}

void Prop::enable_collisions() {
    for (auto& s : shapes()) s.disabled = false;
}

std::vector<eng::Vec2> Prop::get_tile_global_positions() const {
    if (!tile_grid) return {};
    // Through the object's own transform even while it is off the island (on the drag preview
    // its layer space is the world's).
    std::vector<eng::Vec2> out;
    // The object's scale takes part, so a flipped object mirrors its footprint. With the object at
    // x 100 and the grid shifted by 8, a cell origin at 48 lands at 156, or at 44 when flipped.
    // The shift is set in _ready.
    eng::Transform2D xf = get_global_transform() * tile_grid->get_transform();
    for (eng::Cell c : tile_grid->used_cells()) out.push_back(xf.xform(tile_grid->grid().cell_origin(c)));
    return out;
}

eng::Rect2 Prop::picture_reach(float side) {
    // The box on the feet, grown by half its side (art may reach past it) and the outline.
    const eng::Rect2 box = eng::Rect2(-side * 0.5f, -side, side, side).grown(side * 0.5f + 4);
    constexpr float BOUNCE = 1.3f;
    // Position and size are both scaled because the bounce grows from the origin at the feet. For
    // a side of 100 the grown box starts at (-104, -154) and is 208 wide; after the factor it
    // starts at (-135.2, -200.2) and is 270.4 wide.
    return eng::Rect2(box.position * BOUNCE, box.size * BOUNCE);
}

eng::Rect2 Prop::box_under(const eng::Transform2D& t, const eng::Rect2& local) {
    const eng::Vec2 lo = local.position, hi = local.end();
    // All four corners are needed: under a flip, rotation or skew any of them can become the
    // outermost, and two opposite ones would give too small a box.
    const eng::Vec2 c[4] = {t.xform(lo), t.xform(hi), t.xform({lo.x, hi.y}), t.xform({hi.x, lo.y})};
    eng::Vec2 a = c[0], b = c[0];
    for (const eng::Vec2& p : c) {
        a = {std::min(a.x, p.x), std::min(a.y, p.y)};
        b = {std::max(b.x, p.x), std::max(b.y, p.y)};
    }
    return eng::Rect2(a, b - a);
}

std::optional<eng::Rect2> Prop::drawn_reach() const {
    const eng::Vec2 size = get_sprite_size();
    // The picture and its shadow, and the puff it leaves in.
    eng::Rect2 r = picture_reach(std::min(size.x, size.y));
    // The puff gets a 5 % margin: a radius of 50 reaches 52.5 from its centre, giving a box 105
    // wide.
    const float puff = popsprite ? popsprite->radius * (1 + 0.05f) : 0;
    if (popsprite) r = r.merged(eng::Rect2(popsprite->position() - eng::Vec2{puff, puff}, {puff * 2, puff * 2}));
    return r;
}

void Prop::update_draw_bounds() {
    if (std::optional<eng::Rect2> r = drawn_reach())
        set_draw_bounds(*r);
    else
        clear_draw_bounds();
}

bool Prop::has_hiding_spots() const { return find_child("HidingSpots", false) != nullptr; }

std::vector<eng::Node*> Prop::get_hiding_spots() const {
    eng::Node* spots = find_child("HidingSpots", false);
    if (!spots) return {};
    return spots->children();
}

// --- look ------------------------------------------------------------------------------------

bool Prop::can_mouseover() const {
    if (tree() && tree()->is_touchscreen()) return false;
    if (is_being_dragged) return false;
    // An open menu holds the selection, so hovering must not take part in it.
    if (is_prop_selected() && prop_menu) return false;
    Globals* g = Globals::get();
    return g && g->dragging_mode();
}

void Prop::_on_mouse_entered_work() {
    if (active) select_prop();
}

// Leaving the object cancels a long press under way. The outline stays during a drag or while a
// menu is open, as both still refer to this object.
void Prop::_on_mouse_exited_work() {
    drag_timer->stop();
    if (!is_being_dragged && !prop_menu) deselect_prop();
}

// Selection has no flag of its own; it is read from the outline material. Changing that material
// elsewhere also changes what the input handlers take as selected.
bool Prop::is_prop_selected() const { return material.outline_shader && material.enabled; }

void Prop::select_prop() {
    material.outline_shader = true;
    material.line_thickness = 3;
    material.enabled = true;
}

void Prop::deselect_prop() {
    material.outline_shader = original_shader;
    material.enabled = false;
}

void Prop::show_occluded_hiding_spot() {
    set_monitoring(true);
    for (eng::Area2D* a : get_overlapping_areas()) {
        // The object's own spots are skipped. A spot sits two levels below its owner, under the
        // HidingSpots node, hence the grandparent on the next line.
        if (!(a->collision_layer() & constants::COLLISION_HIDE_GAME_LAYER) || is_ancestor_of(a)) continue;
        auto* owner = dynamic_cast<eng::Area2D*>(a->parent() ? a->parent()->parent() : nullptr);
        // Fades only when this object is drawn over the spot's owner; one that lies beneath hides
        // nothing.
        if (owner && is_area_on_top(this, owner)) {
            sprite->set_modulate(eng::Color(1, 1, 1, 0.4f));
            return;
        }
    }
}

void Prop::unshow_occluded_hiding_spot() { sprite->set_modulate(eng::Color::white()); }

// --- animations ------------------------------------------------------------------------------

eng::Task Prop::animate_appear() {
    // Items and structures overshoot less than other objects, 1.1 against 1.3. The second tween is
    // delayed by 0.1 s to follow the first, so the whole takes 0.2 s.
    float peak = is_interactable() ? 1.1f : 1.3f;
    tween->remove_all();
    tween->interpolate_property(sprite, &eng::Node2D::set_scale, eng::Vec2{0, 0}, eng::Vec2{peak, peak}, 0.1,
                                eng::Trans::BACK, eng::Ease::OUT);
    tween->interpolate_property(sprite, &eng::Node2D::set_scale, eng::Vec2{peak, peak}, eng::Vec2{1, 1}, 0.1,
                                eng::Trans::LINEAR, eng::Ease::IN_OUT, 0.1);
    // Set by hand so the picture is not seen at full size before the tween begins.
    sprite->set_scale({0, 0});
    tween->start();
    co_await *tween;
}

eng::Task Prop::animate_disappear() {
    float peak = is_interactable() ? 1.1f : 1.3f;
    // The tween is shared by all animations of the object, so a running one is dropped before it
    // can fight over the scale.
    tween->remove_all();
    tween->interpolate_property(sprite, &eng::Node2D::set_scale, eng::Vec2{1, 1}, eng::Vec2{peak, peak}, 0.1,
                                eng::Trans::BACK, eng::Ease::OUT);
    tween->interpolate_property(sprite, &eng::Node2D::set_scale, eng::Vec2{peak, peak}, eng::Vec2{0, 0}, 0.1,
                                eng::Trans::LINEAR, eng::Ease::IN_OUT, 0.1);
    // The puff overlaps the shrinking picture: it grows from 0.1 to 0.4 s, holds until 0.7 and is
    // gone at 0.8. A caller awaiting this waits for the puff too, though the picture has vanished
    // at 0.2 s, and the sprite is left at scale 0.
    tween->interpolate_property(popsprite, &eng::Node2D::set_scale, eng::Vec2{0, 0}, eng::Vec2{1, 1}, 0.3,
                                eng::Trans::BACK, eng::Ease::OUT, 0.1);
    tween->interpolate_property(popsprite, &eng::Node2D::set_scale, eng::Vec2{1, 1}, eng::Vec2{0, 0}, 0.1,
                                eng::Trans::LINEAR, eng::Ease::IN_OUT, 0.7);
    tween->start();
    co_await *tween;
}

// --- modes, menu and drag --------------------------------------------------------------------

void Prop::_on_mode_change() {
    // A floating menu is asked to cancel its work and close itself; for any other node only the
    // handle is reset.
    if (auto* menu = dynamic_cast<FloatingButtonMenu*>(prop_menu.get()))
        menu->cancel_work_and_request_disable();
    else
        prop_menu.reset();
    // A dragged object keeps its outline through the change, since the drag is still going on.
    if (is_prop_selected() && !is_being_dragged) deselect_prop();
}

void Prop::open_prop_menu() {
    if (prop_menu) return;
    // The offset to the picture's centre is halved, so the camera aims a quarter of the height
    // above the feet: 50 units for a picture 200 high.
    if (Camera2d* cam = Camera2d::get()) cam->lerp_to_target(global_position() + get_sprite_offset() * 0.5f);
    open_prop_menu_signal.emit(this);
}

void Prop::_on_DragTimer_timeout() {
    Globals* g = Globals::get();
    // A pinch begins with a finger on the object as well, so the long press is dropped rather than
    // turned into a drag.
    if (camera_pinches()) {
        if (is_prop_selected() && !prop_menu) deselect_prop();
        return;
    }
    // The timer ran out with no touch held, so the release never reached this object. It is
    // treated as a tap and opens the menu, since a drag started now would have no release to end
    // it.
    if (!eng::InputMap::get().is_action_pressed("ui_touch") && !prop_menu) {
        eng::log_info("missing release event");
        play_select_sound();
        if (!is_prop_selected()) select_prop();
        open_prop_menu();
        return;
    }
    if (IslandPlacement* pl = placement(); pl && pl->has_bun_in_game(this)) {
        // Its bun is in the middle of a game: the object stays until the game is over.
        if (!prop_menu) deselect_prop();
        if (UI* ui = UI::get()) ui->open_long_notification(eng::tr("ERROR_BUN_PLAYING"), eng::tr("ERROR_BUN_PLAYING_DESCR"), false);
        return;
    }
    if (auto* menu = dynamic_cast<FloatingButtonMenu*>(prop_menu.get()))
        menu->request_disable();
    else
        prop_menu.reset();
    // Both flags are set before on_drag_start and the signal, so whatever answers them already
    // sees the drag. From here other objects ignore input. drag_release clears neither flag; it
    // only emits.
    is_being_dragged = true;
    if (g) g->dragging_in_progress = true;
    play_grab_sound();
    on_drag_start();
    if (UI* ui = UI::get()) ui->_on_hide_UI();
    // Without a tree the pointer is reported as (0, 0).
    eng::Vec2 pointer = tree() ? tree()->pointer_position() : eng::Vec2{};
    drag_item_start.emit(this, pointer);
}

void Prop::_input(eng::InputEvent& e) {
    Area2DInput::_input(e);
    if (is_headwear() || !is_being_dragged) return;
    // The release is caught here rather than in _on_input_event because the pointer may be off the
    // object's shape when it is let go. Headwear is left out above.
    if (e.is_action("ui_touch") && !e.pressed && (e.type == eng::InputType::MOUSE_BUTTON || e.type == eng::InputType::TOUCH)) {
        e.handled = true;
        drag_release();
    }
}

eng::Task Prop::drag_release() {
    // Waits for a running animation before reporting the drop. The object may have left the tree
    // during that wait, so its place is checked again afterwards.
    if (is_busy()) co_await *tween;
    if (!parent() || !is_inside_tree()) co_return;
    drag_item_release.emit();
    eng::log_info("Dropping " + prop_name + " at " + std::to_string(global_position().x) + ", " +
                  std::to_string(global_position().y));
}

void Prop::_on_input_event(eng::InputEvent& e, int shape_idx) {
    if (camera_pinches() || window_focus_out()) return;
    Globals* g = Globals::get();
    // Collectables branch off before the move and drag checks, so those do not block them.
    if (is_collectable()) {
        Area2DInput::_on_input_event(e, shape_idx);
        return;
    }
    // During a structure's move only that structure reacts, and during a drag only the dragged
    // object does.
    if (g && g->move_structure_in_progress && !is_structure_being_moved()) return;
    if (g && g->dragging_in_progress && !is_being_dragged) return;
    if (!active || e.handled) return;
    bool arrange_mode = g && g->dragging_mode();
    bool construction_mode = g && g->construction_mode();
    // With no mode active and no menu open, this is ordinary input for the base class.
    if (!any_mode_active() && !prop_menu) {
        Area2DInput::_on_input_event(e, shape_idx);
        return;
    }
    // Arrange mode serves everything but structures, construction mode only finished structures.
    // An open menu lets the object react in either case.
    bool arrange = prop_menu || (arrange_mode && !is_structure()) ||
                   (construction_mode && is_structure() && !is_under_construction());
    if (!arrange) return;
    eng::Vec2 world = event_world_position(e);
    // Overlapping objects can all receive the event, so only the topmost one acts on it.
    if (!is_area2d_topmost_under_mouse(this, world, constants::COLLISION_STRUCTURE_LAYER | constants::COLLISION_PROP_LAYER))
        return;
    bool touch_action = e.is_action("ui_touch");
    if (touch_action && e.pressed && !e.echo) {
        if (is_structure() && g && g->move_structure_in_progress && !prop_menu) return;
        // Remembers that the press began here, so a release whose press started elsewhere opens
        // nothing.
        can_open_menu = true;
        e.handled = true;
        select_prop();
        drag_timer->start();
    } else if (touch_action && !e.pressed && is_prop_selected() && can_open_menu) {
        can_open_menu = false;
        // A stopped timer means the long press was cancelled or has already run out, so this
        // release is no tap. A release after 0.2 s finds the 0.45 s timer still running and goes
        // on to the menu.
        if (drag_timer->is_stopped() && !prop_menu) {
            deselect_prop();
            return;
        }
        e.handled = true;
        drag_timer->stop();
        if (!prop_menu && !(is_structure() && g && g->move_structure_in_progress)) {
            play_select_sound();
            open_prop_menu();
        }
    } else if (e.is_motion() && !is_being_dragged) {
        // Each motion event is judged alone, not the sum: ten moves of 4 pixels keep the long
        // press alive, while a single one of 5 ends it.
        if (std::abs(e.relative.x) >= LONG_PRESS_SLOP || std::abs(e.relative.y) >= LONG_PRESS_SLOP) {
            if (!prop_menu && (!drag_timer->is_stopped() || camera_pinches())) {
                drag_timer->stop();
                deselect_prop();
            }
        }
    }
}

// --- flip and removal ----------------------------------------------------------------------------

void Prop::_on_PropFlip_pressed() {
    // Only announces the flip; the scale that is_flipped reads is not changed here. The save waits
    // for the timer instead of being requested on each press.
    play_flip_sound();
    flip_prop.emit(this);
    flip_save_timer->start();
}

void Prop::_on_FlipSaveTimer_timeout() {
    if (Globals* g = Globals::get()) {
        g->request_save("island");
        g->request_save("timestamp");
    }
}

eng::Task Prop::_on_PropRemove_pressed() {
    // With no island there is no placement, and the object simply stays.
    if (IslandPlacement* pl = placement()) co_await pl->remove_to_inventory(this);
}

// --- sounds ------------------------------------------------------------------------------------------

SoundEffect* Prop::sound(const std::string& node_name) const {
    return dynamic_cast<SoundEffect*>(find_child(node_name, false));
}

SoundEffect* Prop::make_sound(const std::string& node_name, const std::string& effect) {
    // Players are found by node name, so the effect given matters only on the first call for that
    // name.
    if (SoundEffect* s = sound(node_name)) return s;
    return add<SoundEffect>(node_name, effect);
}

void Prop::play_drop_sound() { make_sound("DropSound", "drop")->play_effect(draw_pitch(0.8, 1.3)); }
void Prop::play_select_sound() { make_sound("SelectSound", "select")->play_effect(); }
void Prop::play_grab_sound() { make_sound("GrabSound", "grab")->play_effect(draw_pitch(1.0, 1.8)); }
// Structures flip at a lower pitch, 0.6 of the normal one.
void Prop::play_flip_sound() { make_sound("FlipSound", "flip")->play_effect(is_structure() ? 0.6 : 1.0); }

// --- save entry --------------------------------------------------------------------------------

eng::Value Prop::make_entry(const eng::Value& dict_to_append) const {
    eng::Value entry = eng::Value::object();
    entry["global_position"] = IslandSave::vec2(global_position());
    entry["saved_position"] = IslandSave::vec2(double(saved_position.x), double(saved_position.y));
    entry["resource"] = id;
    entry["flipped"] = is_flipped();
    // Zero is a real count and is written; only -1, meaning not on its way, leaves the key out.
    if (returning_quantity >= 0) entry["to_inventory"] = returning_quantity;
    // Loaded keys only fill gaps, so a stale value never replaces one written above.
    // dict_to_append comes last and overrides both.
    for (auto it = kept_keys_.begin(); it != kept_keys_.end(); ++it)
        if (!entry.contains(it.key())) entry[it.key()] = it.value();
    if (dict_to_append.is_object())
        for (auto it = dict_to_append.begin(); it != dict_to_append.end(); ++it) entry[it.key()] = it.value();
    return entry;
}

void Prop::save(IslandSave& savefile, const eng::Value& dict_to_append) {
    eng::Value entry = make_entry(dict_to_append);
    if (is_plant())
        savefile.save_plant(entry);
    else
        savefile.save_interactable(entry);
}

void Prop::load(const eng::Value& savedict) {
    // An entry that is not an object changes nothing. The record is not read from the entry here
    // either; it has to come through init_prop.
    if (!savedict.is_object()) return;
    // A missing or non-boolean value counts as not flipped.
    bool flipped = savedict.contains("flipped") && savedict["flipped"].is_boolean() && savedict["flipped"].get<bool>();
    eng::Vec2 s = scale();
    // Taking the absolute value first makes the result independent of the present side: an x scale
    // of -1 loaded as unflipped becomes 1, and loading the same entry twice does not mirror it
    // back.
    set_scale({flipped ? -std::abs(s.x) : std::abs(s.x), s.y});
    saved_orientation = flipped ? -1.0f : 1.0f;
    if (savedict.contains("global_position")) set_global_position(IslandSave::to_vec2(savedict["global_position"]));
    if (savedict.contains("saved_position")) saved_position = IslandSave::to_vec2(savedict["saved_position"]);
    // Emptied first, so keys from an earlier load do not leak into this entry.
    kept_keys_ = eng::Value::object();
    for (auto it = savedict.begin(); it != savedict.end(); ++it) {
        bool base = false;
        // Keys that make_entry writes itself must be listed in BASE_KEYS. If "to_inventory" were
        // kept instead, it would be written back even after returning_quantity had gone to -1.
        for (const char* k : BASE_KEYS) base = base || it.key() == k;
        if (!base) kept_keys_[it.key()] = it.value();
    }
}
