#pragma once
// The lock of a beach strip: a padlock sign on the sand that wobbles now and then. Tapped, it
// offers the beach for 10 gold carrots, and once the beach is bought (from the water's edge)
// the ocean for 35. While the beach is locked its cells keep objects off the sand and a rope
// fence shows the sand is not open yet. What is bought is read from the achievements
// "bun_beach" and "ocean_explorer" at every start.

#include <vector>

#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/scene/canvas_item.h"
#include "engine/scene/tween.h"
#include "game/island/area2d_input.h"
#include "game/island/grid_placeable.h"

class LockedBeachArea;

// The padlock sign the player taps.
class BeachLockSign : public Area2DInput {
public:
    explicit BeachLockSign(LockedBeachArea& lock);
    void _draw(eng::Painter& p) override;
    bool can_mouseover() const override;
    // Brightness added by the wobble.
    float glow = 0;
    // Drawn for the ocean (a wave on the sign) once the beach is bought.
    bool offers_ocean = false;

private:
    LockedBeachArea& lock_;
};

class LockedBeachArea : public eng::Node2D, public GridPlaceable {
public:
    static constexpr int BEACH_UNLOCK_AMT = 10;
    static constexpr int OCEAN_UNLOCK_AMT = 35;
    static constexpr double WOBBLE_SECONDS = 1.0;
    // Rest between two wobbles.
    static constexpr double WOBBLE_PAUSE = 2.5;
    // Where the lock goes once the beach is bought: from the sand to the water's edge.
    static constexpr eng::Vec2 WATER_EDGE{-228, 120};

    // `sand` is the outline of the sand the fence runs round, in the lock's frame.
    explicit LockedBeachArea(std::vector<eng::Vec2> sand);

    BeachLockSign* sign() const { return sign_; }
    // The fenced sand; gone with the beach cells.
    eng::Node2D* disabled_area() const { return disabled_area_.get(); }
    bool beach_released() const { return beach_released_; }
    bool ocean_released() const { return ocean_released_; }
    bool wobbling() const { return wobbling_; }
    // Its cells are claimed, or it has none left to claim (bought, or gone).
    bool settled() const { return claimed_ || beach_released_ || ocean_released_; }
    float resting_height() const { return resting_height_; }

    void set_footprint(const std::vector<eng::Vec2>& world_cells);
    std::vector<eng::Vec2> get_tile_global_positions() const override;

    // Frees its cells, then (at the end of the frame) its footprint and the fenced area.
    void release_beach_area();
    // The lock goes (at the end of the frame).
    void release_ocean_area();

    // The purchases, as the confirmations' yes calls them.
    void unlock_beach();
    void unlock_ocean();
    // The sign was tapped.
    eng::Task _on_sign_tapped();
    void _on_achievement_unlocked(std::string id);

    eng::Signal<> unlock_beach_areas;
    eng::Signal<> unlock_ocean_areas;

protected:
    void _ready() override;

private:
    eng::Task start();
    eng::Task wobble_forever();
    eng::Task ocean_achieved();
    bool both_bought() const;
    void connect_to_island();

    std::vector<eng::Vec2> sand_;
    std::vector<eng::Vec2> footprint_;  // local cell centres
    BeachLockSign* sign_ = nullptr;
    eng::Handle<eng::Node2D> disabled_area_;
    eng::Tween* tween_ = nullptr;
    bool beach_released_ = false;
    bool ocean_released_ = false;
    bool started_ = false;
    bool wobbling_ = false;
    bool connected_ = false;
    bool claimed_ = false;
    float resting_height_ = 0;
};
