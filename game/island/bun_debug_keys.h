#pragma once
// Debug builds only: F6 brings buns (an unforced arrival pass) and F7 sends them away (an
// unforced departure pass), for looking at seats and poses. A release build has neither the
// keys nor this class.

#ifdef POME_DEBUG_HOOKS

#include "engine/scene/node.h"

class IslandBuns;

class BunDebugKeys : public eng::Node {
public:
    explicit BunDebugKeys(IslandBuns& buns) : eng::Node("BunDebugKeys"), buns_(buns) {}

protected:
    void _unhandled_input(eng::InputEvent& event) override;

private:
    IslandBuns& buns_;
};

#endif
