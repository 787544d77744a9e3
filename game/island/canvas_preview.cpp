/*
 * Moves the carried object and judges its spot in follow, which _process calls while follow_mouse
 * holds. add_to_canvas_preview takes the object from its parent and makes it a child of this
 * layer; remove_from_canvas_preview detaches it, clears the marks that follow left and returns it
 * to the caller. current_owner_ remembers the blocking node between frames, so that its seat marks
 * can be taken down later.
 */
#include "game/island/canvas_preview.h"

#include "engine/scene/scene_tree.h"
#include "game/interactables/interactable.h"
#include "game/island/cursor.h"
#include "game/island/prop.h"
#include "game/island/tile_map.h"
#include "game/state/globals.h"

CanvasPreview::CanvasPreview() : eng::CanvasLayer("CanvasPreview", 20) {
    // Follows the camera: the layer's space is the world's.
    set_follow_viewport(true);
    set_process(true);
}

bool CanvasPreview::touch() const { return tree() && tree()->is_touchscreen(); }

eng::Vec2 CanvasPreview::drop_point_for(eng::Vec2 screen) const {
    // The shift is applied in screen units, before the conversion, so its length in the world
    // varies with the zoom.
    if (touch()) screen += TOUCHSCREEN_OFFSET;
    return tree() ? tree()->canvas_transform().xform_inv(screen) : screen;
}

void CanvasPreview::add_to_canvas_preview(Prop* object, eng::Vec2 screen_position) {
    if (!object) return;
    if (Cursor* c = Cursor::get()) c->grab();
    if (object->parent()) object->parent()->remove_child(object);
    add_child(object);
    preview_ = eng::Handle<Prop>(object);
    // One unit for the touch shift: the point tinted is where the object is drawn and drops.
    object->set_position(drop_point_for(screen_position));
    last_event_position = screen_position;
    last_true_global_position = object->position();
}

eng::Task CanvasPreview::animate_disappear() {
    // Following stops so that the pointer no longer moves the object during the animation;
    // remove_from_canvas_preview resets both flags.
    preview_going = true;
    follow_mouse = false;
    if (Prop* p = preview_.get()) co_await p->animate_disappear();
}

Prop* CanvasPreview::remove_from_canvas_preview() {
    if (Cursor* c = Cursor::get()) c->reset_to_prev_cursor();
    Prop* object = preview_.get();
    // The object is returned without a parent, but one that has already been moved elsewhere is
    // left where it is.
    if (object && object->parent() == this) remove_child(object);
    preview_.reset();
    follow_mouse = true;
    if (object) {
        object->set_modulate(eng::Color::white());
        if (auto* i = dynamic_cast<Interactable*>(object)) i->hide_occupation_points();
    }
    if (auto* old = dynamic_cast<Interactable*>(current_owner_.get())) old->hide_occupation_points();
    current_owner_.reset();
    preview_going = false;
    return object;
}

void CanvasPreview::_process(double) {
    if (preview_ && follow_mouse && tree()) follow(tree()->pointer_position());
}

void CanvasPreview::follow(eng::Vec2 pointer) {
    Prop* object = preview_.get();
    Tile_Map* tiles = tilemap_.get();
    if (!object) return;
    eng::Vec2 screen = touch() ? pointer + TOUCHSCREEN_OFFSET : pointer;
    last_event_position = screen;
    last_true_global_position = tree() ? tree()->canvas_transform().xform_inv(screen) : screen;
    object->set_position(last_true_global_position);
    if (!tiles) return;
    auto* self_i = dynamic_cast<Interactable*>(object);
    // The blocking node is asked for first because its seats can then be shown; the plain check
    // further down refuses a spot without naming a node.
    eng::Node* blocker = tiles->allowed_to_move_tile_owner(object, last_true_global_position);
    if (blocker) {
        object->set_modulate(REFUSED);
        // When another node is now in the way, the seats of the former one are hidden before the
        // new one is remembered.
        if (blocker != current_owner_.get()) {
            if (auto* old = dynamic_cast<Interactable*>(current_owner_.get())) old->hide_occupation_points();
            current_owner_ = eng::Handle<eng::Node>(blocker);
        }
        if (self_i) self_i->show_occupation_points();
        if (auto* bi = dynamic_cast<Interactable*>(blocker)) bi->show_occupation_points();
    } else if (!tiles->allowed_to_move(object, last_true_global_position)) {
        object->set_modulate(REFUSED);
    } else {
        object->set_modulate(eng::Color::white());
        if (self_i) self_i->hide_occupation_points();
        if (auto* old = dynamic_cast<Interactable*>(current_owner_.get())) old->hide_occupation_points();
        current_owner_.reset();
    }
}
