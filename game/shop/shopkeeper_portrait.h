#pragma once
// The shopkeeper at the shop's counter: a bun in its round frame, breathing gently. It shows
// the shop's own keeper, the tutorial's, or the hat seller on the hats tab.

#include <memory>

#include "engine/ui/control.h"

class Bun_Resource;

class ShopkeeperPortrait : public eng::Control {
public:
    enum Keeper : int { SHOPKEEPER = 0, SHOPKEEPER_TUTORIAL = 1, HAT_SELLER = 2 };

    explicit ShopkeeperPortrait(std::string name = "Shopkeeper");

    void set_buns(std::shared_ptr<Bun_Resource> keeper, std::shared_ptr<Bun_Resource> tutorial,
                  std::shared_ptr<Bun_Resource> hat_seller);
    Keeper keeper() const { return keeper_; }
    void set_keeper(Keeper k) { keeper_ = k; }
    // The frame drawn around the bun; the confirmation's little keeper goes without.
    bool framed = true;
    // Mirrored (the sale's side of the confirmation).
    bool flip_h = false;
    // The breathing stops while the game is out of focus.
    void set_paused(bool p) { paused_ = p; }
    bool paused() const { return paused_; }

    void _draw(eng::Painter& p) override;

protected:
    void _process(double dt) override;

private:
    std::shared_ptr<Bun_Resource> buns_[3];
    Keeper keeper_ = SHOPKEEPER;
    bool paused_ = false;
    double time_ = 0;
};
