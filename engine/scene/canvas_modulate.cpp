/*
 * Registers the tint with its tree on entering and unregisters it on leaving, while tree() is
 * still set.
 */
#include "engine/scene/canvas_modulate.h"

#include "engine/scene/scene_tree.h"

namespace eng {

void CanvasModulate::_enter_tree() {
    Node2D::_enter_tree();
    if (tree()) tree()->register_canvas_modulate(this);
}

void CanvasModulate::_exit_tree() {
    if (tree()) tree()->unregister_canvas_modulate(this);
    Node2D::_exit_tree();
}

}  // namespace eng
