#pragma once
// The moon jellyfish's glow: a plain lamp whose colour the jellyfish cycles.

#include "game/island/lantern.h"

class MoonlightJellyfishLantern : public Lantern {
public:
    MoonlightJellyfishLantern() : Lantern("Lantern") { set_radius(90); }
};
