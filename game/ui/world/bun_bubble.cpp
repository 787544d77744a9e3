/*
 * Keeps a bubble over its bun and plays its removal. refresh_follow_position gives the base class
 * a fresh goal, or none once the bun is gone or removing_ is set; destroy_bubble sets that flag
 * first, so the bubble stops following while it shrinks.
 */
#include "game/ui/world/bun_bubble.h"

using namespace eng;

BunBubble::BunBubble(std::string name) : FollowElement(std::move(name)) {
    tween = add<Tween>("Tween");
    set_size({72, 82});
    // The pivot is the middle of the bottom edge, so the bubble grows from and shrinks to that
    // point.
    set_pivot_offset({36, 82});
}

Vec2 BunBubble::position_for(const Bun& b) const {
    const Node* anchor = b.bubble_anchor ? static_cast<const Node*>(b.bubble_anchor) : &b;
    return canvas_position_of(anchor) - size() * 0.5f - eng::Vec2{0, lift};
}

void BunBubble::refresh_follow_position() {
    Bun* b = bun.get();
    if (removing_ || !b || !b->is_inside_tree()) {
        follow_position.reset();
        return;
    }
    follow_position = position_for(*b);
}

Task BunBubble::destroy_bubble() {
    if (removing_) co_return;
    removing_ = true;
    disable_bubble();
    tween->remove_all();
    tween->interpolate_property(this, &Control::set_scale, scale(), Vec2{1.1f, 1.1f}, 0.1, Trans::BACK, Ease::OUT);
    tween->interpolate_property(this, &Control::set_scale, Vec2{1.1f, 1.1f}, Vec2{0, 0}, 0.1, Trans::BACK, Ease::OUT,
                                0.1);
    tween->start();
    // The tracks take 0.2 s; the one second limit frees the bubble even if the signal does not
    // come.
    co_await wait_signal_or_seconds(tween->tween_all_completed, 1.0);
    queue_free();
}
