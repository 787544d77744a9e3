#pragma once
// The touchable area of the island's characters that are not visiting buns (the shop's
// shopkeeper, the tutorial shopkeeper, the hat seller): a tap plays a press sound and emits
// the signal the character names in `action_signal`, which opens its menu. Each character is
// drawn like a bun in its own look, glows while the pointer is over it, and may claim cells
// of the placement grid.

#include <map>
#include <string>

#include "engine/scene/cell_grid.h"
#include "game/island/area2d_input.h"
#include "game/island/grid_placeable.h"

class BunSprite;
class SFX;

class NPCArea : public Area2DInput, public GridPlaceable {
public:
    // `look` names the character's entry in data/buns/npcs.json.
    NPCArea(std::string name, std::string look);

    // The name of one of the character's signals, or "" (a tap then does nothing).
    std::string action_signal;
    SFX* press_sound = nullptr;
    BunSprite* sprite = nullptr;
    // The cells it covers on the placement grid (none for a character inside a building).
    eng::FootprintGrid* footprint = nullptr;

    // Hover outline on pointer devices.
    bool can_mouseover() const override;
    // World positions of the used footprint cells, in the footprint's order.
    std::vector<eng::Vec2> get_tile_global_positions() const override;
    bool grid_is_npc_area() const override { return true; }
    // The character's size in world units (its picture's side).
    float picture_size() const;
    // Taps that emitted the action signal.
    int action_count() const { return action_count_; }

    void _draw(eng::Painter& p) override;

protected:
    void _ready() override;
    // Makes a signal of the character's reachable by name.
    void register_signal(const std::string& name, eng::Signal<>& signal) { signals_[name] = &signal; }
    void set_footprint(std::vector<eng::Cell> cells);

private:
    void on_tap();
    std::map<std::string, eng::Signal<>*> signals_;
    int action_count_ = 0;
};
