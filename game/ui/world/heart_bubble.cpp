/*
 * Runs the short life of a heart over a bun: live plays the tracks, waits, clears the bun's link
 * and calls destroy_bubble. add_life_tracks takes its tween and control as arguments, so other
 * owners can share the animation.
 */
#include "game/ui/world/heart_bubble.h"

#include "engine/render/painter.h"
#include "game/ui/hud/hud_art.h"

using namespace eng;

HeartBubble::HeartBubble() : BunBubble("HeartBubble") {
    set_mouse_filter(MouseFilter::IGNORE);
    set_size({64, 64});
    set_pivot_offset({32, 40});
}

void HeartBubble::_ready() {
    BunBubble::_ready();
    // Keeps a second _ready call from starting another life on the same heart.
    if (started_) return;
    started_ = true;
    live();
}

void HeartBubble::add_life_tracks(Tween& tw, Control* heart) {
    heart->set_scale({0, 0});
    tw.interpolate_property(heart, &Control::set_scale, Vec2{0, 0}, Vec2{1.2f, 1.2f}, 0.1, Trans::BACK, Ease::OUT);
    tw.interpolate_property(heart, &Control::set_scale, Vec2{1.2f, 1.2f}, Vec2{1, 1}, 0.1, Trans::BACK, Ease::OUT, 0.1);
    // The 2.0 s delay plus 0.15 s ends at LIFE, so these numbers have to change together.
    tw.interpolate_property(heart, &Control::set_scale, Vec2{1, 1}, Vec2{0, 0}, 0.15, Trans::LINEAR, Ease::IN_OUT, 2.0);
    tw.interpolate_alpha(heart, 1.0f, 0.0f, 0.05, Trans::LINEAR, Ease::IN_OUT, 2.0);
    tw.start();
}

Task HeartBubble::live() {
    add_life_tracks(*tween, this);
    co_await wait_seconds(LIFE);
    // Clears the link only while it still points here, so a newer heart on the bun keeps its own.
    if (Bun* b = bun.get(); b && b->heart_bubble.get() == this) b->heart_bubble.reset();
    destroy_bubble();
}

void HeartBubble::_draw(Painter& p) { hud_art::emoji(p, hud_art::HEART, Rect2({4, 4}, size() - Vec2{8, 8})); }
