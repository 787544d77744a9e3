/*
 * Keeps a countdown bubble centred on a world marker. Entering the tree starts a coroutine that
 * waits for the inventory load stage, plays the pop-in and runs the first tick. Each later tick
 * recomputes the remainder from the global clock rather than subtracting one, so a late tick adds
 * no lasting error. The exit animation is awaited by its caller and leaves the node in place.
 */
#include "game/ui/world/timer_bubble.h"

#include "engine/render/painter.h"
#include "game/state/globals.h"
#include "game/ui/hud/hud_art.h"
#include "game/ui/theme.h"

using namespace eng;

TimerBubble::TimerBubble() : FollowElement("TimerBubble") {
    set_mouse_filter(MouseFilter::IGNORE);
    set_size({96, 52});
    set_pivot_offset({48, 26});
    tick_ = add<Timer>("TickTimer", 1.0);
    tween_ = add<Tween>("Tween");
    tick_->timeout.connect(this, &TimerBubble::tick);
}

void TimerBubble::set_follow_position(Node* marker) {
    follow_position2D = Handle<Node>(marker);
    refresh_follow_position();
}

void TimerBubble::refresh_follow_position() {
    Node* m = follow_position2D.get();
    if (!m || !m->is_inside_tree()) return;
    // The bubble's position is its centre's: no shift by half the size.
    follow_position = canvas_position_of(m) - size() * 0.5f;
}

std::string TimerBubble::format_time_left(long long s) {
    if (s < 0) s = 0;
    // 3725 s gives h = 1, m = 2, sec = 5 and reads "1h 2m", because seconds are dropped once there
    // are hours.
    long long h = s / 3600, m = (s - h * 3600) / 60, sec = s - h * 3600 - m * 60;
    if (h != 0) return std::to_string(h) + "h " + std::to_string(m) + "m";
    if (m != 0) return std::to_string(m) + "m " + std::to_string(sec) + "s";
    return std::to_string(sec) + "s";
}

void TimerBubble::tick() {
    // A finish-time callback overrides the stored target on every tick, so a changed finish time
    // shows within a second.
    if (construction_finish_time) target_time = double(static_cast<long long>(construction_finish_time()));
    Globals* g = Globals::get();
    // Whole seconds on both sides: a bubble opened 3 s before the finish shows 3s first.
    double now = g ? double(g->clock().unix_seconds()) : 0;
    seconds_left = static_cast<long long>(target_time - now);
    text_ = format_time_left(seconds_left);
    if (seconds_left <= 0) {
        text_ = "0s";
        // Once stopped, the bubble no longer rereads the finish time by itself.
        tick_->stop();
    }
}

void TimerBubble::_ready() {
    FollowElement::_ready();
    // Guards against a second pop-in if _ready runs again.
    if (started_) return;
    started_ = true;
    // Zero scale keeps the bubble invisible while the coroutine waits.
    set_scale({0, 0});
    start_when_loaded();
}

Task TimerBubble::start_when_loaded() {
    // The bubble pops in once the player's records are in (a construction resumed at start).
    Globals* g = Globals::get();
    if (g && !g->is_load_stage_finished(Globals::INVENTORY)) co_await StageAwaiter{*g, Globals::INVENTORY};
    tween_->interpolate_property(this, &Control::set_scale, Vec2{0, 0}, Vec2{1.3f, 1.3f}, 0.1, Trans::BACK, Ease::OUT);
    tween_->interpolate_property(this, &Control::set_scale, Vec2{1.3f, 1.3f}, Vec2{1, 1}, 0.1, Trans::BACK, Ease::OUT,
                                 0.1);
    tween_->interpolate_alpha(this, 0.0f, 1.0f, 0.2);
    tween_->start();
    // Fills in the text at once and sets seconds_left, which decides below whether the timer is
    // needed.
    tick();
    if (seconds_left > 0) tick_->start();
    pop_in_done_ = true;
}

Task TimerBubble::bounce_out() {
    // Drops a pop-in still running, which would otherwise write the same scale and alpha.
    tween_->remove_all();
    tween_->interpolate_property(this, &Control::set_scale, Vec2{1, 1}, Vec2{1.3f, 1.3f}, 0.1, Trans::BACK, Ease::OUT);
    tween_->interpolate_property(this, &Control::set_scale, Vec2{1.3f, 1.3f}, Vec2{0, 0}, 0.1, Trans::BACK, Ease::OUT,
                                 0.1);
    tween_->interpolate_alpha(this, 1.0f, 0.0f, 0.2);
    tween_->start();
    // The animation takes 0.2 s; the one-second limit keeps the caller from hanging if the signal
    // doesn't come.
    co_await wait_signal_or_seconds(tween_->tween_all_completed, 1.0);
}

void TimerBubble::_draw(Painter& p) {
    Rect2 r({0, 0}, size());
    hud_art::card(p, r, r.size.y * 0.5f);
    hud_art::emoji(p, "\xE2\x8F\xB3", Rect2({8, 10}, {32, 32}));  // ⏳
    TextStyle st = theme::body_text(24);
    st.role = FontRole::DISPLAY;
    Vec2 m = measure_text(text_, st);
    // At width 96 the text is centred between x = 44 and 88, so a 30-wide text starts at 51.
    p.text(text_, {44 + (r.size.x - 52 - m.x) * 0.5f, (r.size.y - m.y) * 0.5f}, st);
}
