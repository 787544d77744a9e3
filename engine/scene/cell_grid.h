#pragma once
// Cell maths of a grid laid over the world: which cell holds a point, and where a cell starts.
// `FootprintGrid` is a small grid node placed under an object: its used cells, carried by the
// object's position, scale and mirroring, are the world points of the object's footprint.

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/scene/canvas_item.h"

namespace eng {

struct Cell {
    int x = 0, y = 0;
    constexpr bool operator==(const Cell&) const = default;
    constexpr bool operator<(const Cell& o) const { return y != o.y ? y < o.y : x < o.x; }
    constexpr Cell operator+(Cell o) const { return {x + o.x, y + o.y}; }
};

struct CellHash {
    std::size_t operator()(const Cell& c) const {
        return std::hash<long long>()((static_cast<long long>(c.x) << 32) ^ static_cast<unsigned>(c.y));
    }
};

class CellGrid {
public:
    explicit CellGrid(Vec2 cell_size = {64, 64}) : cell_size_(cell_size) {}
    Vec2 cell_size() const { return cell_size_; }
    void set_cell_size(Vec2 size);
    // The cell that holds the point (cells include their top and left edges).
    Cell world_to_cell(Vec2 point) const;
    // The top-left corner of the cell.
    Vec2 cell_origin(Cell cell) const { return {float(cell.x) * cell_size_.x, float(cell.y) * cell_size_.y}; }
    Vec2 cell_center(Cell cell) const { return cell_origin(cell) + cell_size_ * 0.5f; }

private:
    Vec2 cell_size_;
};

class FootprintGrid : public Node2D {
public:
    explicit FootprintGrid(std::string name = "FootprintGrid", Vec2 cell_size = {64, 64})
        : Node2D(std::move(name)), grid_(cell_size) {}

    const CellGrid& grid() const { return grid_; }
    void set_cell_size(Vec2 size) { grid_.set_cell_size(size); }
    void set_used_cells(std::vector<Cell> cells) { used_ = std::move(cells); }
    void add_used_cell(Cell c) { used_.push_back(c); }
    const std::vector<Cell>& used_cells() const { return used_; }
    // The origin of each used cell through this node's global transform (layer space), in
    // used-cell order.
    std::vector<Vec2> used_cell_global_positions() const;

private:
    CellGrid grid_;
    std::vector<Cell> used_;
};

}  // namespace eng
