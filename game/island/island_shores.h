#pragma once
// The island's edges: its bounds and their markers, the upper extension (the island mirrored
// upwards, joined by a neck of land, which doubles its height), the beach strips at its sides
// with their locks, and the ocean pieces placed beside the beaches once the ocean is bought,
// with the wider bounds and camera limits that come with them. Drawn under the island's
// objects: the beaches lie on the ground.

#include <functional>
#include <vector>

#include "engine/core/task.h"
#include "engine/scene/canvas_item.h"
#include "engine/scene/cell_grid.h"

class Island;
class BeachArea;
class Ocean;

class IslandShores : public eng::Node2D {
public:
    // Bounds with the oceans.
    static constexpr float OCEAN_LEFT_BOUNDARY = -1649, OCEAN_RIGHT_BOUNDARY = 1615;
    static constexpr float OCEAN_TOP_BOUNDARY = -2990, OCEAN_BOTTOM_BOUNDARY = 1040;
    static constexpr float EXTENSION_TOP_BOUNDARY = -2900;
    // The extension is the island mirrored about this line (a cell border).
    static constexpr float MIRROR_Y = -1008;
    // How far the upper beach strips stand above the lower ones.
    static constexpr float UPPER_LEFT_SHIFT = 1873, UPPER_RIGHT_SHIFT = 1876;
    static constexpr eng::Vec2 LOWER_LEFT_OCEAN{-1540, 652}, LOWER_RIGHT_OCEAN{1522, 652};
    static constexpr eng::Vec2 UPPER_LEFT_OCEAN{-1544, -2528}, UPPER_RIGHT_OCEAN{1520, -2528};
    static constexpr int MAX_SHELLS = 5;
    // The drawn background before any update (the scene's size).
    static constexpr float BACKGROUND_WIDTH = 3000, BACKGROUND_HEIGHT = 2000;

    explicit IslandShores(Island& island);

    // --- bounds --------------------------------------------------------------------------------
    // Sets the island's four bounds and moves their markers under "WorldBounds".
    void set_bounds(float left, float right, float top, float bottom);
    eng::Node2D* bound_marker(const char* name) const;
    float get_world_left_canvas_bound() const;
    float get_world_right_canvas_bound() const;
    float get_world_upper_canvas_bound() const;
    float get_world_lower_canvas_bound() const;
    // The drawn background's minimum size (widened by the ocean, heightened by the extension).
    eng::Vec2 background_size{BACKGROUND_WIDTH, BACKGROUND_HEIGHT};
    bool extension_applied() const { return extension_applied_; }
    int max_carrots = 15;

    // --- the two updates ---------------------------------------------------------------------
    void _unlock_ocean_update_island_boundaries();
    void _unlock_island_expansion_update_island_boundaries();
    // The island's start: the updates, the oceans or the upper beaches as the save says.
    eng::Task at_start();

    // --- oceans ------------------------------------------------------------------------------------
    void spawn_lower_oceans();
    void spawn_upper_oceans();
    void spawn_oceans();
    void _on_unlock_ocean_areas();
    bool does_island_have_lower_oceans() const;
    bool does_island_have_upper_oceans() const;
    bool does_island_have_oceans() const;
    std::vector<Ocean*> oceans() const;

    // --- beaches ------------------------------------------------------------------------------------
    void _on_unlock_beach_areas();
    bool does_island_have_upper_beaches() const;
    void spawn_upper_beaches();
    void remove_upper_beach_waves();
    void spawn_upper_shells();
    std::vector<BeachArea*> beach_areas() const;
    // One of the pair beside the extension (above the line the island is mirrored about; the
    // lower strips stand a little above y = 0 themselves).
    static bool is_upper_strip(const BeachArea& strip);
    // Every strip's lock has claimed its sand (or has none to claim any more).
    bool locks_settled() const;
    BeachArea* left_waves() const { return left_waves_; }
    BeachArea* right_waves() const { return right_waves_; }
    // Puts `count` shells around a strip's lock (the collectables' work sets it).
    std::function<void(BeachArea* strip, int count)> place_shells;
    // "BeachUnlocked" is sent to the analytics (counted for tests).
    int beach_unlocked_events = 0;

    // --- geometry ------------------------------------------------------------------------------------
    // The extension's coast (the island's mirrored) and the land joining the two.
    const std::vector<eng::Vec2>& upper_coast() const { return upper_coast_; }
    const std::vector<eng::Vec2>& neck() const { return neck_; }
    // The grid cells whose centres lie inside a world outline.
    std::vector<eng::Cell> cells_inside(const std::vector<eng::Vec2>& outline, float inset = 0) const;

protected:
    void _ready() override;

private:
    void build_land();
    void build_beaches();
    void place_strip_cells(BeachArea* strip);
    // A strip's sand and surf in world units, for the left or the right side.
    BeachArea* make_strip(bool right);
    Ocean* make_ocean() const;
    bool ocean_explorer() const;

    Island& island_;
    eng::Node2D* world_bounds_ = nullptr;
    BeachArea* left_waves_ = nullptr;
    BeachArea* right_waves_ = nullptr;
    std::vector<eng::Vec2> upper_coast_, neck_;
    bool extension_applied_ = false;
};
