#pragma once
// A building with an ambient sound of its own (a waterfall's rush, a shrine's chimes) that
// plays while it stands finished: from when the island is ready, silent while it is rebuilt.

#include "game/interactables/structure.h"

class StructureWithSFX : public Structure {
public:
    StructureWithSFX(std::string name, std::string ambience, double level_db);

    AmbiencePlayer* structure_sfx = nullptr;
    const std::string& ambience() const { return ambience_; }

    eng::Task start_construction() override;
    eng::Task end_construction() override;

protected:
    void _ready() override;

private:
    eng::Task play_when_island_ready();
    void play_ambience();
    std::string ambience_;
    bool sfx_started_ = false;
};
