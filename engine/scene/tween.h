#pragma once
// A property tween: tracks that run side by side, each with its own delay and duration, and
// a transition curve with an ease. Tracks added while the tween runs start from that moment.
// Finished tracks are dropped; when the last one ends, `tween_all_completed` fires.
// A track's target is held weakly: a freed target is skipped.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/task.h"
#include "engine/scene/canvas_item.h"
#include "engine/scene/node.h"

namespace eng {

enum class Trans { LINEAR, SINE, QUINT, QUART, QUAD, EXPO, ELASTIC, CUBIC, CIRC, BOUNCE, BACK };
enum class Ease { IN, OUT, IN_OUT, OUT_IN };

// The curve value for progress t in [0, 1] (may overshoot for BACK and ELASTIC).
float ease_value(Trans trans, Ease ease, float t);

inline double lerp_value(double a, double b, float t) { return a + (b - a) * t; }
inline float lerp_value(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 lerp_value(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
inline Color lerp_value(const Color& a, const Color& b, float t) { return a + (b - a) * t; }

class Tween : public Node {
public:
    using Node::Node;

    template <class T>
    void interpolate(const Object* target, std::function<void(T)> setter, T from, T to, double duration,
                     Trans trans = Trans::LINEAR, Ease ease = Ease::IN_OUT, double delay = 0) {
        Track tr;
        tr.guard = life_of(target);
        tr.delay = delay;
        tr.duration = duration;
        tr.apply = [setter = std::move(setter), from, to, trans, ease](float t) {
            setter(lerp_value(from, to, ease_value(trans, ease, t)));
        };
        add_track(std::move(tr));
    }
    // Member setter form: tween.interpolate_property(node, &Node2D::set_scale, a, b, 0.2).
    template <class Target, class O, class T, class V>
    void interpolate_property(Target* target, void (O::*setter)(T), V from, V to, double duration,
                              Trans trans = Trans::LINEAR, Ease ease = Ease::IN_OUT, double delay = 0) {
        using Value = std::decay_t<T>;
        O* obj = static_cast<O*>(target);
        interpolate<Value>(
            target, [obj, setter](Value v) { (obj->*setter)(v); }, Value(from), Value(to), duration, trans,
            ease, delay);
    }
    void interpolate_callback(const Object* target, double delay, std::function<void()> fn);
    // Fades an item's modulate alpha (kept within 0..1 when the curve overshoots); its colour stays.
    void interpolate_alpha(CanvasItem* item, float from, float to, double duration, Trans trans = Trans::LINEAR,
                           Ease ease = Ease::IN_OUT, double delay = 0);

    // Plays the tracks added so far (and those added later, at once). Returns false when empty.
    bool start();
    void stop_all();    // pauses every track where it stands
    void resume_all();
    void remove_all();  // forgets every track; no completion signal
    bool is_active() const { return active_ && !tracks_.empty(); }
    std::size_t track_count() const { return tracks_.size(); }
    // Runs every track to its end now (used when a screen must settle at once).
    void seek_end();

    Signal<> tween_all_completed;

protected:
    void _process(double dt) override;

private:
    struct Track {
        LifePtr guard;
        double delay = 0;
        double duration = 0;
        double elapsed = 0;
        bool callback = false;
        std::function<void(float)> apply;
        std::function<void()> call;
    };
    void add_track(Track t);
    bool step_track(Track& t, double dt);  // true when finished

    std::vector<Track> tracks_;
    std::vector<char> done_;  // _process's flags, one per track
    bool active_ = false;
    bool paused_ = false;
};

// Awaiting a tween resumes when every track has ended (at once when it is not running).
struct TweenAwaiter {
    Tween& tween;
    bool await_ready() const noexcept { return !tween.is_active(); }
    void await_suspend(Task::Handle h) {
        TaskTokenPtr token = h.promise().token;
        tween.tween_all_completed.connect_guarded([token]() { resume_task(token); }, token, CONNECT_ONE_SHOT);
    }
    void await_resume() const noexcept {}
};
inline TweenAwaiter operator co_await(Tween& t) { return {t}; }

}  // namespace eng
