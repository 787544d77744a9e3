#pragma once
// Tints a whole canvas: everything drawn in the canvas it belongs to (the root canvas, or the
// CanvasLayer it sits under) is multiplied by its colour while it is visible. Items drawn
// unshaded take no tint. With a light on, the tint is the light buffer's ambient level.

#include "engine/scene/canvas_item.h"

namespace eng {

class CanvasModulate : public Node2D {
public:
    explicit CanvasModulate(std::string name = {}, Color color = Color::white())
        : Node2D(std::move(name)), color_(color) {}

    Color color() const { return color_; }
    void set_color(Color c) { color_ = c; }

protected:
    void _enter_tree() override;
    void _exit_tree() override;

private:
    Color color_;
};

}  // namespace eng
