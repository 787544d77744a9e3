#pragma once
// A placed object buns can use: every item, structure and the ocean. Owns its ordered bun
// seats (interaction points) and the node holding the seated buns, counts its free seats and
// reports each change to the island while the island counts it, shows its seat markers while
// something is dragged, and can go back to the inventory.

#include <vector>

#include "game/interactables/interaction_point.h"
#include "game/island/prop.h"

class Interactable : public Prop {
public:
    explicit Interactable(std::string name = "Interactable");

    std::vector<Interaction_Point*> interaction_points;
    int max_occupancy = 0;
    int free_spots = 0;
    eng::Node2D* buns = nullptr;
    eng::Node* interaction_points_node = nullptr;

    void init_prop(std::shared_ptr<Item_Resource> res) override;
    // Its picture, and a bun at its largest on every seat (with the seat's paw print).
    std::optional<eng::Rect2> drawn_reach() const override;

    // --- signals ----------------------------------------------------------------------------
    eng::Signal<int> free_spots_changed;
    eng::Signal<> interactable_unoccupied;
    eng::Signal<Interactable*> interactable_remove_occupancy_spots;

    // --- the visit, object side ---------------------------------------------------------------
    virtual void add_bun(eng::Node* bun);
    virtual void remove_bun(eng::Node* bun);
    virtual void play_interaction_animation(Interaction_Point* /*ip*/) {}
    virtual void unplay_interaction_animation(Interaction_Point* /*ip*/) {}
    virtual void _on_pet_work(eng::InputEvent& /*event*/) {}
    virtual std::string get_special_animation_suffix() const { return ""; }
    std::vector<Interaction_Point*> get_interaction_points() const;
    int get_num_poses() const;
    bool is_occupied() const override { return free_spots != max_occupancy; }
    bool is_pose_replaces_sprite_active() const;
    bool is_pose_uses_mask_active() const;
    // Counted by the island: its seats are in the island's totals.
    bool counted_by_island() const;

    // Every bun seated here leaves (with its poof when animated); decor stays.
    void despawn_buns(bool animate = true) override;
    // The seated buns pop in (or shrink away) with the object.
    eng::Task animate_appear() override;
    eng::Task animate_disappear() override;

    void show_occupation_points();
    void hide_occupation_points();

    void on_drag_start() override;

protected:
    void _ready() override;
    void _exit_tree() override;
    // A seat was taken (true) or freed (false).
    void _on_point_occupied(bool value);

private:
    bool points_taken_ = false;
};
