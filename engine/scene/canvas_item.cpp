/*
 * Works out what an item inherits by walking up its parents on each call; no result is kept. The
 * visibility and colour walks pass through plain nodes and stop at the nearest CanvasLayer. The
 * transform walk stops at the first parent that is not a canvas item, so a plain node in between
 * starts a new space.
 */
#include "engine/scene/canvas_item.h"

#include "engine/scene/scene_tree.h"

namespace eng {

void CanvasItem::set_visible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    visibility_changed.emit();
    propagate_notification(NOTIFICATION_VISIBILITY_CHANGED);
}

bool CanvasItem::is_visible_in_tree() const {
    if (!is_inside_tree()) return false;
    for (const Node* n = this; n; n = n->parent()) {
        if (auto* ci = dynamic_cast<const CanvasItem*>(n)) {
            if (!ci->visible_) return false;
        } else if (auto* layer = dynamic_cast<const CanvasLayer*>(n)) {
            return layer->is_visible();
        }
    }
    return true;
}

Color CanvasItem::inherited_modulate() const {
    Color c = self_modulate_;
    bool unshaded = false;
    // The cast in the loop resets this for each plain node, so it ends non-null only when the
    // break found a layer.
    const CanvasLayer* layer = nullptr;
    for (const Node* n = this; n; n = n->parent()) {
        if (auto* ci = dynamic_cast<const CanvasItem*>(n)) {
            c = c * ci->modulate_;
            unshaded = unshaded || ci->unshaded_;
        } else if ((layer = dynamic_cast<const CanvasLayer*>(n))) {
            break;
        }
    }
    if (unshaded) return c;
    // A null layer stands for the root canvas. Outside a tree only the layer's own tint is left to
    // apply.
    if (SceneTree* t = tree()) return c * t->canvas_tint(layer);
    return layer ? c * layer->tint() : c;
}

Transform2D CanvasItem::get_global_transform() const {
    Transform2D t = get_transform();
    for (const Node* n = parent(); n; n = n->parent()) {
        auto* ci = dynamic_cast<const CanvasItem*>(n);
        if (!ci) break;
        t = ci->get_transform() * t;
    }
    return t;
}

CanvasLayer* CanvasItem::canvas_layer() const {
    for (Node* n = parent(); n; n = n->parent())
        if (auto* l = dynamic_cast<CanvasLayer*>(n)) return l;
    return nullptr;
}

Transform2D CanvasItem::layer_to_screen() const {
    if (CanvasLayer* l = canvas_layer()) return l->get_transform();
    if (SceneTree* t = tree()) return t->canvas_transform();
    return {};
}

Transform2D CanvasItem::get_screen_transform() const { return layer_to_screen() * get_global_transform(); }

void Node2D::set_global_position(Vec2 p) {
    Transform2D parent_xf;
    if (auto* par = dynamic_cast<CanvasItem*>(parent())) parent_xf = par->get_global_transform();
    // Under an unscaled, unrotated parent at (100, 0), p = (300, 0) stores (200, 0).
    position_ = parent_xf.xform_inv(p);
}

Transform2D CanvasLayer::get_transform() const {
    Transform2D t = Transform2D::make(offset_, 0, scale_);
    // The right-hand transform applies first: camera, then this layer's scale and offset.
    if (follow_viewport_) {
        if (SceneTree* tr = tree()) t = t * tr->canvas_transform();
    }
    return t;
}

}  // namespace eng
