#pragma once
// Base of the screen elements that hang over something in the world (bubbles over buns and
// shopkeepers, the construction countdown, the tutorial hand): every frame it eases toward
// a screen position worked out from its anchor, the same way at any frame rate, and keeps
// inside the island's bounds on screen with half its size as margin.

#include <optional>

#include "engine/core/object.h"
#include "engine/scene/canvas_item.h"
#include "engine/ui/control.h"

class FollowElement : public eng::Control {
public:
    // Each frame the distance left shrinks by the factor 10^(-EASE_RATE * dt).
    static constexpr double EASE_RATE = 14;

    explicit FollowElement(std::string name = "FollowElement");

    eng::Handle<eng::Node> follow_node;
    std::optional<eng::Vec2> follow_position;
    eng::Vec2 target_position;

    virtual void set_follow_node(eng::Node* node) { follow_node = eng::Handle<eng::Node>(node); }
    // The base leaves follow_position as it is.
    virtual void refresh_follow_position() {}
    // The size used for clamping and centring; the control's own size by default.
    virtual eng::Vec2 get_rect_size() const { return size(); }
    // `pos` kept within the island's bounds on screen, `size` / 2 inside each edge.
    eng::Vec2 clamp_position_to_world(eng::Vec2 pos, eng::Vec2 size) const;

    // The fraction of the way covered in a frame of `dt` seconds.
    static float ease_fraction(double dt);
    // A world object's position on screen (canvas units); a control's top-left corner.
    static eng::Vec2 canvas_position_of(const eng::Node* node);

protected:
    void _ready() override;
    void _process(double dt) override;
};
