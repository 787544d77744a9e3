#pragma once
// A little puff of dots flung out at once and fading as they slow: for things that pop
// (a carrot collected, a thing put away). It frees itself when the last dot is gone.

#include "engine/scene/particles2d.h"

class PopBurst : public eng::Particles2D {
public:
    explicit PopBurst(eng::Color color = eng::Color::white(), int count = 10);
    // Adds a burst under `parent` at `position` (the parent's coordinates).
    static PopBurst* spawn(eng::Node* parent, eng::Vec2 position, eng::Color color = eng::Color::white(),
                           int count = 10);
};
