#pragma once
// A pickup lying on the island (carrots, gold carrots, shells): a placed object whose pointer
// events go straight to tap recognition, never to a drag or a menu. It is not saved. Whoever
// spawned it removes it once collected; one that leaves the world any other way (its giant
// carrot is dragged off, the island clears its carrots) frees itself at the end of the frame.
// Both paths end in one free, however many of them ask.

#include "game/island/prop.h"

class Collectable : public Prop {
public:
    explicit Collectable(std::string name = "Collectable");

    bool is_collectable() const override { return true; }
    // Frees it at the end of the frame; later asks add nothing.
    void free_collectable();
    // How often a free was asked for (tests: the spawner and the exit both ask).
    int free_requests() const { return free_requests_; }

protected:
    void _exit_tree() override;

private:
    int free_requests_ = 0;
};
