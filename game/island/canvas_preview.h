#pragma once
// The layer that carries the object being dragged (a placed object picked up, a new one from
// the inventory, a hat). Its transform is always the world camera's, so the object is drawn
// where it would stand while it follows the pointer; every frame it asks the placement grid
// whether the object could stand there, tints it where it cannot, and shows the seats of the
// object in the way. The drop itself belongs to the island.

#include "engine/core/task.h"
#include "engine/scene/canvas_item.h"

class Prop;
class Tile_Map;

class CanvasPreview : public eng::CanvasLayer {
public:
    static constexpr eng::Vec2 TOUCHSCREEN_OFFSET{-20, -20};
    static inline const eng::Color REFUSED = eng::Color::rgb8(0xf6, 0x7d, 0x7d);

    CanvasPreview();

    Prop* preview() const { return preview_.get(); }
    bool preview_going = false;
    bool follow_mouse = true;
    eng::Vec2 last_event_position;
    eng::Vec2 last_true_global_position;
    eng::Node* current_tile_owner_collision() const { return current_owner_.get(); }

    void init_tilemap(Tile_Map* tiles) { tilemap_ = eng::Handle<Tile_Map>(tiles); }
    void add_to_canvas_preview(Prop* object, eng::Vec2 screen_position);
    eng::Task animate_disappear();
    Prop* remove_from_canvas_preview();
    // The world point under a screen position, with the touch shift on touch devices.
    eng::Vec2 drop_point_for(eng::Vec2 screen_position) const;

    // One frame of following (the tree calls it; tests too).
    void follow(eng::Vec2 pointer_screen_position);

protected:
    void _process(double dt) override;

private:
    bool touch() const;
    eng::Handle<Prop> preview_;
    eng::Handle<Tile_Map> tilemap_;
    eng::Handle<eng::Node> current_owner_;
};
