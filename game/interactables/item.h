#pragma once
// The interactable of every placeable object that is not a structure; the per-item behaviours
// extend it.

#include "game/interactables/interactable.h"

class Item : public Interactable {
public:
    explicit Item(std::string name = "Item") : Interactable(std::move(name)) {}
    eng::Vec2 pop_sprite_offset;

protected:
    void _ready() override;
};
