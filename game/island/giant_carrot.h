#pragma once
// The giant carrot: a plant whose leaves grow little carrots on their spots ("CarrotSpots",
// children "CarrotSpot0", "CarrotSpot1", ...). It grows some when it comes onto the island
// and again when the player comes back after a long while; the player taps them to collect.
// Grown carrots are not saved, and leave with the plant when it is dragged away.

#include "game/island/plant.h"

class Carrot_Collectable;

class GiantCarrot : public Plant {
public:
    static constexpr const char* SPOT_PREFIX = "CarrotSpot";
    static constexpr int READY_CHANCE = 80;   // in 100: carrots when it comes onto the island
    static constexpr int SPOT_CHANCE = 60;    // in 100, per empty spot
    static constexpr int RETURN_CHANCE = 60;  // in 100: carrots on a return after a long while
    static constexpr float CARROT_SCALE = 0.7f;

    explicit GiantCarrot(std::string name = "GiantCarrot");
    // Makes the spots the plant's life names.
    void init_prop(std::shared_ptr<Item_Resource> res) override;
    // A plant's, and a carrot on every spot.
    std::optional<eng::Rect2> drawn_reach() const override;

    eng::Node2D* carrot_spots() const { return spots_; }
    int spot_count() const;
    // The carrot growing on that spot, or none.
    Carrot_Collectable* carrot_at(int idx) const;
    int carrot_count() const;

    // Nothing while it is dragged; else each empty spot grows a carrot with a chance of 60 in 100.
    void spawn_carrots();
    Carrot_Collectable* spawn_carrot(int idx);
    void _on_collect_carrot(Carrot_Collectable* carrot);

protected:
    void _ready() override;
    void _notification(int what) override;

private:
    eng::Node2D* spot(int idx) const;

    eng::Node2D* spots_ = nullptr;
};
