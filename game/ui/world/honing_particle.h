#pragma once
// A small picture that flies from where something was won to the HUD element that stands for
// it: after a short random wait it scatters sideways, then rises and homes in on its target
// rectangle; it signals target_hit once when it gets there, flashes and frees itself.
// Every draw comes from one injected random source. A particle that somehow cannot reach its
// target (a target of no size, say) lands anyway once its longest flight is over.

#include <functional>

#include "engine/platform/rng.h"
#include "engine/scene/timer.h"
#include "engine/scene/tween.h"
#include "engine/ui/control.h"
#include "engine/render/renderer.h"
#include "game/ui/sound_effect.h"

class HoningParticle : public eng::Control {
public:
    // Pictures taller than this show in a box of this side.
    static constexpr float MAX_PICTURE = 60;
    // The smallest target the particle accepts, so that a target of no size can still be hit.
    static constexpr float MIN_TARGET = 8;
    // The longest flight: the scatter (0.3 s) and the homing (1 s), or the rise (3 s).
    static constexpr double LONGEST_FLIGHT = 3.0;

    using Drawer = std::function<void(eng::Painter&, const eng::Rect2&)>;

    explicit HoningParticle(eng::Rng* rng = nullptr, std::string name = "HoningParticle");

    // Both are screen (canvas) units and set before the particle enters the tree.
    eng::Vec2 target;
    eng::Vec2 target_rect_size;
    eng::Rect2 target_rect() const { return target_rect_; }
    bool going = false;
    eng::Timer* start_timer = nullptr;
    eng::Tween* tween = nullptr;
    SoundEffect* collect_sound = nullptr;

    // The picture: drawn by `drawer` in a box of its natural size, fitted by the 60 px rule.
    void set_picture(Drawer drawer, eng::Vec2 natural_size);
    void set_texture(eng::TexturePtr tex);
    eng::Vec2 picture_size() const { return picture_size_; }
    float size_factor() const { return size_factor_; }
    bool flying() const { return flying_; }
    // The arrival effect, then the particle frees itself.
    void destroy();

    eng::Signal<> target_hit;

    void _draw(eng::Painter& p) override;

protected:
    void _ready() override;
    void _process(double dt) override;
    eng::Rng& rng();

private:
    void _on_start_timer_timeout();
    void arrive();

    eng::Rng* rng_;
    Drawer drawer_;
    eng::Vec2 picture_size_{40, 40};
    eng::Rect2 target_rect_;
    float size_factor_ = 1;
    bool flying_ = false;
    bool started_ = false;
    double flight_left_ = 0;
};
