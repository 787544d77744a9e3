#pragma once
// The main loop. One frame: input events, process step, timers, draw, then the idle point
// (deferred calls, idle waiters, and last the nodes queued for freeing).
// Also the canvas: a base size scaled to the window ("canvas units"), the world camera's
// canvas transform, and input routed to nodes, controls and world pickers.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "engine/input/input_event.h"
#include "engine/render/draw_list.h"
#include "engine/scene/node.h"

namespace eng {

class Painter;
class Control;
class CanvasItem;
class PhysicsSpace2D;
class CanvasLayer;
class CanvasModulate;
class Light2D;
class LightBuffer;
class Renderer;

class SceneTree {
public:
    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    static SceneTree* current();

    Node* root() const { return root_; }

    // --- frames -------------------------------------------------------------------------------
    // Runs one frame of dt seconds. The painter, when given, draws it.
    void iterate(double dt, Painter* painter = nullptr);
    // Just the idle point (tests that need no frame).
    void idle_point();
    std::uint64_t frame() const { return frame_; }
    double elapsed() const { return elapsed_; }
    double last_dt() const { return last_dt_; }

    void quit(int code = 0) {
        quit_requested_ = true;
        exit_code_ = code;
    }
    bool quit_requested() const { return quit_requested_; }
    int exit_code() const { return exit_code_; }

    // --- groups -------------------------------------------------------------------------------
    std::vector<Node*> get_nodes_in_group(const std::string& group) const;
    void call_group(const std::string& group, const std::function<void(Node*)>& fn) const;
    bool has_group(const std::string& group) const;

    // --- canvas -------------------------------------------------------------------------------
    // The canvas is `base_size` units scaled uniformly to fit the window, extended along the
    // longer side (no bars). The visible size in canvas units is `visible_size()`.
    void set_base_size(Vec2 size);
    Vec2 base_size() const { return base_size_; }
    void set_window_size(Vec2 pixels);
    Vec2 window_size() const { return window_size_; }
    Vec2 visible_size() const;
    float canvas_scale() const;               // pixels per canvas unit
    Transform2D stretch_transform() const;    // canvas units -> window pixels
    // The world camera's transform (world -> canvas units), used by the root canvas and by
    // layers that follow the viewport.
    void set_canvas_transform(const Transform2D& t) { canvas_transform_ = t; }
    const Transform2D& canvas_transform() const { return canvas_transform_; }
    Color clear_color() const { return clear_color_; }
    void set_clear_color(Color c) { clear_color_ = c; }
    // Tint of the root canvas (the world), multiplying everything in it.
    Color world_tint() const { return world_tint_; }
    void set_world_tint(Color c) { world_tint_ = c; }
    // The tint a canvas is drawn with: the world tint (layer null) or the layer's own tint,
    // times every visible CanvasModulate in that canvas.
    Color canvas_tint(const CanvasLayer* layer) const;
    // Some light of the world canvas is on this frame (see Light2D::is_lighting).
    bool world_lit() const;
    // The colour a frame on this renderer starts from: the clear colour, tinted like the
    // world (untinted when the light buffer is about to multiply the whole world).
    Color frame_clear_color(const Renderer& renderer);
    // The world's light buffer (tests pick its method).
    LightBuffer& light_buffer();
    // The last drawn frame ran the light pass, and how many lights it added.
    bool light_pass_ran() const { return lights_drawn_ >= 0; }
    int lights_drawn() const { return lights_drawn_ < 0 ? 0 : lights_drawn_; }

    void draw(Painter& painter);
    // On renderers whose window keeps its pixels (software), a frame is drawn only where it
    // differs from the last one, and not at all (nor presented) when nothing changed. Off: every
    // frame is drawn whole, as on GPU renderers. The pictures are the same either way.
    void set_partial_redraw(bool on) { partial_redraw_ = on; }
    bool partial_redraw() const { return partial_redraw_; }
    // Items with draw bounds wholly off the window are skipped with everything below them
    // (CanvasItem::set_draw_bounds). Off only in tests that compare pictures with and without.
    void set_cull_draw_bounds(bool on) { cull_draw_bounds_ = on; }
    bool cull_draw_bounds() const { return cull_draw_bounds_; }
    // The next frame is drawn whole (the window was uncovered, or its pixels lost).
    void redraw_all_next() { redraw_all_next_ = true; }
    // Whether the last frame drew anything and was presented, and how much it drew.
    bool last_frame_presented() const { return last_frame_presented_; }
    const DrawList::Outcome& last_redraw() const { return last_redraw_; }

    // --- input --------------------------------------------------------------------------------
    // Queues an event (positions in window pixels); it is routed at the start of the next frame.
    void push_input(const InputEvent& event_in_pixels);
    // Routes an event at once (positions already in canvas units).
    void dispatch_input(InputEvent& event);
    // After nodes and controls: world objects get pointer events that nobody handled, first
    // through the picker when one is set, then through the physics space's areas.
    void set_world_picker(std::function<void(InputEvent&)> picker) { world_picker_ = std::move(picker); }
    // The world's collision areas (point and overlap queries, pointer picking).
    PhysicsSpace2D& physics_space() { return *physics_; }
    Control* hovered_control() const;
    Control* control_at(Vec2 canvas_point) const;
    // Pointer position in canvas units.
    Vec2 pointer_position() const { return pointer_; }
    // Desktop builds have no touch screen; tests may pretend.
    bool is_touchscreen() const { return touchscreen_; }
    void set_touchscreen(bool on) { touchscreen_ = on; }

    // Sent to every node.
    void notify_all(int what);

    // Runs after drawing and before presenting (screenshots read the frame here).
    void set_before_present(std::function<void()> fn) { before_present_ = std::move(fn); }

    Signal<> size_changed;
    Signal<> process_frame;   // after the process step, before drawing
    Signal<> frame_drawn;     // after drawing

    // --- internals used by Node -----------------------------------------------------------------
    void register_light(Light2D* light);
    void unregister_light(Light2D* light);
    void register_canvas_modulate(CanvasModulate* m);
    void unregister_canvas_modulate(CanvasModulate* m);
    void group_add(const std::string& group, Node* node);
    void group_remove(const std::string& group, Node* node);
    static void queue_delete(Node* node);
    static void register_orphan(Node* node);
    static void unregister_orphan(Node* node);
    static std::size_t orphan_count();
    // Frees the nodes queued for deletion (the last step of the idle point).
    static void flush_delete_queue();
    // Whether a node is a canvas item, a control, a layer (bits of the walks in scene_tree.cpp).
    static unsigned node_kind(const Node* n);
    // A canvas item, drawn in the walk of its parent (`n` must be fully made).
    static bool draws_itself(const Node* n);
    // Control that captured the pointer with a press; it is forgotten when it leaves the tree.
    void forget_control(Control* c);

private:
    void route_gui(InputEvent& event);
    void draw_light_pass(Painter& painter, Color tint, const Transform2D& world_to_screen);
    void update_hover(Vec2 pos);
    // Lays out the controls that asked for it (every control is looked at only when some
    // control was marked or the tree changed shape since the last pass that left none).
    void settle_controls_if_needed();

    Node* root_ = nullptr;
    // What the last layout pass saw: the layout epoch and tree shape it started from, and
    // whether nothing was marked or moved while it ran.
    std::uint64_t settled_epoch_ = 0, settled_shape_ = 0;
    bool settled_clean_ = false;
    std::unique_ptr<PhysicsSpace2D> physics_;
    std::unordered_map<std::string, std::vector<Node*>> groups_;
    std::uint64_t frame_ = 0;
    double elapsed_ = 0;
    double last_dt_ = 0;
    bool quit_requested_ = false;
    int exit_code_ = 0;

    Vec2 base_size_{1280, 720};
    Vec2 window_size_{1280, 720};
    Transform2D canvas_transform_;
    Transform2D drawn_world_;  // world to window pixels, as last drawn
    Color clear_color_ = Color::rgb8(150, 205, 235);
    Color world_tint_;
    std::vector<Light2D*> lights_;
    std::vector<CanvasModulate*> canvas_modulates_;
    std::unique_ptr<LightBuffer> light_buffer_;
    int lights_drawn_ = -1;
    bool partial_redraw_ = true;
    bool cull_draw_bounds_ = true;
    bool redraw_all_next_ = false;
    bool last_frame_presented_ = false;
    DrawList::Outcome last_redraw_;

    std::vector<InputEvent> pending_input_;
    std::function<void(InputEvent&)> world_picker_;
    std::function<void()> before_present_;
    Control* pressed_control_ = nullptr;
    Control* hovered_control_ = nullptr;
    Vec2 pointer_;
    bool touchscreen_ = false;
};

}  // namespace eng
