#pragma once
// The moon jellyfish's lamp as it stands in the sea: the jellyfish's own lamp kind, walking
// through its pale blues and violets one step every frame.

#include "game/island/light_color_cycle.h"
#include "game/island/moonlight_jellyfish_lantern.h"

class MoonJellyfishGlow : public MoonlightJellyfishLantern {
public:
    const LightColorCycle& cycle() const { return cycle_; }

protected:
    void _process(double dt) override {
        MoonlightJellyfishLantern::_process(dt);
        set_color(cycle_.next());
    }

private:
    LightColorCycle cycle_ = LightColorCycle::moon_jellyfish();
};
