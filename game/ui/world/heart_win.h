#pragma once
// A reward heart flying from a bun to the bun-book button (to the menu button while the menu
// bar is folded). It credits nothing: the friendship points are paid at once.

#include "game/ui/world/honing_particle.h"

class HeartWin : public HoningParticle {
public:
    explicit HeartWin(eng::Rng* rng = nullptr);
};
