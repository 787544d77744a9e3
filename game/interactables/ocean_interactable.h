#pragma once
// An interactable that can only float in an ocean slot (the moon jellyfish): the placement
// grid refuses it everywhere on land, and it remembers the ocean it floats in.

#include "engine/core/object.h"
#include "game/interactables/item.h"

class Ocean;

class Ocean_Interactable : public Item {
public:
    static constexpr int MOON_JELLYFISH_ID = 90;

    explicit Ocean_Interactable(std::string name = "Ocean_Interactable") : Item(std::move(name)) {}

    bool is_ocean_interactable() const override { return true; }
    void set_ocean(Ocean* o);
    Ocean* get_ocean() const;

private:
    eng::Handle<eng::Node> ocean_;
};
