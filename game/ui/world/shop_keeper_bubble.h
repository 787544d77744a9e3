#pragma once
// The heart over a petted shopkeeper: it follows the marker over the shopkeeper, pops in,
// stays two seconds and shrinks away, then frees itself. Several may live at once.

#include "engine/core/task.h"
#include "engine/scene/tween.h"
#include "game/ui/world/follow_element.h"

class ShopKeeperBubble : public FollowElement {
public:
    ShopKeeperBubble();

    // The marker over the shopkeeper; set before the bubble enters the tree.
    eng::Handle<eng::Node> position2d;
    eng::Tween* tween = nullptr;
    // Only the heart shrinks, then the bubble is freed.
    eng::Task destroy_bubble();
    void refresh_follow_position() override;
    eng::Control* heart() const { return heart_; }

protected:
    void _ready() override;

private:
    eng::Task live();
    eng::Control* heart_ = nullptr;
    bool started_ = false;
};
