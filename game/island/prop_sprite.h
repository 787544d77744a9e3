#pragma once
// The pictures of a placed object: its catalogue art standing on its feet (with the white
// outline while selected) and the puff shown while it disappears.

#include "engine/scene/canvas_item.h"

class Prop;

class PropSprite : public eng::Node2D {
public:
    explicit PropSprite(Prop* owner) : eng::Node2D("Sprite"), owner_(owner) {}
    void _draw(eng::Painter& p) override;

private:
    Prop* owner_;
};

class PopSprite : public eng::Node2D {
public:
    PopSprite() : eng::Node2D("PopSprite") { set_scale({0, 0}); }
    float radius = 60;
    void _draw(eng::Painter& p) override;
};
