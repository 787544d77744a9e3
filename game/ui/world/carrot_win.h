#pragma once
// A reward carrot (or gold carrot) flying to its counter on the bottom bar. The UI root pays
// one carrot into the wallet when it lands; one freed before it landed pays its carrot then,
// so no reward carrot is ever lost.

#include "game/catalog/carrot_type.h"
#include "game/ui/world/honing_particle.h"

class CarrotCounter;

class CarrotWin : public HoningParticle {
public:
    explicit CarrotWin(eng::Rng* rng = nullptr);
    ~CarrotWin() override;

    bool gold = false;
    CarrotType carrot_type() const { return gold ? CarrotType::GOLD_CARROT : CarrotType::CARROT; }
    // The gold look and the gold counter as target.
    void set_gold_carrot();
    // Aims at the counter's carrot icon (or its gold icon).
    void set_target_sprite(bool gold_target);
    // It landed (or was paid for otherwise): nothing more is owed for it.
    bool paid = false;
};
