#pragma once
// The island scene: the world the buns visit. So far it registers itself with Globals, runs
// its first load stage on loader thread 5 and draws the island itself.

#include "game/state/loadable.h"

class Island : public Loadable {
public:
    enum LoadingStage : int { START = 0, SAVE_LOADED = 1, SAVE_BUNS_LOADED = 2, INITIALIZED = 3 };
    static constexpr int OCEAN_ID = 180;

    Island();
    std::string loader_name() const override { return "Island"; }
    void load_first_stage(LoadingScreen* caller) override;
    void _draw(eng::Painter& p) override;

protected:
    void _ready() override;
};
