#pragma once
// The scene tree's node: ordered children, groups, lifecycle hooks and deferred freeing.
//
// Lifecycle: adding a subtree to a node inside the tree runs `_enter_tree` parent first,
// then `_ready` children first (once per node, unless `request_ready` re-arms it); removing
// runs `_exit_tree` children first (last child first), then the parent. Overrides call their
// base: hooks of creation and showing call it first, input and notifications call it last.
//
// Ownership: a parent owns its children. A node without a parent belongs to whoever made it;
// orphans still alive at shutdown are freed by the tree. Free with `queue_free` (at the end
// of the frame, so a node may free itself) or `free_now`.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace eng {

class SceneTree;
struct InputEvent;

enum NotificationId : int {
    NOTIFICATION_WM_FOCUS_IN = 1004,
    NOTIFICATION_WM_FOCUS_OUT = 1005,
    NOTIFICATION_WM_QUIT_REQUEST = 1006,
    NOTIFICATION_WM_GO_BACK_REQUEST = 1007,
    NOTIFICATION_WM_SIZE_CHANGED = 1008,
    NOTIFICATION_VISIBILITY_CHANGED = 1009,
    // The tree is about to be destroyed: join worker threads now, while every node still exists.
    NOTIFICATION_SHUTDOWN = 1010,
    // The system ends the program (SIGTERM, SIGINT): save and go, without asking anyone.
    NOTIFICATION_WM_TERMINATE_REQUEST = 1011,
};

class Node : public Object {
public:
    explicit Node(std::string name = {});
    ~Node() override;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

    // --- tree -----------------------------------------------------------------------------
    Node* parent() const { return parent_; }
    const std::vector<Node*>& children() const { return children_; }
    int child_count() const { return int(children_.size()); }
    Node* child(int index) const;
    int index() const;  // position among the parent's children, -1 without a parent

    // Takes ownership. A node that has a parent already is refused with a log line.
    void add_child(Node* child);
    template <class T, class... A>
    T* add(A&&... args) {
        T* n = new T(std::forward<A>(args)...);
        add_child(n);
        return n;
    }
    // Gives ownership back to the caller (the node is not freed).
    void remove_child(Node* child);
    void move_child(Node* child, int to_index);
    void reparent(Node* new_parent);

    // "a/b/c", "../x" or "/root/..." style paths of child names.
    Node* get_node(std::string_view path) const;
    template <class T>
    T* get(std::string_view path) const {
        return dynamic_cast<T*>(get_node(path));
    }
    Node* find_child(std::string_view name, bool recursive = true) const;
    bool has_node(std::string_view path) const { return get_node(path) != nullptr; }
    bool is_ancestor_of(const Node* node) const;
    std::string path() const;

    bool is_inside_tree() const { return tree_ != nullptr; }
    SceneTree* tree() const { return tree_; }

    // --- groups -------------------------------------------------------------------------------
    void add_to_group(const std::string& group);
    void remove_from_group(const std::string& group);
    bool is_in_group(const std::string& group) const;
    const std::vector<std::string>& groups() const { return groups_; }

    // --- lifecycle ----------------------------------------------------------------------------
    bool is_ready() const { return ready_done_; }
    void request_ready() { ready_pending_ = true; }
    void set_process(bool on) {
        if (on == processing_) return;
        processing_ = on;
        add_processing_below(on ? 1 : -1);
    }
    bool is_processing() const { return processing_; }
    void set_process_input(bool on) { input_enabled_ = on; }
    bool is_processing_input() const { return input_enabled_; }

    void queue_free();
    bool is_queued_for_deletion() const { return queued_free_; }
    // Removes the node from its parent (running the exit hooks) and deletes it now.
    static void free_now(Node* node);

    // Called by the tree: walks the subtree.
    void propagate_notification(int what);

    // Beside children(): 1 for each child that draws anything (a canvas item, or a node with
    // one below it), so the frame's walk passes the others (timers, tweens) without a look.
    const std::vector<std::uint8_t>& child_draws() const { return child_draws_; }

    // Changes whenever a node anywhere gains, loses or reorders children (or a canvas layer
    // changes its number): what the tree works out from its shape may be kept until then.
    static std::uint64_t structure_generation() { return structure_generation_.load(std::memory_order_relaxed); }

    Signal<> ready;
    Signal<> tree_entered;
    Signal<> tree_exiting;
    Signal<> tree_exited;

protected:
    virtual void _enter_tree() {}
    virtual void _ready() {}
    virtual void _exit_tree() {}
    virtual void _process(double /*dt*/) {}
    // Every input event reaches `_input` of every node that takes input, topmost first.
    virtual void _input(InputEvent& /*event*/) {}
    virtual void _unhandled_input(InputEvent& /*event*/) {}
    virtual void _notification(int /*what*/) {}
    // A child was added, removed or moved (containers re-lay themselves out).
    virtual void _children_changed() {}

    static void note_structure_change() { structure_generation_.fetch_add(1, std::memory_order_relaxed); }

private:
    friend class SceneTree;
    // `delta` more processing nodes in this subtree: counted up to the root.
    void add_processing_below(int delta);
    // Whether this node, as a child, draws anything (its type is known once it has a parent).
    bool draws_as_child() const;
    // The child at `i` now draws (or not): told up the tree while that changes what this draws.
    void set_child_draws(std::size_t i, bool on);

    void propagate_enter(SceneTree* tree);
    void propagate_ready();
    void propagate_exit();
    void propagate_process(double dt);

    std::string name_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::vector<std::string> groups_;
    SceneTree* tree_ = nullptr;
    bool ready_done_ = false;
    bool ready_pending_ = true;
    bool processing_ = false;
    // Processing nodes in this subtree, itself included: the frame's walk skips subtrees
    // without any (most of a full island's nodes never process).
    std::uint32_t processing_below_ = 0;
    // Each child's processing_below_, beside children_: the walk does not even touch the
    // children that have nothing to process.
    std::vector<std::uint32_t> child_processing_;
    std::vector<std::uint8_t> child_draws_;
    std::uint32_t drawing_children_ = 0;
    bool input_enabled_ = true;
    bool queued_free_ = false;
    bool in_orphan_list_ = false;
    // What the tree's per-frame walks need of this node's type (scene_tree.cpp), found once.
    mutable std::uint8_t walk_kind_ = 0xff;
    static inline std::atomic<std::uint64_t> structure_generation_{0};
};

}  // namespace eng
