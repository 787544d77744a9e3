#pragma once
// The boba shop's lamp: a little dimmer at night than the ordinary lamp.

#include "game/island/lantern.h"

class BobaShopLantern : public Lantern {
public:
    BobaShopLantern() : Lantern("Lantern") { night_energy = 0.8f; }
};
