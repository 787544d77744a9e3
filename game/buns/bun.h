#pragma once
// The node of one visiting bun. So far only what the start-up needs of it.

#include "engine/scene/canvas_item.h"

class Bun : public eng::Node2D {
public:
    // Group of the bun nodes visiting the island.
    static constexpr const char* SAVE_GROUP = "Island_Buns";
    // The builder bun.
    static constexpr int MARON_ID = 34;

    using eng::Node2D::Node2D;
};
