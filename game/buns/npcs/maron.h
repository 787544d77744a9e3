#pragma once
// The builder bun's visiting node: a bun like any other, except that it goes off to work
// while a structure is being built. It hides (keeping its seat, its place among the island's
// buns and its save entry), drops a pending game request, and comes back to its pose when
// the construction ends.

#include "engine/core/task.h"
#include "game/buns/bun.h"

class Maron : public Bun {
public:
    explicit Maron(std::string name = "Maron");

    // A construction started or resumed: hide and drop any pending request.
    void disable_maron();
    // The construction ended: back on the seat.
    void enable_maron();
    bool at_work() const { return at_work_; }

protected:
    void _ready() override;

private:
    eng::Task hide_if_building();
    void drop_game_request();
    bool at_work_ = false;
    bool ready_once_ = false;
};
