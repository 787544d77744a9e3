#pragma once
// The puff of dust that rolls out round a structure when it is dropped, when its building
// site goes up and when the finished building pops back: soft clouds along the building's
// base that swell and drift outward frame by frame while the animation plays. Its scale and
// alpha are the structure's tween's to animate.

#include "engine/scene/canvas_item.h"

class ConstructionSmoke : public eng::Node2D {
public:
    static constexpr int FRAME_COUNT = 8;
    static constexpr double FRAME_SECONDS = 1.0 / 12.0;

    ConstructionSmoke();
    // The building's picture size (world units; the feet at the origin).
    eng::Vec2 size{270, 250};

    void play();
    // Stops on the first frame.
    void stop();
    bool is_playing() const { return playing_; }
    int frame() const { return frame_; }

    void _draw(eng::Painter& p) override;

protected:
    void _process(double dt) override;

private:
    bool playing_ = false;
    int frame_ = 0;
    double time_ = 0;
};
