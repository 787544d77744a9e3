/*
 * Keeps a control's rectangle, settles its layout and routes its input. Layout works in two
 * directions: a change marks the control and its ancestors dirty through queue_layout, and
 * settle_layout later walks down from a dirty control, fixing its own size before placing
 * children. A control's rectangle comes from its anchors or from a container through
 * fit_child_in_rect, and anchored_ records which. Signals are emitted in the middle of this work,
 * so listeners can run while a pass is still under way.
 */
#include "engine/ui/control.h"

#include <algorithm>

#include "engine/scene/scene_tree.h"

namespace eng {

// Gives null for a null node as well as for one that is not a control, so callers test the result.
Control* as_control(Node* n) { return dynamic_cast<Control*>(n); }

Control::Control(std::string name) : CanvasItem(std::move(name)) {}

Control::~Control() {
    // Asks for the current tree, not tree(), so a control that is outside the tree when destroyed
    // is forgotten too.
    if (SceneTree* t = SceneTree::current()) t->forget_control(this);
}

void Control::_enter_tree() {
    CanvasItem::_enter_tree();
    queue_layout();
}

void Control::_exit_tree() {
    // Done before the base class handles the exit, while tree() can still be asked. hovered_ is
    // cleared directly, so mouse_exited is not emitted.
    if (tree()) tree()->forget_control(this);
    hovered_ = false;
    CanvasItem::_exit_tree();
}

// Queues no layout. On an anchored or container-placed control the value lasts only until the next
// pass that places it.
void Control::set_position(Vec2 p) {
    position_ = p;
}

void Control::set_size(Vec2 s) {
    Vec2 min = combined_minimum_size();
    s.x = std::max(s.x, min.x);
    s.y = std::max(s.y, min.y);
    // Compared after raising to the minimum, so asking for 10 on a control already at its minimum
    // of 40 emits nothing.
    if (s == size_) return;
    size_ = s;
    mark_layout_dirty();
    queue_layout();
    resized.emit();
}

Transform2D Control::get_transform() const {
    if (rotation_ == 0 && scale_ == Vec2{1, 1}) return Transform2D::translation(position_);
    // With pivot (10, 0), scale 2 and position (100, 50), the origin becomes (100 + 10 - 20, 50) =
    // (90, 50). The pivot then lands on 90 + 20 = 110, the same place as without scaling.
    Transform2D t = Transform2D::make({0, 0}, rotation_, scale_);
    // about the pivot: p' = R*S*(p - pivot) + pivot + position
    t.origin = position_ + pivot_ - t.basis_xform(pivot_);
    return t;
}

// Applies only the parent's transform, so this control's own scale, rotation and pivot do not move
// the result. set_global_position inverts the same transform, which makes the two a matching pair.
Vec2 Control::global_position() const {
    Transform2D parent_xf;
    if (auto* p = dynamic_cast<CanvasItem*>(parent())) parent_xf = p->get_global_transform();
    return parent_xf.xform(position_);
}

void Control::set_global_position(Vec2 p) {
    Transform2D parent_xf;
    if (auto* par = dynamic_cast<CanvasItem*>(parent())) parent_xf = par->get_global_transform();
    set_position(parent_xf.xform_inv(p));
}

Rect2 Control::global_rect() const {
    Transform2D t = get_global_transform();
    // All four corners are needed because rotation can make any of them the extreme: a 10 by 20
    // control turned 90 degrees has a box 20 by 10.
    Vec2 corners[4] = {t.xform({0, 0}), t.xform({size_.x, 0}), t.xform({0, size_.y}), t.xform(size_)};
    Vec2 lo = corners[0], hi = corners[0];
    for (auto& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo, hi - lo};
}

// Setting either anchors or offsets switches the control to anchored placement; fit_child_in_rect
// switches it back.
void Control::set_anchors(float l, float t, float r, float b) {
    anchor_[0] = l;
    anchor_[1] = t;
    anchor_[2] = r;
    anchor_[3] = b;
    anchored_ = true;
    queue_layout();
}

void Control::set_offsets(float l, float t, float r, float b) {
    offset_[0] = l;
    offset_[1] = t;
    offset_[2] = r;
    offset_[3] = b;
    anchored_ = true;
    queue_layout();
}

void Control::set_anchors_preset(LayoutPreset preset, float m) {
    // Offsets are measured from the anchored edge, so right and bottom ones are negative.
    // TOP_RIGHT with margin 10 and size 100 by 40 in a parent 800 wide spans x from 690 to 790. An
    // axis centred on 0.5 ignores the margin, and a stretched axis ignores the current size.
    Vec2 s = size_;
    switch (preset) {
        case LayoutPreset::TOP_LEFT: set_anchors(0, 0, 0, 0); set_offsets(m, m, m + s.x, m + s.y); break;
        case LayoutPreset::TOP_RIGHT: set_anchors(1, 0, 1, 0); set_offsets(-m - s.x, m, -m, m + s.y); break;
        case LayoutPreset::BOTTOM_LEFT: set_anchors(0, 1, 0, 1); set_offsets(m, -m - s.y, m + s.x, -m); break;
        case LayoutPreset::BOTTOM_RIGHT: set_anchors(1, 1, 1, 1); set_offsets(-m - s.x, -m - s.y, -m, -m); break;
        case LayoutPreset::CENTER_LEFT: set_anchors(0, 0.5f, 0, 0.5f); set_offsets(m, -s.y / 2, m + s.x, s.y / 2); break;
        case LayoutPreset::CENTER_TOP: set_anchors(0.5f, 0, 0.5f, 0); set_offsets(-s.x / 2, m, s.x / 2, m + s.y); break;
        case LayoutPreset::CENTER_RIGHT: set_anchors(1, 0.5f, 1, 0.5f); set_offsets(-m - s.x, -s.y / 2, -m, s.y / 2); break;
        case LayoutPreset::CENTER_BOTTOM: set_anchors(0.5f, 1, 0.5f, 1); set_offsets(-s.x / 2, -m - s.y, s.x / 2, -m); break;
        case LayoutPreset::CENTER: set_anchors(0.5f, 0.5f, 0.5f, 0.5f); set_offsets(-s.x / 2, -s.y / 2, s.x / 2, s.y / 2); break;
        case LayoutPreset::LEFT_WIDE: set_anchors(0, 0, 0, 1); set_offsets(m, m, m + s.x, -m); break;
        case LayoutPreset::TOP_WIDE: set_anchors(0, 0, 1, 0); set_offsets(m, m, -m, m + s.y); break;
        case LayoutPreset::RIGHT_WIDE: set_anchors(1, 0, 1, 1); set_offsets(-m - s.x, m, -m, -m); break;
        case LayoutPreset::BOTTOM_WIDE: set_anchors(0, 1, 1, 1); set_offsets(m, -m - s.y, -m, -m); break;
        case LayoutPreset::FULL_RECT: set_anchors(0, 0, 1, 1); set_offsets(m, m, -m, -m); break;
    }
}

// A parent that is not a control falls through to the visible canvas; outside a tree the area is
// zero.
Vec2 Control::parent_area_size() const {
    if (auto* p = dynamic_cast<const Control*>(parent())) return p->size();
    if (SceneTree* t = tree()) return t->visible_size();
    return {};
}

void Control::apply_anchors() {
    if (!anchored_) return;
    Vec2 area = parent_area_size();
    float l = anchor_[0] * area.x + offset_[0];
    float t = anchor_[1] * area.y + offset_[1];
    float r = anchor_[2] * area.x + offset_[2];
    float b = anchor_[3] * area.y + offset_[3];
    Vec2 min = combined_minimum_size();
    // Too small for its content: grow away from the anchored side (both ways when centred).
    auto grow = [](float& lo, float& hi, float a0, float a1, float need) {
        // On a centred axis, 80 available against 100 needed moves each edge out by 10. A
        // stretched axis keeps its low edge and grows at the high one.
        float have = hi - lo;
        if (have >= need) return;
        float extra = need - have;
        if (a0 == a1 && a0 == 0.5f) {
            lo -= extra / 2;
            hi += extra / 2;
        } else if (a0 == 1 && a1 == 1) {
            lo -= extra;
        } else {
            hi += extra;
        }
    };
    grow(l, r, anchor_[0], anchor_[2], min.x);
    grow(t, b, anchor_[1], anchor_[3], min.y);
    position_ = {l, t};
    Vec2 s{r - l, b - t};
    if (!(s == size_)) {
        // Children's anchors are fractions of this size, so they must be placed again. Their
        // queue_layout walks up through this control too and marks it dirty once more, which leads
        // to another pass.
        size_ = s;
        resized.emit();
        for (Node* c : children())
            if (auto* cc = as_control(c)) cc->queue_layout();
    }
}

void Control::set_custom_minimum_size(Vec2 s) {
    custom_min_ = s;
    update_minimum_size();
}

// Worked out afresh on each call. Containers call it on their children, so one call can walk a
// whole subtree.
Vec2 Control::combined_minimum_size() const {
    Vec2 own = _get_minimum_size();
    return {std::max(own.x, custom_min_.x), std::max(own.y, custom_min_.y)};
}

// Marks the whole chain because a child's minimum can change the size of every container above it.
// It stops at the first ancestor that is not a control, so layout under a plain node does not
// reach controls higher up.
void Control::queue_layout() {
    for (Node* n = this; n; n = n->parent()) {
        auto* c = as_control(n);
        if (!c) break;
        c->mark_layout_dirty();
    }
}

void Control::update_minimum_size() {
    queue_layout();
    minimum_size_changed.emit();
}

void Control::settle_layout() {
    // A clean control ends the walk without looking at its children, so a dirty child is found
    // only if its ancestors were marked as well. That is what queue_layout ensures.
    if (!layout_dirty_) return;
    // Cleared before the work starts, so a mark made during the pass survives to the next one.
    layout_dirty_ = false;
    if (anchored_) {
        apply_anchors();
    } else {
        Vec2 min = combined_minimum_size();
        // Without anchors the size only grows to the minimum here; a smaller minimum later does
        // not shrink it.
        if (size_.x < min.x || size_.y < min.y) {
            size_ = {std::max(size_.x, min.x), std::max(size_.y, min.y)};
            resized.emit();
        }
    }
    // Children are settled after this, so each one lays out its own content in the size it has
    // just been given.
    _layout();
    // The count is read again each time, as a resized listener may add or remove children.
    for (size_t i = 0; i < children().size(); ++i) {
        if (auto* c = as_control(children()[i])) {
            // Marked even when clean, because its rectangle depends on this control's size, which
            // may have changed.
            if (c->anchored_) c->mark_layout_dirty();
            c->settle_layout();
        }
    }
    // A layout step may have dirtied us again (text measured late); settle next frame.
}

void Control::fit_child_in_rect(Control* child, const Rect2& r) {
    Vec2 min = child->combined_minimum_size();
    Rect2 out = r;
    // Without SIZE_FILL the child keeps its minimum: at 40 in a slot 100 wide, centre shifts it by
    // 30 and end by 60. SIZE_EXPAND alone claims room from a box but leaves the child at the start
    // of it.
    if (!(child->h_flags_ & SIZE_FILL)) {
        out.size.x = min.x;
        if (child->h_flags_ & SIZE_SHRINK_CENTER) out.position.x += (r.size.x - min.x) / 2;
        else if (child->h_flags_ & SIZE_SHRINK_END) out.position.x += r.size.x - min.x;
    }
    if (!(child->v_flags_ & SIZE_FILL)) {
        out.size.y = min.y;
        if (child->v_flags_ & SIZE_SHRINK_CENTER) out.position.y += (r.size.y - min.y) / 2;
        else if (child->v_flags_ & SIZE_SHRINK_END) out.position.y += r.size.y - min.y;
    }
    child->anchored_ = false;
    child->position_ = out.position;
    if (!(child->size_ == out.size)) {
        child->size_ = out.size;
        // Marks only the child. queue_layout would also mark the container that is laying out now,
        // and so ask for another pass each time.
        child->mark_layout_dirty();
        child->resized.emit();
    }
}

void Control::accept_event() {
    // Works only while route_gui_input is running; at other times routing_ is null and the call
    // does nothing.
    if (routing_) routing_->handled = true;
}

void Control::route_gui_input(InputEvent& local_event) {
    // The earlier event is put back at the end, so a nested call does not lose the outer one. The
    // handle is tested after each handler because either may free this control. The signal goes
    // out even if _gui_input accepted the event.
    InputEvent* prev = routing_;
    routing_ = &local_event;
    Handle<Control> self(this);
    _gui_input(local_event);
    if (self) gui_input.emit(local_event);
    if (self) routing_ = prev;
}

void Control::set_hovered(bool h) {
    if (h == hovered_) return;
    // Stored before the signals, so a listener that asks is_hovered sees the new state.
    hovered_ = h;
    if (h)
        mouse_entered.emit();
    else
        mouse_exited.emit();
}

}  // namespace eng
