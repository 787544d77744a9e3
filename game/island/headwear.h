#pragma once
// A hat. Dragged out of the inventory it never lands on the island: let go over a bun it goes
// on that bun's head (the bun's old hat back to the inventory first), anywhere else it goes back
// to the inventory with a notice. Worn, it sits on the bun's head node and draws itself in the
// head's own units, so it follows the head in every pose; the hat seller wears one too.

#include <memory>
#include <vector>

#include "engine/core/task.h"
#include "game/catalog/headwear_resource.h"
#include "game/island/prop.h"

class Bun;

class Headwear : public Prop {
public:
    // None: a hat also draws on the head of the bun that wears it.
    std::optional<eng::Rect2> drawn_reach() const override { return std::nullopt; }
    // Buns that never wear hats.
    static inline const std::vector<int> BLACKLIST{3, 21, 22, 23, 29};
    static bool can_wear(int bun_id);

    explicit Headwear(std::string name = "Headwear");

    void init_prop(std::shared_ptr<Item_Resource> res) override;
    Headwear_Resource::Headwear_Type headwear_type() const;
    // Where the picture sits, in the head's own units (the head is about 0.44 wide, centred
    // a little above its origin): on top, over the eyes, or over the muzzle.
    static eng::Rect2 head_box(Headwear_Resource::Headwear_Type type);

    // Now on a head (the hat draws small, in the head's units) or off it (the icon again).
    void set_worn(bool worn);
    bool is_worn() const { return worn_; }

    // The release of a drag: to the first bun under `world_point` (in the physics' order), or
    // back to the inventory. The inventory is written at once, whatever happens.
    eng::Task drop(eng::Vec2 world_point);
    // The first bun at a world point, front first; none when nobody is there.
    static Bun* bun_at(eng::Vec2 world_point);

    void _draw(eng::Painter& p) override;

protected:
    void _input(eng::InputEvent& event) override;

private:
    // The hat's record goes back to the inventory and the object is discarded.
    void back_to_inventory();
    bool worn_ = false;
};
