#pragma once
// One bun seat of an interactable: where a bun sits, the pose flags it takes there, and whether
// it is reserved (a bun record, before the bun exists) or taken (the bun node). Shows its
// occupation markers while something is dragged over the island.

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/scene/canvas_item.h"

class Interactable;
class Bun_Resource;

class Interaction_Point : public eng::Node2D {
public:
    enum Pose : int { GENERIC = 0, INTERACTABLE_SPECIFIC = 1 };

    explicit Interaction_Point(std::string name = "InteractionPoint");

    // --- flags of the seat (set by the object's scene) ------------------------------------------
    Pose pose_type = INTERACTABLE_SPECIFIC;
    bool use_generic_poses = false;
    std::string use_specific_anim_name;
    bool use_index = false;
    int poses_per_index = 1;
    std::string use_specific_anim_index;
    bool flip_h = false;
    bool pose_replaces_sprite = false;
    bool use_mask = false;
    bool animation_is_controlled_by_interactable = false;

    // --- state --------------------------------------------------------------------------------
    bool occupied = false;
    Interactable* parent_interactable = nullptr;  // "parent"

    // Stores the value and emits `occupied` on every call (callers call it to change it).
    void set_occupied(bool value);
    bool is_occupied() const { return occupied; }
    // Reserves (a record) or takes (a node: any object with a bun id) the seat; `occupied`
    // is emitted only when the seat was free.
    void link_bun(std::shared_ptr<Bun_Resource> record);
    void link_bun(eng::Node* bun_node, int bun_id);
    void unlink_bun();
    // The held bun (record or node) has this id and the seat is occupied.
    bool is_linked_to(int bun_id) const;
    // The seated bun node, none while only reserved.
    eng::Node* get_bun() const { return bun_node_.get(); }
    std::shared_ptr<Bun_Resource> get_reserved_record() const { return bun_record_; }
    void link_interactable(Interactable* interactable) { parent_interactable = interactable; }
    Pose get_pose_type() const { return pose_type; }
    // The pose animation id: "<item id>_<pose index>[_<sub index>]<suffix>".
    std::string get_animation_id() const;
    // Markers (shown while something is dragged).
    void show_markers(bool tint);
    void hide_markers();
    bool markers_visible() const { return markers_visible_; }
    eng::Color marker_color() const { return marker_color_; }

    eng::Signal<bool> occupied_changed;  // "occupied"

    void _draw(eng::Painter& p) override;

protected:
    void _ready() override;

private:
    std::shared_ptr<Bun_Resource> bun_record_;
    eng::Handle<eng::Node> bun_node_;
    int bun_id_ = -1;
    bool markers_visible_ = false;
    eng::Color marker_color_ = eng::Color::white();
};
