#pragma once
// The drawing of a building site that stands in for a structure while it is built: a dirt
// patch, a foundation, wooden scaffolding round half-built walls under a bare roof frame, a
// ladder, and planks, bricks and a cone in front. Drawn in the building's own size, so every
// structure's site fits its footprint.

#include "engine/scene/canvas_item.h"

class ConstructionSite : public eng::Node2D {
public:
    ConstructionSite() : eng::Node2D("ConstructionSprite") {}
    // The building's picture size (world units; the feet at the origin).
    eng::Vec2 size{270, 250};
    void _draw(eng::Painter& p) override;
};
