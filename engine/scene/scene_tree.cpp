#include "engine/scene/scene_tree.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <typeinfo>
#include <unordered_set>

#include "engine/audio/audio_server.h"
#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/core/scene_timers.h"
#include "engine/core/task.h"
#include "engine/input/input_map.h"
#include "engine/physics/physics_space.h"
#include "engine/render/light_buffer.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/scene/canvas_item.h"
#include "engine/scene/canvas_modulate.h"
#include "engine/scene/light2d.h"
#include "engine/ui/control.h"

namespace eng {
namespace {
SceneTree* g_current = nullptr;

// Nodes may be made on loader threads (scenes prepared off the main thread).
std::mutex g_orphan_mutex;
std::unordered_set<Node*>& orphans() {
    static std::unordered_set<Node*> set;
    return set;
}
std::vector<Handle<Node>>& delete_queue() {
    static std::vector<Handle<Node>> q;
    return q;
}

// What a node is, for the walks done every frame. A dynamic_cast per node per frame (and
// several per comparison while y-sorting) was the largest cost of the tree in profiles, so
// the answer is remembered (on the node: a lookup by type was still a tenth of an idle frame).
// The walks run on the main thread.
enum NodeKind : unsigned { KIND_ITEM = 1, KIND_CONTROL = 2, KIND_LAYER = 4 };

}  // namespace

// A node's type never changes once it is in the tree.
unsigned SceneTree::node_kind(const Node* n) {
    if (n->walk_kind_ != 0xff) return n->walk_kind_;
    unsigned kind = 0;
    if (dynamic_cast<const CanvasItem*>(n)) kind |= KIND_ITEM;
    if (dynamic_cast<const Control*>(n)) kind |= KIND_CONTROL;
    if (dynamic_cast<const CanvasLayer*>(n)) kind |= KIND_LAYER;
    n->walk_kind_ = std::uint8_t(kind);
    return kind;
}

bool SceneTree::draws_itself(const Node* n) { return (node_kind(n) & KIND_ITEM) != 0; }

namespace {
inline unsigned node_kind(const Node* n) { return SceneTree::node_kind(n); }

inline CanvasItem* as_item(Node* n) { return (node_kind(n) & KIND_ITEM) ? static_cast<CanvasItem*>(n) : nullptr; }
inline const CanvasItem* as_item(const Node* n) {
    return (node_kind(n) & KIND_ITEM) ? static_cast<const CanvasItem*>(n) : nullptr;
}
inline Control* as_ctl(Node* n) { return (node_kind(n) & KIND_CONTROL) ? static_cast<Control*>(n) : nullptr; }
inline bool is_layer(const Node* n) { return (node_kind(n) & KIND_LAYER) != 0; }

// Children of `n` in draw order (z_index, then y when sorted, else tree order). Unsorted, only
// the children that draw anything: the others are never looked at.
void ordered_children(const Node* n, std::vector<Node*>& out) {
    const std::vector<Node*>& children = n->children();
    const std::vector<std::uint8_t>& draws = n->child_draws();
    out.clear();
    bool any_z = false;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!draws[i]) continue;
        Node* c = children[i];
        out.push_back(c);
        if (CanvasItem* cc = as_item(c); cc && cc->z_index() != 0) any_z = true;
    }
    const CanvasItem* ci = as_item(n);
    bool ysort = ci && ci->y_sort_enabled();
    if (!ysort && !any_z) return;
    // Sorted: every child, as always (the order does not hold for a child that is no item).
    out.assign(children.begin(), children.end());
    // Keys read once per child rather than in every comparison; same comparisons as before.
    struct Key {
        Node* node;
        int z;
        float y;
        bool item;
    };
    thread_local std::vector<Key> keys;
    keys.clear();
    for (Node* c : out) {
        CanvasItem* cc = as_item(c);
        keys.push_back({c, cc ? cc->z_index() : 0, (ysort && cc) ? cc->sort_y() : 0.0f, cc != nullptr});
    }
    std::stable_sort(keys.begin(), keys.end(), [ysort](const Key& a, const Key& b) {
        if (a.z != b.z) return a.z < b.z;
        if (ysort && a.item && b.item) return a.y < b.y;
        return false;
    });
    for (size_t i = 0; i < keys.size(); ++i) out[i] = keys[i].node;
}

struct LayerRef {
    int layer;
    Node* node;  // a CanvasLayer, or the root for the world canvas
    int order;
};

void collect_layers(Node* n, std::vector<LayerRef>& out, int& order) {
    for (Node* c : n->children()) {
        if (is_layer(c)) out.push_back({static_cast<CanvasLayer*>(c)->layer(), c, order++});
        collect_layers(c, out, order);
    }
}

void sorted_layers(Node* root, std::vector<LayerRef>& layers) {
    layers.clear();
    int order = 0;
    layers.push_back({0, root, order++});
    collect_layers(root, layers, order);
    std::stable_sort(layers.begin(), layers.end(), [](const LayerRef& a, const LayerRef& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.order < b.order;
    });
}

void settle_controls(Node* n) {
    for (size_t i = 0; i < n->children().size(); ++i) {
        Node* c = n->children()[i];
        if (Control* ctl = as_ctl(c)) {
            ctl->settle_layout();
            // Controls below a non-control child of this control start new roots.
        }
        settle_controls(c);
    }
}

// An unshaded subtree met during a lit canvas, drawn once the light buffer is applied.
struct DeferredDraw {
    Node* node;
    Transform2D base, parent_xf;
    Color parent_mod;
    bool parent_is_item;
    bool clipping;
    Rect2 clip;
};

struct SortEntry {
    Node* node;
    Transform2D parent_xf;
    Color parent_mod;
    bool parent_item;
    int z;
    float y;
};

struct DrawState {
    Painter* painter;
    Transform2D stretch;
    std::vector<std::vector<Node*>>* scratch;
    // Lists for merged sorts, one per depth like `scratch`.
    std::vector<std::vector<SortEntry>>* sort_scratch;
    int depth = 0;
    bool clipping = false;
    Rect2 clip;
    // The canvas tint for shaded items; white while the light buffer does the tinting.
    Color tint;
    bool unshaded = false;
    // Set while a lit canvas is drawn: unshaded subtrees wait here.
    std::vector<DeferredDraw>* deferred = nullptr;
    bool cull = false;

    // The colour an item is drawn with, given its own inherited colour.
    Color drawn(Color self) const { return unshaded ? self : self * tint; }
};

void draw_subtree(DrawState& s, Node* n, const Transform2D& base, const Transform2D& parent_xf, Color parent_mod,
                  bool parent_is_item);

// An item whose draw bounds, under its drawing transform `xf`, land wholly off the window: it
// and everything below it draw nothing there. Sound in lit frames too: lights light from the
// tree's own list, not from this walk, and an unshaded child waiting for the lights would be
// drawn into the same window under the same transforms, so the promise covers it. The
// painter only knows the window while it keeps a frame: otherwise nothing is skipped.
inline bool off_window(const DrawState& s, const CanvasItem* ci, const Transform2D& xf) {
    return s.cull && ci->has_draw_bounds() && s.painter->culled_under(xf, ci->draw_bounds());
}

// A y-sorted node whose y-sorted children are only groups: their children are sorted together
// with the node's other children, as one depth order (the island's objects, plants and buns
// under one sorting node, each kind in a group of its own).
bool has_nested_sort(const Node* n) {
    for (const Node* c : n->children())
        if (const CanvasItem* cc = as_item(c); cc && cc->y_sort_enabled() && !(node_kind(c) & KIND_CONTROL)) return true;
    return false;
}

void collect_sorted(DrawState& s, Node* n, const Transform2D& base, const Transform2D& xf, Color mod, float y_offset,
                    std::vector<SortEntry>& out) {
    const std::vector<Node*>& children = n->children();
    const std::vector<std::uint8_t>& draws = n->child_draws();
    for (std::size_t i = 0; i < children.size(); ++i) {
        // The sort orders every entry by (z, y): one that draws nothing changes no other's place.
        if (!draws[i]) continue;
        Node* c = children[i];
        CanvasItem* cc = as_item(c);
        // An unshaded group is drawn whole (and after the lights, when they are on).
        if (cc && cc->y_sort_enabled() && !cc->is_unshaded() && !(node_kind(c) & KIND_CONTROL) && !is_layer(c)) {
            if (!cc->is_visible()) continue;
            // The group draws its own picture first, then its children join the common sort.
            Transform2D gxf = xf * cc->get_transform();
            if (off_window(s, cc, gxf)) continue;
            Color gmod = mod * cc->modulate();
            Color self = s.drawn(gmod * cc->self_modulate());
            if (self.a > 0.001f) {
                s.painter->set_transform(gxf);
                s.painter->set_modulate(self);
                cc->_draw(*s.painter);
            }
            collect_sorted(s, c, base, gxf, gmod, y_offset + cc->sort_y(), out);
            continue;
        }
        // Left out of the sort when off the window: the others keep their order.
        if (cc && cc->has_draw_bounds() && cc->is_visible() && off_window(s, cc, xf * cc->get_transform())) continue;
        out.push_back({c, xf, mod, true, cc ? cc->z_index() : 0, cc ? y_offset + cc->sort_y() : y_offset});
    }
}

void draw_merged_sort(DrawState& s, Node* n, const Transform2D& base, const Transform2D& xf, Color mod) {
    std::vector<SortEntry> local;
    std::vector<SortEntry>* list = &local;
    if (s.depth < int(s.sort_scratch->size())) list = &(*s.sort_scratch)[size_t(s.depth)];
    std::vector<SortEntry>& entries = *list;
    entries.clear();
    entries.reserve(n->children().size() * 4);
    ++s.depth;
    collect_sorted(s, n, base, xf, mod, 0.0f, entries);
    std::stable_sort(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) {
        if (a.z != b.z) return a.z < b.z;
        return a.y < b.y;
    });
    for (const SortEntry& e : entries) draw_subtree(s, e.node, base, e.parent_xf, e.parent_mod, e.parent_item);
    --s.depth;
}

void draw_subtree(DrawState& s, Node* n, const Transform2D& base, const Transform2D& parent_xf, Color parent_mod,
                  bool parent_is_item) {
    const unsigned kind = node_kind(n);
    if (kind & KIND_LAYER) return;  // drawn in its own layer pass
    CanvasItem* ci = (kind & KIND_ITEM) ? static_cast<CanvasItem*>(n) : nullptr;
    Transform2D xf = base;
    Color mod = parent_mod;
    bool restore_clip = false;
    Rect2 saved_clip = s.clip;
    bool saved_clipping = s.clipping;
    bool entered_unshaded = false;
    if (ci) {
        if (!ci->is_visible()) return;
        xf = (parent_is_item ? parent_xf : base) * ci->get_transform();
        if (off_window(s, ci, xf)) return;
        if (ci->is_unshaded() && !s.unshaded) {
            if (s.deferred) {
                s.deferred->push_back({n, base, parent_xf, parent_mod, parent_is_item, s.clipping, s.clip});
                return;
            }
            s.unshaded = entered_unshaded = true;
        }
        mod = parent_mod * ci->modulate();
        Color self = s.drawn(mod * ci->self_modulate());
        if (self.a > 0.001f) {
            s.painter->set_transform(xf);
            s.painter->set_modulate(self);
            ci->_draw(*s.painter);
        }
        if (Control* ctl = (kind & KIND_CONTROL) ? static_cast<Control*>(n) : nullptr; ctl && ctl->clip_contents()) {
            Vec2 a = xf.xform({0, 0}), b = xf.xform(ctl->size());
            Rect2 r({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(b.x - a.x), std::abs(b.y - a.y)});
            if (s.clipping) {
                Vec2 lo{std::max(r.position.x, s.clip.position.x), std::max(r.position.y, s.clip.position.y)};
                Vec2 hi{std::min(r.end().x, s.clip.end().x), std::min(r.end().y, s.clip.end().y)};
                r = Rect2(lo, {std::max(0.0f, hi.x - lo.x), std::max(0.0f, hi.y - lo.y)});
            }
            s.clip = r;
            s.clipping = true;
            s.painter->set_clip(r);
            restore_clip = true;
        }
    }
    if (ci && ci->y_sort_enabled() && has_nested_sort(n)) {
        draw_merged_sort(s, n, base, xf, mod);
    } else if (!n->children().empty()) {
        // One scratch list per depth, made once: deeper levels must not move this one.
        std::vector<Node*> local;
        std::vector<Node*>* kids = &local;
        if (s.depth < int(s.scratch->size())) kids = &(*s.scratch)[size_t(s.depth)];
        ordered_children(n, *kids);
        ++s.depth;
        for (size_t i = 0; i < kids->size(); ++i) draw_subtree(s, (*kids)[i], base, xf, mod, ci != nullptr);
        --s.depth;
    }
    if (restore_clip) {
        s.clip = saved_clip;
        s.clipping = saved_clipping;
        if (s.clipping)
            s.painter->set_clip(s.clip);
        else
            s.painter->clear_clip();
    }
    if (entered_unshaded) s.unshaded = false;
}

// Topmost visible control under `pos` (layer-space point of `n`'s layer).
Control* pick_control(Node* n, Vec2 screen_pos, bool top) {
    if (!top && is_layer(n)) return nullptr;
    CanvasItem* ci = as_item(n);
    if (ci && !ci->is_visible()) return nullptr;
    Control* ctl = as_ctl(n);
    if (ctl && ctl->clip_contents()) {
        Vec2 local = ctl->get_screen_transform().xform_inv(screen_pos);
        if (!ctl->has_point(local)) return nullptr;
    }
    std::vector<Node*> kids;
    ordered_children(n, kids);
    for (size_t i = kids.size(); i-- > 0;) {
        if (Control* hit = pick_control(kids[i], screen_pos, false)) return hit;
    }
    if (ctl && ctl->mouse_filter() != MouseFilter::IGNORE) {
        Vec2 local = ctl->get_screen_transform().xform_inv(screen_pos);
        if (ctl->has_point(local)) return ctl;
    }
    return nullptr;
}

void collect_input_nodes(Node* n, std::vector<Handle<Node>>& out) {
    if (n->is_processing_input()) out.emplace_back(n);
    for (Node* c : n->children()) collect_input_nodes(c, out);
}

}  // namespace

SceneTree::SceneTree() : physics_(std::make_unique<PhysicsSpace2D>()) {
    if (g_current) log_warning("SceneTree: a second tree replaces the current one");
    g_current = this;
    set_main_thread();
    root_ = new Node("root");
    unregister_orphan(root_);
    root_->propagate_enter(this);
    root_->propagate_ready();
}

SceneTree::~SceneTree() {
    root_->propagate_notification(NOTIFICATION_SHUTDOWN);
    // Tasks first: their frames may hold handles into the tree.
    destroy_all_tasks();
    clear_scene_timers();
    root_->propagate_exit();
    delete root_;
    root_ = nullptr;
    pressed_control_ = nullptr;
    hovered_control_ = nullptr;
    flush_delete_queue();
    // Orphans nobody freed (kept menus and such) go with the tree.
    for (;;) {
        Node* victim = nullptr;
        {
            std::lock_guard<std::mutex> lock(g_orphan_mutex);
            for (Node* n : orphans()) {
                if (!n->parent()) {
                    victim = n;
                    break;
                }
            }
        }
        if (!victim) break;
        delete victim;
    }
    destroy_all_tasks();
    clear_deferred();
    if (g_current == this) g_current = nullptr;
}

SceneTree* SceneTree::current() { return g_current; }

void SceneTree::iterate(double dt, Painter* painter) {
    ++frame_;
    last_dt_ = dt;
    elapsed_ += dt;
    std::vector<InputEvent> events;
    events.swap(pending_input_);
    for (auto& e : events) dispatch_input(e);
    root_->propagate_process(dt);
    advance_scene_timers(dt);
    AudioServer::get().update();
    process_frame.emit();
    if (painter) {
        Renderer& renderer = painter->renderer();
        const Color clear = frame_clear_color(renderer);
        // The light pass works on the whole frame, so lit frames are drawn whole.
        if (partial_redraw_ && painter->can_keep_frames() && !world_lit()) {
            renderer.begin_frame(clear, false);
            painter->begin_kept_frame();
            const Transform2D world_before = drawn_world_;
            draw(*painter);
            // A pan moves the world by whole pixels (see draw): the window's pixels move with it.
            int dx = 0, dy = 0;
            if (drawn_world_.x == world_before.x && drawn_world_.y == world_before.y) {
                dx = int(drawn_world_.origin.x - world_before.origin.x);
                dy = int(drawn_world_.origin.y - world_before.origin.y);
            }
            last_redraw_ = painter->end_kept_frame(clear, redraw_all_next_, dx, dy);
            redraw_all_next_ = false;
            last_frame_presented_ = last_redraw_.full || last_redraw_.rects > 0;
            if (before_present_) before_present_();
            if (last_frame_presented_) renderer.present();
        } else {
            painter->drop_kept_frame();
            renderer.begin_frame(clear);
            draw(*painter);
            if (before_present_) before_present_();
            renderer.present();
            last_frame_presented_ = true;
            last_redraw_ = DrawList::Outcome{true, 0, 0};
        }
    } else {
        settle_controls_if_needed();
    }
    frame_drawn.emit();
    idle_point();
}

void SceneTree::idle_point() {
    flush_deferred();
    run_idle_waiters();
    flush_deferred();
    flush_delete_queue();
}

void SceneTree::settle_controls_if_needed() {
    const std::uint64_t epoch = Control::layout_epoch(), shape = Node::structure_generation();
    if (settled_clean_ && epoch == settled_epoch_ && shape == settled_shape_) return;
    settle_controls(root_);
    // A layout step that marked a control (or added one) leaves work for the next pass.
    settled_clean_ = Control::layout_epoch() == epoch && Node::structure_generation() == shape;
    settled_epoch_ = epoch;
    settled_shape_ = shape;
}

void SceneTree::draw(Painter& painter) {
    settle_controls_if_needed();
    // Lists kept from frame to frame, so drawing allocates nothing once warm (main thread
    // only); a draw started inside a draw takes lists of its own.
    struct DrawLists {
        std::vector<std::vector<Node*>> per_depth = std::vector<std::vector<Node*>>(48);
        std::vector<std::vector<SortEntry>> sort_per_depth = std::vector<std::vector<SortEntry>>(48);
        std::vector<LayerRef> layers;
        // The tree's shape the layers were sorted for (they change only with it).
        std::uint64_t layers_shape = 0;
        bool layers_valid = false;
        std::vector<DeferredDraw> deferred;
        bool busy = false;
    };
    static DrawLists kept;
    std::optional<DrawLists> own;
    DrawLists& lists = kept.busy ? own.emplace() : kept;
    lists.busy = true;
    DrawState s;
    s.scratch = &lists.per_depth;
    s.sort_scratch = &lists.sort_per_depth;
    s.painter = &painter;
    s.stretch = stretch_transform();
    s.cull = cull_draw_bounds_;
    std::vector<LayerRef>& layers = lists.layers;
    if (const std::uint64_t shape = Node::structure_generation();
        !lists.layers_valid || lists.layers_shape != shape || lists.layers.empty() || lists.layers[0].node != root_) {
        sorted_layers(root_, layers);
        lists.layers_shape = shape;
        lists.layers_valid = true;
    }
    lights_drawn_ = -1;
    bool world_drawn = false;
    for (const LayerRef& layer : layers) {
        Transform2D base;
        const bool world = layer.node == root_;
        // The layers over the world (HUD, menus) stay where they are on the window as it pans.
        if (world_drawn && &lists == &kept) painter.mark_overlay();
        world_drawn = world_drawn || world;
        const CanvasLayer* canvas = world ? nullptr : static_cast<CanvasLayer*>(layer.node);
        if (world) {
            base = s.stretch * canvas_transform_;
            // The software renderer puts every picture at whole pixels; with the world itself at
            // whole pixels from the window a pan moves all of them alike, so kept frames can
            // move the last frame's pixels rather than draw the world again (on GPU renderers
            // too, whose pictures stay at their fractions, each moved as far). Whole frames
            // stand there as well, so a lit frame or a full redraw shows the same picture.
            if (painter.renderer().is_software() || painter.can_keep_frames())
                base.origin = {std::round(base.origin.x), std::round(base.origin.y)};
            if (&lists == &kept) drawn_world_ = base;
        } else {
            if (!canvas->is_visible()) continue;
            base = s.stretch * canvas->get_transform();
        }
        const Color tint = canvas_tint(canvas);
        // The light pass runs only on frames with a light on: the world is drawn (untinted
        // when the buffer multiplies all of it), then lit, then its unshaded parts drawn.
        const bool lit = world && world_lit();
        const bool multiply = lit && light_buffer().multiplies_canvas(painter.renderer(), tint);
        s.tint = multiply ? Color::white() : tint;
        s.unshaded = false;
        lists.deferred.clear();
        s.deferred = lit ? &lists.deferred : nullptr;
        for (Node* c : layer.node->children()) draw_subtree(s, c, base, base, Color::white(), false);
        s.deferred = nullptr;
        if (!lit) continue;
        painter.clear_clip();
        s.clipping = false;
        draw_light_pass(painter, tint, base);
        for (const DeferredDraw& d : lists.deferred) {
            s.clipping = d.clipping;
            s.clip = d.clip;
            if (s.clipping)
                painter.set_clip(s.clip);
            else
                painter.clear_clip();
            draw_subtree(s, d.node, d.base, d.parent_xf, d.parent_mod, d.parent_is_item);
        }
        painter.clear_clip();
        s.clipping = false;
        lists.deferred.clear();
    }
    painter.clear_clip();
    lists.busy = false;
}

LightBuffer& SceneTree::light_buffer() {
    if (!light_buffer_) light_buffer_ = std::make_unique<LightBuffer>();
    return *light_buffer_;
}

void SceneTree::draw_light_pass(Painter& painter, Color tint, const Transform2D& world_to_screen) {
    Renderer& renderer = painter.renderer();
    if (!light_buffer().begin(renderer, tint)) {
        // No render targets: the world stays as drawn (untinted) rather than black.
        static bool told = false;
        if (!told) log_warning("SceneTree: no light buffer on this renderer; lights are skipped");
        told = true;
        lights_drawn_ = 0;
        return;
    }
    int drawn = 0;
    for (Light2D* light : lights_) {
        if (!light->is_lighting()) continue;
        const Texture* tex = light->texture() ? light->texture().get()
                                              : painter.builtin(BuiltinTexture::SOFT_LIGHT).get();
        if (!tex) continue;
        // Lights are round: the rect of the lit square on screen, rotation ignored.
        Transform2D xf = world_to_screen * light->get_global_transform();
        Rect2 local = light->local_rect();
        Vec2 c = xf.xform(local.center());
        Vec2 half{local.size.x * 0.5f * xf.x.length(), local.size.y * 0.5f * xf.y.length()};
        light_buffer_->add(*tex, Rect2(c - half, half * 2.0f), light->color(), light->energy());
        ++drawn;
    }
    light_buffer_->apply();
    lights_drawn_ = drawn;
}

Color SceneTree::canvas_tint(const CanvasLayer* layer) const {
    Color c = layer ? layer->tint() : world_tint_;
    for (const CanvasModulate* m : canvas_modulates_) {
        if (m->canvas_layer() == layer && m->is_visible_in_tree()) c = c * m->color();
    }
    return c;
}

bool SceneTree::world_lit() const {
    for (const Light2D* light : lights_)
        if (light->is_lighting()) return true;
    return false;
}

Color SceneTree::frame_clear_color(const Renderer& renderer) {
    Color tint = canvas_tint(nullptr);
    if (tint.is_white_opaque()) return clear_color_;
    if (world_lit() && light_buffer().multiplies_canvas(renderer, tint)) return clear_color_;
    return Color(clear_color_.r * tint.r, clear_color_.g * tint.g, clear_color_.b * tint.b, clear_color_.a);
}

void SceneTree::register_light(Light2D* light) {
    if (std::find(lights_.begin(), lights_.end(), light) == lights_.end()) lights_.push_back(light);
}

void SceneTree::unregister_light(Light2D* light) {
    lights_.erase(std::remove(lights_.begin(), lights_.end(), light), lights_.end());
}

void SceneTree::register_canvas_modulate(CanvasModulate* m) {
    if (std::find(canvas_modulates_.begin(), canvas_modulates_.end(), m) == canvas_modulates_.end())
        canvas_modulates_.push_back(m);
}

void SceneTree::unregister_canvas_modulate(CanvasModulate* m) {
    canvas_modulates_.erase(std::remove(canvas_modulates_.begin(), canvas_modulates_.end(), m),
                            canvas_modulates_.end());
}

// --- groups ------------------------------------------------------------------------------------

void SceneTree::group_add(const std::string& group, Node* node) {
    auto& v = groups_[group];
    if (std::find(v.begin(), v.end(), node) == v.end()) v.push_back(node);
}

void SceneTree::group_remove(const std::string& group, Node* node) {
    auto it = groups_.find(group);
    if (it == groups_.end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), node), v.end());
}

std::vector<Node*> SceneTree::get_nodes_in_group(const std::string& group) const {
    auto it = groups_.find(group);
    if (it == groups_.end()) return {};
    return it->second;
}

void SceneTree::call_group(const std::string& group, const std::function<void(Node*)>& fn) const {
    std::vector<Handle<Node>> nodes;
    for (Node* n : get_nodes_in_group(group)) nodes.emplace_back(n);
    for (auto& h : nodes)
        if (Node* n = h.get()) fn(n);
}

bool SceneTree::has_group(const std::string& group) const {
    auto it = groups_.find(group);
    return it != groups_.end() && !it->second.empty();
}

// --- canvas ------------------------------------------------------------------------------------

void SceneTree::set_base_size(Vec2 size) {
    base_size_ = size;
    size_changed.emit();
}

void SceneTree::set_window_size(Vec2 pixels) {
    if (pixels == window_size_) return;
    window_size_ = pixels;
    for (Node* n : root_->children()) {
        if (auto* c = dynamic_cast<Control*>(n)) c->queue_layout();
    }
    std::vector<Node*> stack{root_};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        for (Node* c : n->children()) {
            if (auto* ctl = dynamic_cast<Control*>(c); ctl && ctl->uses_anchors()) ctl->queue_layout();
            stack.push_back(c);
        }
    }
    size_changed.emit();
    notify_all(NOTIFICATION_WM_SIZE_CHANGED);
}

float SceneTree::canvas_scale() const {
    if (base_size_.x <= 0 || base_size_.y <= 0) return 1;
    return std::min(window_size_.x / base_size_.x, window_size_.y / base_size_.y);
}

Vec2 SceneTree::visible_size() const {
    float s = canvas_scale();
    return s > 0 ? window_size_ / s : base_size_;
}

Transform2D SceneTree::stretch_transform() const {
    float s = canvas_scale();
    return Transform2D::make({0, 0}, 0, {s, s});
}

// --- input -------------------------------------------------------------------------------------

void SceneTree::push_input(const InputEvent& e) {
    InputEvent c = e;
    float s = canvas_scale();
    if (s > 0) {
        c.position = c.position / s;
        c.relative = c.relative / s;
    }
    pending_input_.push_back(c);
}

void SceneTree::notify_all(int what) { root_->propagate_notification(what); }

Control* SceneTree::control_at(Vec2 pos) const {
    std::vector<LayerRef> layers;
    sorted_layers(root_, layers);
    for (size_t i = layers.size(); i-- > 0;) {
        Node* ln = layers[i].node;
        if (is_layer(ln) && !static_cast<CanvasLayer*>(ln)->is_visible()) continue;
        if (Control* hit = pick_control(ln, pos, true)) return hit;
    }
    return nullptr;
}

Control* SceneTree::hovered_control() const { return hovered_control_; }

void SceneTree::forget_control(Control* c) {
    if (pressed_control_ == c) pressed_control_ = nullptr;
    if (hovered_control_ == c) hovered_control_ = nullptr;
}

void SceneTree::update_hover(Vec2 pos) {
    Control* now = control_at(pos);
    if (now == hovered_control_) return;
    Handle<Control> old(hovered_control_);
    hovered_control_ = now;
    if (old) old->set_hovered(false);
    if (now) now->set_hovered(true);
}

void SceneTree::route_gui(InputEvent& e) {
    bool press = (e.type == InputType::MOUSE_BUTTON || e.type == InputType::TOUCH) && e.pressed;
    bool release = (e.type == InputType::MOUSE_BUTTON || e.type == InputType::TOUCH) && !e.pressed;
    Control* target = nullptr;
    if (pressed_control_ && !press) {
        target = pressed_control_;
    } else {
        target = control_at(e.position);
    }
    if (press) pressed_control_ = target;
    if (release && e.buttons_held == 0) pressed_control_ = nullptr;
    Handle<Control> walk(target);
    while (Control* c = walk.get()) {
        InputEvent local = e.at(c->get_screen_transform().xform_inv(e.position));
        local.relative = c->get_screen_transform().affine_inverse().basis_xform(e.relative);
        c->route_gui_input(local);
        if (local.handled) {
            e.handled = true;
            break;
        }
        if (!walk) break;
        if (c->mouse_filter() == MouseFilter::STOP) {
            e.handled = true;
            break;
        }
        Node* p = c->parent();
        Control* next = nullptr;
        while (p && !next) {
            if (dynamic_cast<CanvasLayer*>(p)) break;
            next = dynamic_cast<Control*>(p);
            p = p->parent();
        }
        while (next && next->mouse_filter() == MouseFilter::IGNORE) {
            Node* q = next->parent();
            next = q ? dynamic_cast<Control*>(q) : nullptr;
        }
        walk = Handle<Control>(next);
    }
}

void SceneTree::dispatch_input(InputEvent& e) {
    InputMap::get().update_held(e);
    if (e.is_pointer() && e.type != InputType::WHEEL) pointer_ = e.position;
    std::vector<Handle<Node>> nodes;
    collect_input_nodes(root_, nodes);
    for (size_t i = nodes.size(); i-- > 0 && !e.handled;) {
        if (Node* n = nodes[i].get(); n && n->is_inside_tree()) n->_input(e);
    }
    if (e.is_pointer()) {
        if (e.type == InputType::MOUSE_MOTION || e.type == InputType::TOUCH_DRAG) update_hover(e.position);
        if (!e.handled) route_gui(e);
    }
    for (size_t i = nodes.size(); i-- > 0 && !e.handled;) {
        if (Node* n = nodes[i].get(); n && n->is_inside_tree()) n->_unhandled_input(e);
    }
    if (!e.handled && e.is_pointer() && world_picker_) world_picker_(e);
    if (!e.handled && e.is_pointer()) physics_->pick(e, canvas_transform_.xform_inv(e.position));
}

// --- freeing -----------------------------------------------------------------------------------

void SceneTree::queue_delete(Node* node) { delete_queue().emplace_back(node); }

void SceneTree::flush_delete_queue() {
    while (!delete_queue().empty()) {
        std::vector<Handle<Node>> q;
        q.swap(delete_queue());
        for (auto& h : q)
            if (Node* n = h.get()) Node::free_now(n);
    }
}

void SceneTree::register_orphan(Node* node) {
    std::lock_guard<std::mutex> lock(g_orphan_mutex);
    if (node->in_orphan_list_) return;
    node->in_orphan_list_ = true;
    orphans().insert(node);
}

void SceneTree::unregister_orphan(Node* node) {
    std::lock_guard<std::mutex> lock(g_orphan_mutex);
    if (!node->in_orphan_list_) return;
    node->in_orphan_list_ = false;
    orphans().erase(node);
}

std::size_t SceneTree::orphan_count() {
    std::lock_guard<std::mutex> lock(g_orphan_mutex);
    return orphans().size();
}

}  // namespace eng
