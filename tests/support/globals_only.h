#pragma once
// A tree holding just Globals on a hand-set clock and a random source that takes scripted
// draws (seeded ones when none are queued): for services that need Globals but not the
// whole start-up.

#include <memory>

#include "engine/platform/clock.h"
#include "engine/platform/rng.h"
#include "engine/scene/scene_tree.h"
#include "game/state/globals.h"

namespace test_support {

struct GlobalsOnly {
    eng::ManualClock clock;
    eng::ScriptedRng rng;
    std::unique_ptr<eng::SceneTree> tree = std::make_unique<eng::SceneTree>();
    Globals* globals = nullptr;

    GlobalsOnly() {
        GameServices s;
        s.clock = &clock;
        s.rng = &rng;
        s.user_dir = "/nonexistent/";
        globals = tree->root()->add<Globals>(s);
    }
    void frame() { tree->iterate(1.0 / 60); }
};

}  // namespace test_support
