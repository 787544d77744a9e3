/*
 * Turns points into cells, and used cells into points.
 */
#include "engine/scene/cell_grid.h"

#include <cmath>

#include "engine/core/log.h"

namespace eng {

void CellGrid::set_cell_size(Vec2 size) {
    if (size.x <= 0 || size.y <= 0) {
        log_error("CellGrid: a cell must have a positive size");
        return;
    }
    cell_size_ = size;
}

Cell CellGrid::world_to_cell(Vec2 p) const {
    // Rounding down keeps cells left of zero apart: with 64 wide cells x = -1 gives cell -1, where
    // a plain cast would give 0.
    return {int(std::floor(p.x / cell_size_.x)), int(std::floor(p.y / cell_size_.y))};
}

std::vector<Vec2> FootprintGrid::used_cell_global_positions() const {
    std::vector<Vec2> out;
    out.reserve(used_.size());
    Transform2D xf = get_global_transform();
    for (Cell c : used_) out.push_back(xf.xform(grid_.cell_origin(c)));
    return out;
}

}  // namespace eng
