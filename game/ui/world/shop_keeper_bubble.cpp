/*
 * Shows a heart over a marker for a fixed time and then removes it. This control follows
 * position2d while the tween scales the child heart_, so following and animation act on separate
 * controls. _ready starts live once, which plays the tracks shared with HeartBubble, waits out
 * LIFE and calls destroy_bubble.
 */
#include "game/ui/world/shop_keeper_bubble.h"

#include "engine/render/painter.h"
#include "game/ui/hud/hud_art.h"
#include "game/ui/world/heart_bubble.h"

using namespace eng;

namespace {
class Heart : public Control {
public:
    Heart() : Control("Heart") {
        set_mouse_filter(MouseFilter::IGNORE);
        set_size({56, 56});
        // Half the size, so the heart scales about its middle.
        set_pivot_offset({28, 28});
    }
    void _draw(Painter& p) override { hud_art::emoji(p, hud_art::HEART, Rect2({0, 0}, size())); }
};
}  // namespace

ShopKeeperBubble::ShopKeeperBubble() : FollowElement("ShopKeeperBubble") {
    set_mouse_filter(MouseFilter::IGNORE);
    set_size({56, 56});
    heart_ = add<Heart>();
    tween = add<Tween>("Tween");
}

void ShopKeeperBubble::refresh_follow_position() {
    Node* marker = position2d.get();
    if (!marker || !marker->is_inside_tree()) {
        // With no goal the base _process leaves the bubble where it is, so losing the marker
        // freezes it in place.
        follow_position.reset();
        return;
    }
    follow_position = canvas_position_of(marker) - size() * 0.5f;
}

void ShopKeeperBubble::_ready() {
    // Jumps onto the marker before the base _ready, which only clamps the current position;
    // otherwise the bubble would visibly ease in from its starting point.
    refresh_follow_position();
    if (follow_position) set_position(*follow_position);
    FollowElement::_ready();
    if (started_) return;
    started_ = true;
    live();
}

Task ShopKeeperBubble::live() {
    HeartBubble::add_life_tracks(*tween, heart_);
    co_await wait_seconds(HeartBubble::LIFE);
    destroy_bubble();
}

Task ShopKeeperBubble::destroy_bubble() {
    // Drops the life tracks so that none of them drives the scale against the closing ones, which
    // begin at the current scale.
    tween->remove_all();
    tween->interpolate_property(heart_, &Control::set_scale, heart_->scale(), Vec2{1.1f, 1.1f}, 0.1, Trans::BACK,
                                Ease::OUT);
    tween->interpolate_property(heart_, &Control::set_scale, Vec2{1.1f, 1.1f}, Vec2{0, 0}, 0.1, Trans::BACK, Ease::OUT,
                                0.1);
    tween->start();
    // Waits for the 0.2 s of tracks, or one second at most, so the bubble is freed either way.
    co_await wait_signal_or_seconds(tween->tween_all_completed, 1.0);
    queue_free();
}
