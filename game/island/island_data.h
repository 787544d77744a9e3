#pragma once
// The island scene's data (data/island/island.json): the grid's cell size and painted cells,
// the bounds objects stay inside, the camera's view limits, and the shapes the ground is drawn
// from (coastline, sand and shallows widths, the pond).

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/camera_view.h"
#include "engine/scene/cell_grid.h"

struct IslandBounds {
    float left = -1480, right = 1480, top = -990, bottom = 950;
};

struct IslandData {
    eng::Vec2 cell_size{48, 48};
    IslandBounds bounds;
    eng::ViewLimits view_limits{-1500, -1000, 1500, 1000};
    std::vector<eng::Vec2> coast;
    float sand_width = 64;
    float shallows_width = 150;
    eng::Vec2 pond_center{-700, -380};
    eng::Vec2 pond_radii{160, 90};
    std::vector<eng::Cell> painted_cells;
    std::vector<eng::Cell> free_cells;

    // Reads the file; each problem is appended as "island.json: ..." and a default is kept.
    static IslandData load(const std::string& data_dir, std::vector<std::string>* problems);
    static IslandData from_json_text(const std::string& text, std::vector<std::string>* problems);
    // The loaded island (read once).
    static const IslandData& shared(const std::string& data_dir);
};
