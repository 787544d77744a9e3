/*
 * Shapes progress with easing curves and advances a tween's tracks frame by frame. The interpolate
 * calls queue tracks, start lets _process step them, and step_track turns elapsed time into
 * progress for a track's setter, which passes it through ease_value. Setters and callbacks may
 * change the tween while it steps, so _process checks its state after each one. Finished tracks
 * leave in one sweep, and the completion signal comes last.
 */
#include "engine/scene/tween.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Only the ease-in shape is written out; ease_value derives the other eases by mirroring and
// halving it.
float ease_in(Trans trans, float t) {
    switch (trans) {
        case Trans::LINEAR: return t;
        case Trans::SINE: return 1 - std::cos(t * PI / 2);
        case Trans::QUINT: return t * t * t * t * t;
        case Trans::QUART: return t * t * t * t;
        case Trans::QUAD: return t * t;
        case Trans::CUBIC: return t * t * t;
        // This curve misses its end: at t = 1 it gives 1 - 0.001 = 0.999, so ease_value answers
        // both ends of EXPO itself.
        case Trans::EXPO: return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1)) - 0.001f;
        case Trans::CIRC: return 1 - std::sqrt(std::max(0.0f, 1 - t * t));
        case Trans::ELASTIC: {
            if (t == 0 || t == 1) return t;
            float p = 0.3f, s = p / 4;
            float post = std::pow(2.0f, 10 * (t - 1));
            return -(post * std::sin(((t - 1) - s) * (2 * PI) / p));
        }
        case Trans::BACK: {
            const float s = 1.70158f;
            // Negative until t passes s / (s + 1), about 0.63. At t = 0.5 it is near -0.088, so
            // the value first moves back past its start.
            return t * t * ((s + 1) * t - s);
        }
        case Trans::BOUNCE: {
            // in = 1 - out(1 - t)
            float u = 1 - t, out;
            if (u < 1 / 2.75f) out = 7.5625f * u * u;
            else if (u < 2 / 2.75f) { u -= 1.5f / 2.75f; out = 7.5625f * u * u + 0.75f; }
            else if (u < 2.5f / 2.75f) { u -= 2.25f / 2.75f; out = 7.5625f * u * u + 0.9375f; }
            else { u -= 2.625f / 2.75f; out = 7.5625f * u * u + 0.984375f; }
            return 1 - out;
        }
    }
    return t;
}

}  // namespace

float ease_value(Trans trans, Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (trans == Trans::EXPO) {
        // Exact ends so a tween lands on its target.
        if (t <= 0) return 0;
        if (t >= 1) return 1;
    }
    // With QUAD, OUT at 0.5 gives 1 - 0.25 = 0.75, IN_OUT at 0.25 gives 0.25 / 2 = 0.125, and
    // OUT_IN at 0.25 gives (1 - 0.25) / 2 = 0.375.
    switch (ease) {
        case Ease::IN: return ease_in(trans, t);
        case Ease::OUT: return 1 - ease_in(trans, 1 - t);
        case Ease::IN_OUT:
            return t < 0.5f ? ease_in(trans, t * 2) / 2 : 1 - ease_in(trans, (1 - t) * 2) / 2;
        case Ease::OUT_IN:
            return t < 0.5f ? (1 - ease_in(trans, 1 - t * 2)) / 2 : 0.5f + ease_in(trans, t * 2 - 1) / 2;
    }
    return t;
}

void Tween::interpolate_callback(const Object* target, double delay, std::function<void()> fn) {
    Track t;
    t.guard = life_of(target);
    t.delay = delay;
    t.callback = true;
    t.call = std::move(fn);
    add_track(std::move(t));
}

void Tween::interpolate_alpha(CanvasItem* item, float from, float to, double duration, Trans trans, Ease ease,
                              double delay) {
    // The colour is read again at every step, so a change made to it elsewhere during the fade is
    // kept. The lambda holds a bare pointer; the guard test in step_track stops its use once the
    // item is freed.
    interpolate<float>(
        item, [item](float a) { item->set_modulate(item->modulate().with_alpha(std::clamp(a, 0.0f, 1.0f))); },
        from, to, duration, trans, ease, delay);
}

void Tween::add_track(Track t) { tracks_.push_back(std::move(t)); }

bool Tween::start() {
    if (tracks_.empty()) return false;
    active_ = true;
    paused_ = false;
    set_process(true);
    return true;
}

// active_ stays set, so is_active still reports true while paused and an awaiting task keeps
// waiting.
void Tween::stop_all() { paused_ = true; }

// Also sets going a tween that has tracks but was not started yet.
void Tween::resume_all() {
    paused_ = false;
    if (!tracks_.empty()) {
        active_ = true;
        set_process(true);
    }
}

void Tween::remove_all() {
    tracks_.clear();
    active_ = false;
    set_process(false);
}

bool Tween::step_track(Track& t, double dt) {
    // A dead target counts as finished, so _process drops the track without calling its setter.
    if (t.guard && !t.guard->is_alive()) return true;
    t.elapsed += dt;
    if (t.elapsed < t.delay) return false;
    if (t.callback) {
        t.call();
        return true;
    }
    // With delay 0.5 and duration 1, an elapsed time of 0.75 gives progress 0.25. A duration of
    // zero ends on the first step past the delay.
    float progress = t.duration <= 0 ? 1.0f : float((t.elapsed - t.delay) / t.duration);
    if (progress >= 1) {
        t.apply(1.0f);
        return true;
    }
    t.apply(progress);
    return false;
}

void Tween::_process(double dt) {
    if (!active_ || paused_) return;
    Handle<Tween> self(this);
    // Tracks may add tracks or clear the tween from their setters; walk by index.
    std::size_t n = tracks_.size();
    // Kept from frame to frame: a running tween allocates nothing per frame.
    done_.assign(n, 0);
    bool any_done = false;
    // n is fixed before the loop, so tracks added by a setter take their first step next frame.
    for (std::size_t i = 0; i < n && i < tracks_.size(); ++i) {
        const bool finished = step_track(tracks_[i], dt);
        if (!self) return;
        if (!active_) return;  // removed from inside a track
        done_[i] = finished;
        any_done = any_done || finished;
    }
    if (any_done) {
        std::size_t kept = 0;
        // Compacts in place and keeps the order: with B of A, B, C finished, C moves to slot 1 and
        // the tail is erased. Indexes from n up are tracks added during the loop and have no flag.
        for (std::size_t i = 0; i < tracks_.size(); ++i) {
            if (i < n && done_[i]) continue;
            if (kept != i) tracks_[kept] = std::move(tracks_[i]);
            ++kept;
        }
        tracks_.erase(tracks_.begin() + std::ptrdiff_t(kept), tracks_.end());
    }
    if (tracks_.empty()) {
        // The tween is already idle when the signal goes out, so a listener can add tracks and
        // start it again.
        active_ = false;
        set_process(false);
        tween_all_completed.emit();
    }
}

// Delays are ignored and end values are applied in the order the tracks were added. The signal
// fires only if the tween was active, which includes a paused one.
void Tween::seek_end() {
    for (auto& t : tracks_) {
        if (t.guard && !t.guard->is_alive()) continue;
        if (t.callback) t.call();
        else t.apply(1.0f);
    }
    bool was_active = active_;
    tracks_.clear();
    active_ = false;
    set_process(false);
    if (was_active) tween_all_completed.emit();
}

}  // namespace eng
