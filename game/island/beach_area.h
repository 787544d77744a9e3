#pragma once
// A sandy beach strip at one side of the island (the lower pair, and a pair mirrored upwards
// beside the extension): its sand, its shore waves, the sea and gull sounds that fade as the
// waves come on and off screen, its own cells on the grid (the surf, kept clear for good) and
// its lock, which keeps objects off the sand until the beach is bought.

#include <string>
#include <vector>

#include "engine/core/task.h"
#include "engine/scene/canvas_item.h"
#include "game/island/grid_placeable.h"

class AmbiencePlayer;
class LockedBeachArea;
class IslandShores;

// The foam lines rolling in at the outer edge of a strip.
class ShoreWaves : public eng::Node2D {
public:
    explicit ShoreWaves(std::vector<eng::Vec2> edge);
    void _draw(eng::Painter& p) override;
    // The waves' box in the strip's frame (what the visibility watchers look at).
    eng::Rect2 box() const { return box_; }

protected:
    void _process(double dt) override;

private:
    std::vector<eng::Vec2> edge_;
    eng::Rect2 box_;
    double time_ = 0;
};

class BeachArea : public eng::Node2D, public GridPlaceable {
public:
    // Sound levels of the strip's sea as its waves come on screen and leave it.
    static constexpr double WAVES_SHOWN_DB = -5, WAVES_GONE_DB = -60;
    static constexpr double FADE_IN_SECONDS = 1, FADE_OUT_SECONDS = 2;

    // `sand` is the strip's sand outline, `surf` the outer edge of its waves and `lock_point`
    // where its lock stands, all in the strip's own frame.
    BeachArea(std::string name, std::vector<eng::Vec2> sand, std::vector<eng::Vec2> surf, eng::Vec2 lock_point);
    // A copy of this strip (for the upper pair), with a lock of its own.
    BeachArea* duplicate(std::string name) const;
    // The grid cells (world centres, where the strip stands now) of the surf and of the sand
    // its lock keeps free until the beach is bought.
    void set_footprints(const std::vector<eng::Vec2>& surf_cells, const std::vector<eng::Vec2>& sand_cells);

    LockedBeachArea* lock() const { return lock_; }
    ShoreWaves* waves() const { return waves_; }
    AmbiencePlayer* ocean_sound = nullptr;
    AmbiencePlayer* gull_sound = nullptr;
    bool waves_visible = false;

    void release_beach_area();
    // The ocean replaces the waves: they go, if still there.
    void free_waves();
    bool has_waves() const { return waves_ != nullptr; }
    const std::vector<eng::Vec2>& sand_outline() const { return sand_; }

    // The cells of the surf, following the strip's position and mirroring.
    std::vector<eng::Vec2> get_tile_global_positions() const override;
    // Called by the watchers (and tests): the waves came on screen, or left it.
    void _on_waves_screen_entered();
    void _on_waves_screen_exited();

    void _draw(eng::Painter& p) override;

protected:
    void _ready() override;
    void _process(double dt) override;

private:
    eng::Task start();
    // Whether part of the waves (or the sand) shows on screen now.
    bool part_on_screen(const eng::Rect2& local_box) const;

    std::vector<eng::Vec2> sand_;
    std::vector<eng::Vec2> surf_;
    eng::Vec2 lock_point_;
    std::vector<eng::Vec2> footprint_;  // local cell centres
    eng::Rect2 sand_box_;
    // The sand's bands and ripples in the strip's frame: the outline never changes, so they
    // are worked out at the first draw.
    struct Band {
        std::vector<eng::Vec2> points;
        std::vector<eng::Color> colors;
    };
    std::vector<Band> bands_;
    std::vector<eng::Vec2> ripples_;
    ShoreWaves* waves_ = nullptr;
    LockedBeachArea* lock_ = nullptr;
    bool started_ = false;
    bool watcher_waves_ = false, watcher_sand_ = false;
};
