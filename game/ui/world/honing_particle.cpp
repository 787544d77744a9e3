/*
 * Flies a picture to a fixed target in stages. _ready hides it and starts a random wait, the
 * timeout shows it and starts the flight, _process watches for arrival, and arrive emits
 * target_hit before destroy plays the closing effect and frees the particle. The target rectangle
 * is computed once in _ready, so later changes to target do not move it. The going flag keeps
 * _process from arriving twice.
 */
#include "game/ui/world/honing_particle.h"

#include <algorithm>

#include "engine/render/painter.h"
#include "game/state/globals.h"

using namespace eng;

HoningParticle::HoningParticle(Rng* rng, std::string name) : Control(std::move(name)), rng_(rng) {
    set_mouse_filter(MouseFilter::IGNORE);
    start_timer = add<Timer>("StartTimer", 0.1, true);
    tween = add<Tween>("Tween");
    collect_sound = add<SoundEffect>("CollectSound", "carrot_collect");
    start_timer->timeout.connect(this, &HoningParticle::_on_start_timer_timeout);
}

// Prefers the injected source, then the one in Globals. The last resort is static with a fixed
// seed, so particles that fall back to it share one sequence.
Rng& HoningParticle::rng() {
    if (rng_) return *rng_;
    if (Globals* g = Globals::get()) return g->rng();
    static Rng fallback(0x70a1);
    return fallback;
}

void HoningParticle::set_picture(Drawer drawer, Vec2 natural) {
    drawer_ = std::move(drawer);
    // Only the height is tested: 50 by 80 becomes 60 by 60, while 100 by 40 stays as it is.
    picture_size_ = natural.y > MAX_PICTURE ? Vec2{MAX_PICTURE, MAX_PICTURE} : natural;
}

void HoningParticle::set_texture(TexturePtr tex) {
    if (!tex) return;
    Vec2 s = tex->size();
    set_picture(
        [tex](Painter& p, const Rect2& box) {
            Vec2 ts = tex->size();
            // The smaller ratio keeps the proportions: a 40 by 80 texture in a 60 by 60 box gets
            // 0.75 and is drawn 30 by 60.
            float k = std::min(box.size.x / ts.x, box.size.y / ts.y);
            Vec2 d = ts * k;
            p.texture_rect(*tex, Rect2(box.center() - d * 0.5f, d));
        },
        s);
}

void HoningParticle::_ready() {
    Control::_ready();
    if (started_) return;
    started_ = true;
    set_process(true);
    hide();
    start_timer->start(rng().randf_range(0.1, 0.5));
    std::int64_t n = rng().randi_range(1, 99);
    // Values 1 to 29 give 0.85 and 31 to 39 give 0.7; 30 and everything from 40 up keep full size.
    if (n < 30)
        size_factor_ = 0.85f;
    else if (n > 30 && n < 40)
        size_factor_ = 0.7f;
    // Each side is raised separately: 0 by 20 becomes 8 by 20, still centred on target.
    Vec2 ts{std::max(target_rect_size.x, MIN_TARGET), std::max(target_rect_size.y, MIN_TARGET)};
    target_rect_ = Rect2(target - ts * 0.5f, ts);
}

void HoningParticle::_on_start_timer_timeout() {
    show();
    flying_ = true;
    Vec2 p = position();
    double d = rng().randf_range(-100, 100);
    double s = rng().randf_range(0.1, 0.3);
    double t = rng().randf_range(2, 3);
    float x1 = p.x + float(d);
    auto set_x = [this](float v) { set_position({v, position().y}); };
    auto set_y = [this](float v) { set_position({position().x, v}); };
    tween->interpolate<float>(this, set_x, p.x, x1, s, Trans::EXPO, Ease::OUT);
    // Starts after s seconds from x1, exactly where the scatter ends, so x does not jump. Each
    // setter keeps the other coordinate, which lets the y track run alongside.
    tween->interpolate<float>(this, set_x, x1, target.x, 1.0, Trans::QUAD, Ease::IN_OUT, s);
    tween->interpolate<float>(this, set_y, p.y, target.y, t, Trans::EXPO, Ease::OUT);
    tween->start();
    // The slower axis decides: s = 0.2 and t = 2.5 give 2.55 s. The extra 0.05 s leaves the tracks
    // time to finish before arrival is forced.
    flight_left_ = std::max(s + 1.0, t) + 0.05;
}

void HoningParticle::_process(double dt) {
    if (going || !flying_) return;
    flight_left_ -= dt;
    // Landed on the target, or the whole flight is over (it ends on the target anyway).
    if (target_rect_.has_point(position()) || flight_left_ <= 0) arrive();
}

void HoningParticle::arrive() {
    going = true;
    target_hit.emit();
    destroy();
}

void HoningParticle::destroy() {
    collect_sound->play_effect(rng().randf_range(1.0, 2.0));
    tween->interpolate_property(this, &Control::set_scale, Vec2{1, 1}, Vec2{1.5f, 1.5f}, 0.1, Trans::BACK, Ease::OUT);
    tween->interpolate_property(this, &Control::set_scale, Vec2{1.5f, 1.5f}, Vec2{0, 0}, 0.1, Trans::BACK, Ease::OUT,
                                0.1);
    // The colour tracks keep the scale's timing, peaking at 0.1 s and ending at 0.2 s, and return
    // to the particle's own tint.
    Color base = modulate();
    Color flash = base * Color(2, 3, 3, 1);
    tween->interpolate_property(this, &CanvasItem::set_modulate, base, flash, 0.1);
    tween->interpolate_property(this, &CanvasItem::set_modulate, flash, base, 0.1, Trans::LINEAR, Ease::IN_OUT, 0.1);
    tween->tween_all_completed.connect([this]() { queue_free(); }, this, CONNECT_ONE_SHOT);
    tween->start();
}

void HoningParticle::_draw(Painter& p) {
    if (!drawer_) return;
    Vec2 s = picture_size_ * size_factor_;
    // The box is centred on the control's origin, so position() is the picture's middle, the point
    // _process tests against the target.
    drawer_(p, Rect2(s * -0.5f, s));
}
