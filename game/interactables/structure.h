#pragma once
// A building on the island. This first form keeps what the island needs of a structure: the
// saved construction state (kept and written back), whether it is ready for buns, and its move
// flag; construction itself comes with its own work.

#include <limits>

#include "game/interactables/interactable.h"

class Structure : public Interactable {
public:
    static constexpr double INF = std::numeric_limits<double>::infinity();
    explicit Structure(std::string name = "Structure") : Interactable(std::move(name)) {}

    double creation_time = INF;
    bool under_construction = false;
    bool force_finish = false;
    bool move_in_progress = false;

    // Confirmed, not moving, not under construction.
    bool is_structure_ready() const { return creation_time != INF && !move_in_progress && !under_construction; }
    bool is_structure_being_moved() const override { return move_in_progress; }
    bool is_under_construction() const override { return under_construction; }
    void on_drag_start() override;

    void save(IslandSave& savefile, const eng::Value& dict_to_append) override;
    void load(const eng::Value& savedict) override;
};
