#pragma once
// The game's icon, drawn in code (a bun's face on a carrot-orange disc), for the cover of a
// problem report. Plain pixel maths, so it needs no renderer.

#include <cstdint>
#include <vector>

#include "engine/render/image.h"

struct GameIcon {
    static eng::Image draw(int size = 128);
    static std::vector<std::uint8_t> png(int size = 128);
};
