#pragma once
// A placed plant: tree, flower, bush, mushroom... A placed object without bun seats that grows
// with a bounce when put down, may sway in the wind, may shed leaves (as the falling-leaves
// setting says), and shows see-through in arrange mode while an item stands behind it.
// How each plant lives comes from data/island/plants.json.

#include "engine/core/task.h"
#include "game/island/prop.h"

class FallingLeaves;
class SwayPivot;

class Plant : public Prop {
public:
    static constexpr float BEHIND_ALPHA = 0.7f;
    // The wind: the crown leans by up to about 3.5 % of the plant's height.
    static constexpr float SWAY_AMOUNT = 0.035f;
    static constexpr double SWAY_PERIOD = 3.6;

    explicit Plant(std::string name = "Plant");

    // Reads the plant's life (sway, grow animation, leaves) with the record.
    void init_prop(std::shared_ptr<Item_Resource> res) override;

    bool sway() const { return sway_; }
    void set_sway(bool on);
    bool grow_animation = true;

    // True in arrange mode on every device (touch screens included), false otherwise.
    bool can_mouseover() const override;
    // The bounce of a plant put down (nothing when grow_animation is off).
    eng::Task animate_plant_grow();
    void _on_falling_leaves_changed(bool value);
    void _on_mode_change() override;

    FallingLeaves* leaves() const;
    // Its picture (bending in the wind) and where its leaves fall.
    std::optional<eng::Rect2> drawn_reach() const override;
    SwayPivot* sway_pivot() const { return pivot_; }

protected:
    void _ready() override;
    void _process(double dt) override;

private:
    eng::Task follow_settings();
    void update_processing();
    // Arrange mode: see-through while an item's area overlaps the plant's.
    void check_overlaps();

    bool sway_ = false;
    SwayPivot* pivot_ = nullptr;
    double wind_time_ = 0;
    float wind_phase_ = 0;
};
