#pragma once
// The node of one visiting bun. So far what the start-up and the HUD need of it: its id, the
// seated flag, the anchor its bubbles hang from and the bubbles it shows.

#include <string>

#include "engine/core/object.h"
#include "engine/scene/canvas_item.h"
#include "game/buns/game.h"

class Bun : public eng::Node2D {
public:
    // Group of the bun nodes visiting the island.
    static constexpr const char* SAVE_GROUP = "Island_Buns";
    // The builder bun.
    static constexpr int MARON_ID = 34;

    explicit Bun(std::string name = "Bun") : eng::Node2D(std::move(name)) {
        bubble_anchor = add<eng::Node2D>("BubbleAnchor");
        bubble_anchor->set_position({0, -96});
    }

    // The bun's id in the bun catalogue.
    int id = -1;
    // Seated at its interaction point; false again from the first step of leaving.
    bool in_world = false;
    // Over the bun's head: bubbles are centred on it.
    eng::Node2D* bubble_anchor = nullptr;
    // The pending request's bubble and the heart showing over the bun (both live in the UI's
    // bubble layer; the bun only points at them).
    eng::Handle<eng::Node> game_bubble;
    eng::Handle<eng::Node> heart_bubble;

    // Where the camera glides to for this bun.
    virtual eng::Vec2 get_bun_world_position() const { return global_position(); }
    // The bun's game bubble was tapped.
    virtual void handle_game_request() {}
};
