#pragma once
// The night light's lamp: the player's own, never switched by the clock. At sunset, night and
// sunrise it lights only while its switch is on; by day the clock puts it out like any lamp.

#include "game/island/lantern.h"

class NightLightLantern : public Lantern {
public:
    NightLightLantern() : Lantern("Light") {
        night_energy = 0.8f;
        automatic_control = false;
    }

    // The player's switch: lit or dark from now on, and so on the following nights.
    void switch_by_hand(bool on) {
        enabled_at_night = on;
        set_enabled(on);
        set_visible(on);
    }
    bool is_switched_on() const { return is_enabled() && is_visible(); }
};
