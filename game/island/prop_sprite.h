#pragma once
// The pictures of a placed object: its catalogue art standing on its feet (with the white
// outline while selected) and the puff shown while it disappears.

#include <functional>

#include "engine/scene/canvas_item.h"

class Prop;
struct OutlineMaterial;

// Draws a picture into `box` with the white rim of the outline material when it is on:
// `draw(box, modulate)` paints the picture, brightened copies of it around the box make the rim.
void draw_outlined(const OutlineMaterial& m, const eng::Rect2& box,
                   const std::function<void(const eng::Rect2&, eng::Color)>& draw);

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
