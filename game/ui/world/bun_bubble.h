#pragma once
// A bubble over a bun, centred on the bun's bubble anchor and following it on screen. It
// counts as 64 x 64 for clamping whatever its drawn size. The game-request bubble and the
// heart derive from it.

#include "engine/core/task.h"
#include "engine/scene/tween.h"
#include "game/buns/bun.h"
#include "game/ui/world/follow_element.h"

class BunBubble : public FollowElement {
public:
    static constexpr float RECT_SIZE = 64;

    explicit BunBubble(std::string name = "BunBubble");

    eng::Handle<Bun> bun;
    eng::Tween* tween = nullptr;
    // How far above the anchor it hangs (a heart over a request bubble).
    float lift = 0;

    eng::Vec2 get_rect_size() const override { return {RECT_SIZE, RECT_SIZE}; }
    void refresh_follow_position() override;
    void disable_bubble() { set_mouse_filter(eng::MouseFilter::IGNORE); }
    void enable_bubble() { set_mouse_filter(eng::MouseFilter::STOP); }
    bool takes_taps() const { return mouse_filter() != eng::MouseFilter::IGNORE; }
    // Shrinks away and frees itself; nothing when already being removed.
    eng::Task destroy_bubble();
    bool removing() const { return removing_; }
    // Where the bubble goes for a bun: the anchor's screen position less half its size.
    eng::Vec2 position_for(const Bun& b) const;

protected:
    bool removing_ = false;
};
