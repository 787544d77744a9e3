#pragma once
// The tutorial's pointing hand: it follows a button, a menu element or a marker in the world
// and plays a tap, a drag or a grab-and-drag over it. The UI root opens and closes hands.

#include "game/ui/world/follow_element.h"

class TutorialUI : public FollowElement {
public:
    enum TutorialAction : int { NONE = 0, TAP = 1, DRAG = 2, DRAG_GRAB = 3 };

    TutorialUI();

    TutorialAction action = NONE;
    // Where on a followed control the hand points, as fractions of its size.
    eng::Vec2 offset{0.65f, 0.65f};
    bool mirrored() const { return mirrored_; }
    // Mirrored hands point from the other side: 30 % across instead of 65 %.
    void set_mirrored(bool m);
    // The followed node's point: a control's top-left plus its size times `offset`, or a world
    // node's screen position; unchanged once the node is gone.
    eng::Vec2 get_follow_position() const;
    void refresh_follow_position() override;
    const char* animation() const;

    void _draw(eng::Painter& p) override;

private:
    bool mirrored_ = false;
    eng::Vec2 last_follow_;
};
