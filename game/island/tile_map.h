#pragma once
// The island's placement grid. Every object standing on the island claims the cells under its
// footprint; the grid answers whether an object may stand at a position (bounds, oceans,
// claimed and painted cells), snaps an object to a cell (trying 20 nearby cells in a fixed
// order), places objects at random in a rectangle, and releases an object's cells. Owners are
// held weakly: a cell whose owner is gone counts as free and may be claimed again. Every
// refusal is a plain result; callers decide what to show.

#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/physics/area2d.h"
#include "engine/scene/canvas_item.h"
#include "engine/scene/cell_grid.h"

class GridPlaceable;

class Tile_Map : public eng::Node2D {
public:
    static constexpr int RANDOM_ATTEMPTS = 100;

    explicit Tile_Map(eng::Vec2 cell_size = {48, 48});

    const eng::CellGrid& grid() const { return grid_; }
    void set_cell_size(eng::Vec2 size) { grid_.set_cell_size(size); }
    eng::Cell world_to_map(eng::Vec2 p) const { return grid_.world_to_cell(p); }
    eng::Vec2 map_to_world(eng::Cell c) const { return grid_.cell_origin(c); }
    // The painted cells of the island scene (blocked: claimed for the island node at start).
    void set_painted_cells(std::vector<eng::Cell> cells) { painted_ = std::move(cells); }
    const std::vector<eng::Cell>& painted_cells() const { return painted_; }
    // Claims the painted cells for `island` (the start of the grid does this once the island's
    // saved state is loaded).
    void claim_painted_cells(eng::Node* island);

    // --- claims ---------------------------------------------------------------------------------
    // Claims the cell unless a living owner holds it; a dead owner's entry is replaced.
    void occupy_tile(eng::Node* node, eng::Cell cell);
    void unoccupy_tile(eng::Node* node, eng::Cell cell);
    bool tile_is_occupied(eng::Cell cell) const;
    // The living owner of the cell, or none.
    eng::Node* tile_owner(eng::Cell cell) const;
    std::size_t claimed_count() const { return occupied_tiles_.size(); }

    // --- tests (none moves the node) --------------------------------------------------------
    eng::Area2D* is_node_on_ocean(eng::Node2D* node, eng::Vec2 world_position) const;
    bool allowed_to_move(eng::Node2D* node, eng::Vec2 target) const;
    bool allowed_to_move_lenient(eng::Node2D* node, eng::Vec2 target) const;
    eng::Node* allowed_to_move_tile_owner(eng::Node2D* node, eng::Vec2 target) const;
    // The footprint cells of the node as if it stood at `position`, in footprint order.
    std::vector<eng::Cell> footprint_cells_at(eng::Node2D* node, eng::Vec2 position) const;

    // --- placing ------------------------------------------------------------------------------
    void occupy_tiles(eng::Node2D* node);
    void unoccupy_tiles(eng::Node2D* node);
    void remove_from_tilemap(eng::Node2D* node) { unoccupy_tiles(node); }
    static std::vector<eng::Cell> try_tile_list(eng::Cell cell);
    bool drag_and_snap(eng::Node2D* node, eng::Vec2 pos, bool force = false);
    bool drag_and_snap_random(eng::Node2D* node, eng::Vec2 origin, float max_x, float max_y, float margin);

    // Test seam: the number of drag_and_snap calls drag_and_snap_random made last time.
    int last_random_attempts = 0;

protected:
    void _ready() override;

private:
    eng::Task start();
    bool outside_bounds(eng::Vec2 target) const;
    // The first footprint cell at `target` that a living owner holds, or none.
    std::optional<eng::Cell> first_blocked_cell(eng::Node2D* node, eng::Vec2 target) const;
    static const GridPlaceable* placeable(const eng::Node2D* node);

    eng::CellGrid grid_;
    std::vector<eng::Cell> painted_;
    std::unordered_map<eng::Cell, eng::Handle<eng::Node>, eng::CellHash> occupied_tiles_;
};
