#pragma once
// The caption under a bun that visits the island for the first time ever: its name and a
// word of welcome on a cream pill with sparkles. The UI root shows it on the stack for about
// two seconds while the camera looks at the bun, then takes it away (kept for the next one).
// It glides along under its bun as the camera moves, and hides at once if the bun goes.

#include <string>

#include "engine/core/object.h"
#include "engine/scene/tween.h"
#include "engine/ui/controls.h"
#include "game/buns/bun.h"

class WelcomeBun : public eng::Control {
public:
    // The world camera's glide weight per second, which elements over the world share.
    static constexpr double PAN_SPEED = 10;

    WelcomeBun();

    eng::Handle<Bun> bun;
    void set_bun(Bun* b);
    const std::string& text() const { return label_->text(); }
    // Centred just under the given screen point (the bun's bottom anchor).
    void place_under(eng::Vec2 screen_point);
    // Where its centre settles for a bottom anchor at that screen point.
    static eng::Vec2 spot_under(eng::Vec2 bottom_anchor_screen_point);

    void _draw(eng::Painter& p) override;

protected:
    void _enter_tree() override;
    eng::Vec2 _get_minimum_size() const override;
    void _layout() override;
    void _process(double dt) override;

private:
    std::string bun_name_;
    eng::Label* label_ = nullptr;
    eng::Tween* tween_ = nullptr;
};
