#pragma once
// One ocean piece beside the beach, placed when the player buys the ocean: a lagoon with five
// seats, four item slots that each hold one floating ocean item or one bun, and a fifth seat
// for a bun only. Floating items and seated buns are put back on their points several times
// a second while the water bobs. An ocean above the island is drawn mirrored upside down. The
// player never selects, moves, flips or removes it.

#include <array>
#include <string>

#include "engine/core/task.h"
#include "game/interactables/item.h"
#include "game/island/grid_placeable.h"

class Ocean : public Item, public OceanArea {
public:
    // None: the lagoon carries floating items and their buns on slots of its own.
    std::optional<eng::Rect2> drawn_reach() const override { return std::nullopt; }
    static constexpr int ITEM_SLOTS = 4;
    // Physics frames between two re-snaps of items and buns onto their points.
    static constexpr int RESNAP_FRAMES = 8;
    // The lagoon in the piece's own frame (the origin is the piece's position).
    static constexpr float HALF_WIDTH = 150, HALF_HEIGHT = 250;

    explicit Ocean(std::string name = "Ocean");

    void init_prop(std::shared_ptr<Item_Resource> res) override;

    // Its global y lies above the island's middle.
    bool is_upper_ocean() const { return global_position().y < 0; }
    // Every item slot is taken, by an item or by a bun (the fifth seat does not count).
    bool is_ocean_full() const override;
    // Into the free item slot nearest to `pos` (the first in order on equal distance).
    void add_item_to_ocean(Prop* item, eng::Vec2 pos);
    void add_item_to_ip(Prop* item, int ip);
    // Every slot holding that item is free again.
    void remove_item_from_ocean(Prop* item);
    // The item in a slot, or none.
    Prop* item_in_slot(int slot) const;
    int slot_of(const Prop* item) const;
    // The ocean on the island whose slot holds the item, or none.
    static Ocean* holding(const Prop* item);
    // The piece has been turned upside down (an upper ocean, once the island is ready).
    bool is_mirrored_up() const { return mirrored_up_; }

    void save(IslandSave& savefile, const eng::Value& dict_to_append) override;
    void load(const eng::Value& savedict) override;

    // Presses and releases on the water do nothing.
    void _on_input_event(eng::InputEvent&, int) override {}
    bool can_mouseover() const override { return false; }
    void _draw(eng::Painter& p) override;

    // Every re-snap pass (for tests: how many have run).
    int resnap_count() const { return resnaps_; }

protected:
    void _ready() override;
    void _process(double dt) override;

private:
    eng::Task set_up();
    eng::Task restore_slots(eng::Value ocean_items);
    void resnap();

    std::array<eng::Handle<Prop>, ITEM_SLOTS> ip_item_map_;
    int frame_counter_ = 0;
    int resnaps_ = 0;
    bool mirrored_up_ = false;
    bool set_up_started_ = false;
    double time_ = 0;
};
