#pragma once
// What the placement grid asks of anything that stands on it (placed objects, beach strips,
// shopkeepers): the world points of its footprint cells, following its position, scale and
// mirroring, and which of the grid's ocean rules apply to it.

#include <vector>

#include "engine/core/math.h"

class GridPlaceable {
public:
    virtual ~GridPlaceable() = default;
    virtual std::vector<eng::Vec2> get_tile_global_positions() const = 0;
    virtual bool grid_is_ocean_item() const { return false; }
    virtual bool grid_is_collectable() const { return false; }
    virtual bool grid_is_npc_area() const { return false; }
    // May only stand in an ocean.
    virtual bool grid_is_ocean_interactable() const { return false; }
};

// An ocean area (on the ocean collision layer) with item slots.
class OceanArea {
public:
    virtual ~OceanArea() = default;
    virtual bool is_ocean_full() const = 0;
};
