#pragma once
// A building on the island: an interactable whose seats count only once it is built. Each time
// the player confirms a spot for it, a construction starts: the building gives way to a site
// with smoke, the builder bun comes and works, a countdown hangs over it, and after three
// seconds of the injected clock the building stands again and the island counts its seats.
// The construction state lives in the island save, so a construction cut short by quitting is
// resumed, or finished at once, at the next start.

#include <cstdint>
#include <limits>
#include <memory>

#include "engine/core/task.h"
#include "game/interactables/interactable.h"

class AmbiencePlayer;
class ConstructionSite;
class ConstructionSmoke;
class NPC_Maron;
class ShopKeeper;
class TimerBubble;

class Structure : public Interactable {
public:
    // Its picture and seats, the building site and its smoke (with their pops) and the
    // builder beside it.
    std::optional<eng::Rect2> drawn_reach() const override;
    static constexpr double INF = std::numeric_limits<double>::infinity();
    // Seconds a construction lasts.
    static constexpr int CONSTRUCTION_TIME = 3;
    // Alpha of the building while an item or a plant stands behind it in arrange mode.
    static constexpr float ARRANGE_ALPHA = 0.7f;

    explicit Structure(std::string name = "Structure");
    ~Structure() override;

    // The structure kind for a catalogue record: a building with its own ambience, the shop
    // building, or a plain structure. Not initialised (init_prop is the caller's).
    static Structure* make(const Item_Resource& record);

    void init_prop(std::shared_ptr<Item_Resource> res) override;

    // --- scene parts ----------------------------------------------------------------------------
    ConstructionSite* construction_sprite = nullptr;        // "ConstructionSprite"
    ConstructionSmoke* construction_smoke_sprite = nullptr;  // "ConstructionSmokeSprite"
    eng::Node2D* construction_timer_position = nullptr;      // "ConstructionTimerPosition"
    eng::Node2D* builder_bun = nullptr;                      // "BuilderBunPosition"
    NPC_Maron* builder_bun_sprite = nullptr;
    ShopKeeper* shop_keeper = nullptr;                        // "ShopKeeper"
    AmbiencePlayer* construction_sound = nullptr;             // "ConstructionSound"

    // --- state ----------------------------------------------------------------------------------
    // Whole unix seconds at which the current construction started; infinite until confirmed.
    double creation_time = INF;
    bool under_construction = false;
    // Kept in the save entry as it was read; cleared when a construction starts.
    bool force_finish = false;
    bool move_in_progress = false;
    eng::Handle<TimerBubble> timer_bubble;
    // The structure has seen the island's saved state.
    bool is_ready = false;
    bool end_construction_in_progress = false;

    eng::Signal<Structure*> structure_add_occupancy_spots;
    eng::Signal<Structure*, bool> restore_structure_saved_position;

    // --- construction -------------------------------------------------------------------------
    virtual int get_construction_time() const { return CONSTRUCTION_TIME; }
    // creation_time + the construction time; a creation time more than one construction ahead
    // of now (the clock was set back) is first pulled back to now.
    std::int64_t get_construction_finish_time();
    bool is_under_construction_time();
    // Confirmed, not moving, not under construction.
    bool is_structure_ready() const { return creation_time != INF && !move_in_progress && !under_construction; }
    bool is_structure_being_moved() const override { return move_in_progress; }
    bool is_under_construction() const override { return under_construction; }

    virtual eng::Task start_construction();
    virtual void continue_construction();
    virtual eng::Task end_construction();
    // Ends a placement or move, whatever its outcome.
    eng::Task finish_construction_operation();
    // The puff the island plays whenever it adds the structure.
    eng::Task animate_smoke();
    // A start sequence (the builder's appearance, then the sound and the countdown) is running.
    bool is_start_sequence_running() const { return start_sequences_ > 0; }
    eng::Signal<> start_sequence_done;

    // --- floating menus ---------------------------------------------------------------------------
    eng::Task _on_ConstructionMoveMenu_Confirm_pressed();
    void _on_ConstructionMoveMenu_Cancel_pressed();
    void _on_ConstructionMoveMenu_Flip_pressed();
    void _on_ConstructionTapMenu_Flip_pressed();
    eng::Task _on_ConstructionTapMenu_Remove_pressed();

    // --- look ---------------------------------------------------------------------------------------
    bool can_mouseover() const override;
    void _on_mode_change() override;
    // The building's sprites (the sprite, FrontSprite, BackSprite) at this alpha, opaque white else.
    void set_building_alpha(float alpha);
    float building_alpha() const;

    void on_drag_start() override;
    void save(IslandSave& savefile, const eng::Value& dict_to_append) override;
    void load(const eng::Value& savedict) override;

protected:
    void _ready() override;
    void _process(double dt) override;

    std::int64_t now() const;
    // Saves the island and the save time stamp now, in that order.
    void save_island_now() const;
    // The visiting builder bun, when it is on the island.
    void tell_maron(bool at_work) const;

private:
    eng::Task set_up_when_loaded();
    void open_countdown();
    void close_countdown(bool animate);
    void update_arrange_tint();
    void layout_parts();

    int start_sequences_ = 0;
    bool setup_started_ = false;
    // Counts constructions, so a start sequence can tell that its construction is over.
    int construction_serial_ = 0;
};
