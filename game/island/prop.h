#pragma once
// Base of every object that lies on the island (items, structures, oceans, plants,
// collectables, hats): ties it to its catalogue record, gives it a footprint on the placement
// grid, and carries what the player does with it: hover and selection outline, the tap that
// opens its floating menu, the long press that starts a drag, flipping, removal to the
// inventory, its appear and disappear animations and its entry in the island save. The island
// does the placing itself, answering this class's signals.

#include <limits>
#include <memory>
#include <optional>

#include "engine/core/task.h"
#include <nlohmann/json.hpp>

#include "engine/io/record.h"
#include "engine/scene/cell_grid.h"
#include "engine/scene/timer.h"
#include "engine/scene/tween.h"
#include "game/island/area2d_input.h"
#include "game/island/grid_placeable.h"
#include "game/island/prop_look.h"

class Item_Resource;
class IslandSave;
class SoundEffect;
class PropSprite;
class PopSprite;

class Prop : public Area2DInput, public GridPlaceable {
public:
    static constexpr float INF = std::numeric_limits<float>::infinity();
    static constexpr double DRAG_TIME = 0.45;       // a long press
    static constexpr double FLIP_SAVE_TIME = 1.0;   // a burst of flips is saved once
    static constexpr float LONG_PRESS_SLOP = 5;     // pixels of one motion that cancel a long press
    static constexpr eng::Vec2 FOOTPRINT_OFFSET{8, 0};

    explicit Prop(std::string name = "Prop");
    ~Prop() override;

    // --- the record and the object's look ------------------------------------------------
    std::shared_ptr<Item_Resource> resource;
    int id = 0;
    std::string prop_name;
    // Sets `resource`, `id` and `prop_name`; builds the picture, touch area and footprint.
    virtual void init_prop(std::shared_ptr<Item_Resource> res);
    const PropLook& look() const { return look_; }

    eng::Vec2 saved_position{INF, INF};
    float saved_orientation = INF;
    bool is_being_dragged = false;
    bool is_being_flipped = false;
    bool active = true;
    eng::Handle<eng::Node> prop_menu;
    bool connected_to_island = false;
    bool can_open_menu = false;
    // While the object is on its way to the inventory: the inventory's count of its record
    // before (written into its island entry, so a start after a cut counts it once); -1 else.
    int returning_quantity = -1;

    PropSprite* sprite = nullptr;
    PopSprite* popsprite = nullptr;
    eng::Tween* tween = nullptr;
    eng::FootprintGrid* tile_grid = nullptr;
    eng::Timer* drag_timer = nullptr;
    eng::Timer* flip_save_timer = nullptr;

    // --- signals ----------------------------------------------------------------------------
    eng::Signal<Prop*, eng::Vec2> drag_item_start;
    eng::Signal<> drag_item_release;
    eng::Signal<Prop*, bool> remove_item_from_island;
    eng::Signal<Prop*> flip_prop;
    eng::Signal<Prop*> open_prop_menu_signal;  // "open_prop_menu"
    eng::Signal<> run_game_over;

    // --- queries ----------------------------------------------------------------------------
    bool is_flipped() const { return scale().x < 0; }
    bool is_busy() const { return tween && tween->is_active(); }
    bool is_plant() const;
    bool is_item() const;
    bool is_structure() const;
    bool is_headwear() const;
    bool is_ocean_item() const;
    bool is_interactable() const;
    virtual bool is_collectable() const { return false; }
    // A structure whose own move is in progress (the one structure that reacts during a move).
    virtual bool is_structure_being_moved() const { return false; }
    virtual bool is_under_construction() const { return false; }
    virtual bool is_occupied() const { return false; }
    void disable_collisions();
    void enable_collisions();
    virtual eng::Vec2 get_sprite_size() const { return look_.size; }
    // The sprite's centre relative to the feet (the camera glides there).
    eng::Vec2 get_sprite_offset() const { return {0, -look_.size.y * 0.5f}; }
    bool has_tilemap() const { return tile_grid && !tile_grid->used_cells().empty(); }
    // World positions of the used footprint cells' origins through the object's transform.
    std::vector<eng::Vec2> get_tile_global_positions() const override;
    bool grid_is_ocean_item() const override { return is_ocean_item(); }
    bool grid_is_collectable() const override { return is_collectable(); }
    bool grid_is_ocean_interactable() const override { return is_ocean_interactable(); }
    // May only float in an ocean.
    virtual bool is_ocean_interactable() const { return false; }
    bool has_hiding_spots() const;
    std::vector<eng::Node*> get_hiding_spots() const;

    // Where this object and everything below it draw, in its own units: kept as its draw
    // bounds, so frames skip it whole while that is off the window. None: always walked.
    virtual std::optional<eng::Rect2> drawn_reach() const;
    // Sets (or clears) the draw bounds from drawn_reach(): on entering the tree, and again
    // whenever what is drawn below changes.
    void update_draw_bounds();
    // A picture `side` units high standing on the origin, with the room its bounces (up to 1.3
    // times), its outline and art reaching past its box take.
    static eng::Rect2 picture_reach(float side);
    // The box that holds `local` under `t`.
    static eng::Rect2 box_under(const eng::Transform2D& t, const eng::Rect2& local);

    // --- hooks --------------------------------------------------------------------------------
    virtual void show_occluded_hiding_spot();
    virtual void unshow_occluded_hiding_spot();
    virtual void enable_hide_game_collision() {}
    virtual void disable_hide_game_collision() {}
    virtual eng::Task animate_appear();
    virtual eng::Task animate_disappear();
    virtual void despawn_buns(bool /*animate*/ = true) {}
    virtual void _on_mode_change();
    bool can_mouseover() const override;
    void _on_mouse_exited_work() override;
    void _on_mouse_entered_work() override;
    virtual bool is_prop_selected() const;
    virtual void select_prop();
    virtual void deselect_prop();
    void open_prop_menu();
    void _on_DragTimer_timeout();
    void _on_input_event(eng::InputEvent& event, int shape_idx) override;
    virtual void _on_prop_flipped() {}
    // The long press has made this object the dragged one (interactables stop being counted).
    virtual void on_drag_start() {}
    void _on_PropFlip_pressed();
    void _on_FlipSaveTimer_timeout();
    virtual eng::Task _on_PropRemove_pressed();

    // --- sounds ("DropSound", "SelectSound", "GrabSound", "FlipSound"; made on first use) ------
    void play_drop_sound();
    void play_select_sound();
    void play_grab_sound();
    void play_flip_sound();
    // The player of that name, or none before its first sound.
    SoundEffect* sound(const std::string& node_name) const;

    // --- the island-save entry ----------------------------------------------------------------
    // Writes the entry ("global_position", "saved_position", "resource", "flipped", the keys the
    // entry was loaded with that this object does not write itself, then `dict_to_append`) into
    // the plant or the placed-object list.
    virtual void save(IslandSave& savefile, const eng::Value& dict_to_append);
    virtual void load(const eng::Value& savedict);
    // The entry as save() would write it (without appending it anywhere).
    eng::Value make_entry(const eng::Value& dict_to_append) const;

protected:
    void _ready() override;
    void _enter_tree() override;
    void _input(eng::InputEvent& event) override;
    eng::Task drag_release();

    SoundEffect* make_sound(const std::string& node_name, const std::string& effect);
    PropLook look_;
    // Keys of the loaded entry that no class here writes (kept so nothing is lost on save).
    eng::Value kept_keys_;
    bool ready_once_ = false;
};
