#pragma once
// Base of every UI control: a rectangle with anchors, a minimum size, size flags for
// containers, scale and rotation about a pivot, and pointer input through `_gui_input`.
// Layout is settled once a frame before drawing, so a change shows in the next drawn frame.

#include "engine/scene/canvas_item.h"
#include "engine/input/input_event.h"

namespace eng {

enum class MouseFilter { STOP, PASS, IGNORE };

enum SizeFlags : int {
    SIZE_SHRINK_BEGIN = 0,
    SIZE_FILL = 1,
    SIZE_EXPAND = 2,
    SIZE_EXPAND_FILL = 3,
    SIZE_SHRINK_CENTER = 4,
    SIZE_SHRINK_END = 8,
};

enum class LayoutPreset {
    TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT, CENTER_LEFT, CENTER_TOP, CENTER_RIGHT,
    CENTER_BOTTOM, CENTER, LEFT_WIDE, TOP_WIDE, RIGHT_WIDE, BOTTOM_WIDE, FULL_RECT,
};

class Control : public CanvasItem {
public:
    explicit Control(std::string name = {});
    ~Control() override;

    // --- rectangle ------------------------------------------------------------------------
    Vec2 position() const { return position_; }
    void set_position(Vec2 p);
    Vec2 size() const { return size_; }
    void set_size(Vec2 s);
    Rect2 rect() const { return {position_, size_}; }
    void set_rect(const Rect2& r) {
        set_position(r.position);
        set_size(r.size);
    }
    Vec2 scale() const { return scale_; }
    void set_scale(Vec2 s) { scale_ = s; }
    float rotation() const { return rotation_; }
    void set_rotation(float r) { rotation_ = r; }
    void set_rotation_degrees(float d) { rotation_ = deg_to_rad(d); }
    float rotation_degrees() const { return rad_to_deg(rotation_); }
    Vec2 pivot_offset() const { return pivot_; }
    void set_pivot_offset(Vec2 p) { pivot_ = p; }

    Transform2D get_transform() const override;
    float sort_y() const override { return position_.y; }
    // Position of the top-left corner in layer space (ignores rotation and scale).
    Vec2 global_position() const;
    void set_global_position(Vec2 p);
    // Bounding rectangle in layer space (after scale and rotation).
    Rect2 global_rect() const;
    // A layer-space point in this control's own coordinates.
    Vec2 to_local(Vec2 layer_point) const { return get_global_transform().xform_inv(layer_point); }
    bool has_point(Vec2 local) const { return Rect2({0, 0}, size_).has_point(local); }

    // --- anchors --------------------------------------------------------------------------
    // Anchors are fractions of the parent's rectangle; offsets are added to them.
    void set_anchors(float left, float top, float right, float bottom);
    void set_offsets(float left, float top, float right, float bottom);
    // Sets anchors and offsets as the preset says, keeping the current size where it applies.
    void set_anchors_preset(LayoutPreset preset, float margin = 0);
    bool uses_anchors() const { return anchored_; }
    // The rectangle that anchors are fractions of: the parent control, or the visible canvas.
    Vec2 parent_area_size() const;

    // --- minimum size and container hints -----------------------------------------------------
    Vec2 custom_minimum_size() const { return custom_min_; }
    void set_custom_minimum_size(Vec2 s);
    // max(custom minimum, the control's own content minimum)
    Vec2 combined_minimum_size() const;
    int h_size_flags() const { return h_flags_; }
    int v_size_flags() const { return v_flags_; }
    void set_h_size_flags(int f) { h_flags_ = f; queue_layout(); }
    void set_v_size_flags(int f) { v_flags_ = f; queue_layout(); }
    float stretch_ratio() const { return stretch_ratio_; }
    void set_stretch_ratio(float r) { stretch_ratio_ = r; queue_layout(); }

    // Asks for a layout pass of this control and its containers before the next draw.
    void queue_layout();
    bool layout_dirty() const { return layout_dirty_; }
    // Counts every time a control anywhere is marked for layout: while it and the tree's
    // shape hold still, a settled tree has nothing left to lay out.
    static std::uint64_t layout_epoch() { return layout_epoch_.load(std::memory_order_relaxed); }
    // Runs the pending layout of this subtree now (the tree does it before each draw).
    void settle_layout();

    // --- input ----------------------------------------------------------------------------
    MouseFilter mouse_filter() const { return mouse_filter_; }
    void set_mouse_filter(MouseFilter f) { mouse_filter_ = f; }
    bool clip_contents() const { return clip_; }
    void set_clip_contents(bool c) { clip_ = c; }
    // Marks the event being routed as handled: it goes no further.
    void accept_event();
    bool is_hovered() const { return hovered_; }

    Signal<InputEvent&> gui_input;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> resized;
    Signal<> minimum_size_changed;

    // Called by the tree.
    void route_gui_input(InputEvent& local_event);
    void set_hovered(bool h);

protected:
    // Content minimum size (text, picture); containers add their children's.
    virtual Vec2 _get_minimum_size() const { return {}; }
    // Containers place their children here.
    virtual void _layout() {}
    virtual void _gui_input(InputEvent& /*event*/) {}
    void _exit_tree() override;
    void _enter_tree() override;
    void _children_changed() override { queue_layout(); }
    // Content changed so that the minimum size may differ.
    void update_minimum_size();
    // Places a child in a given rectangle (used by containers).
    void fit_child_in_rect(Control* child, const Rect2& r);
    void apply_anchors();

    Vec2 position_;
    Vec2 size_;
    Vec2 scale_{1, 1};
    float rotation_ = 0;
    Vec2 pivot_;
    Vec2 custom_min_;
    int h_flags_ = SIZE_FILL;
    int v_flags_ = SIZE_FILL;
    float stretch_ratio_ = 1;
    MouseFilter mouse_filter_ = MouseFilter::STOP;
    bool clip_ = false;
    bool hovered_ = false;

    bool anchored_ = false;
    float anchor_[4] = {0, 0, 0, 0};
    float offset_[4] = {0, 0, 0, 0};
    bool layout_dirty_ = true;
    InputEvent* routing_ = nullptr;

private:
    void mark_layout_dirty() {
        layout_dirty_ = true;
        layout_epoch_.fetch_add(1, std::memory_order_relaxed);
    }
    static inline std::atomic<std::uint64_t> layout_epoch_{0};
};

// A child of a container whose placement the container owns.
Control* as_control(Node* n);

}  // namespace eng
