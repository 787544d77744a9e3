/*
 * Links nodes into an owning tree and runs their lifecycle hooks. child_processing_ and
 * child_draws_ run beside children_ index for index, so whatever inserts, erases or moves a child
 * must do the same to all three. Changes in these counts travel up through add_processing_below
 * and set_child_draws, which lets the walks down skip idle branches. Attaching links and counts
 * first, then runs the enter and ready hooks; remove_child runs the exit hooks first, then
 * unlinks.
 */
#include "engine/scene/node.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"

namespace eng {

Node::Node(std::string name) : name_(std::move(name)) { SceneTree::register_orphan(this); }

Node::~Node() {
    if (parent_) {
        // Deleted while attached: detach without hooks (free_now is the proper way).
        auto& siblings = parent_->children_;
        auto it = std::find(siblings.begin(), siblings.end(), this);
        if (it != siblings.end()) {
            const std::size_t at = std::size_t(it - siblings.begin());
            parent_->child_processing_.erase(parent_->child_processing_.begin() + std::ptrdiff_t(at));
            // Cleared before its entry is erased: this lowers drawing_children_ and tells the
            // ancestors when the last drawing child goes. Erasing alone would leave the count too
            // high.
            parent_->set_child_draws(at, false);
            parent_->child_draws_.erase(parent_->child_draws_.begin() + std::ptrdiff_t(at));
            siblings.erase(it);
            if (processing_below_) parent_->add_processing_below(-int(processing_below_));
        }
        parent_ = nullptr;
    }
    // Even without a parent: a tree's root going takes its layers with it.
    note_structure_change();
    if (tree_) {
        for (auto& g : groups_) tree_->group_remove(g, this);
        tree_ = nullptr;
    }
    std::vector<Node*> kids;
    // With the list taken away and each parent_ cleared, a child's destructor skips the detach
    // block above and cannot edit the vector being walked.
    kids.swap(children_);
    child_processing_.clear();
    child_draws_.clear();
    drawing_children_ = 0;
    for (Node* c : kids) {
        c->parent_ = nullptr;
        c->tree_ = nullptr;
        delete c;
    }
    SceneTree::unregister_orphan(this);
}

Node* Node::child(int index) const {
    // Negative indexes count from the end: with three children -1 gives the last, while -4 becomes
    // -1 and returns null.
    if (index < 0) index += int(children_.size());
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return children_[size_t(index)];
}

int Node::index() const {
    if (!parent_) return -1;
    auto& s = parent_->children_;
    auto it = std::find(s.begin(), s.end(), this);
    return it == s.end() ? -1 : int(it - s.begin());
}

void Node::add_child(Node* child) {
    if (!child) return;
    if (child->parent_) {
        log_error("Node: add_child of '" + child->name_ + "' that already has a parent; reparent it instead");
        return;
    }
    // A child without a parent can still be the root above this node, which the parent check does
    // not catch.
    if (child == this || child->is_ancestor_of(this)) {
        log_error("Node: add_child would make a cycle");
        return;
    }
    SceneTree::unregister_orphan(child);
    child->parent_ = this;
    children_.push_back(child);
    child_processing_.push_back(child->processing_below_);
    // Starts at 0 so that set_child_draws sees a change and counts it; pushing the real value here
    // would make that call return early.
    child_draws_.push_back(0);
    set_child_draws(children_.size() - 1, child->draws_as_child());
    note_structure_change();
    if (child->processing_below_) add_processing_below(int(child->processing_below_));
    if (tree_) {
        // The whole subtree enters before any of it becomes ready, so _ready can rely on the nodes
        // added with it being in the tree.
        child->propagate_enter(tree_);
        child->propagate_ready();
    }
    _children_changed();
}

void Node::remove_child(Node* child) {
    if (!child || child->parent_ != this) return;
    // Runs while the child is still linked, so its hooks can reach both parent and tree.
    if (child->tree_) child->propagate_exit();
    // Searched only after the hooks, since they may have changed children_ and moved the position.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        const std::size_t at = std::size_t(it - children_.begin());
        child_processing_.erase(child_processing_.begin() + std::ptrdiff_t(at));
        set_child_draws(at, false);
        child_draws_.erase(child_draws_.begin() + std::ptrdiff_t(at));
        children_.erase(it);
        if (child->processing_below_) add_processing_below(-int(child->processing_below_));
    }
    child->parent_ = nullptr;
    note_structure_change();
    SceneTree::register_orphan(child);
    // Tests this node's tree_, because propagate_exit has already cleared the child's.
    if (tree_) child->tree_exited.emit();
    _children_changed();
}

void Node::move_child(Node* child, int to_index) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    const std::size_t from = std::size_t(it - children_.begin());
    // The count and flag travel with the child. The parent's totals stay the same, so nothing is
    // passed upward.
    const std::uint32_t count = child_processing_[from];
    const std::uint8_t draws = child_draws_[from];
    child_processing_.erase(child_processing_.begin() + std::ptrdiff_t(from));
    child_draws_.erase(child_draws_.begin() + std::ptrdiff_t(from));
    children_.erase(it);
    // The index applies to the list without the child: moving A to 1 in A B C gives B A C. Too
    // large an index means the end, a negative one the front.
    to_index = std::clamp(to_index, 0, int(children_.size()));
    children_.insert(children_.begin() + to_index, child);
    child_processing_.insert(child_processing_.begin() + to_index, count);
    child_draws_.insert(child_draws_.begin() + to_index, draws);
    note_structure_change();
    _children_changed();
}

void Node::reparent(Node* new_parent) {
    // Within a tree this runs the exit and enter hooks, but _ready only again after request_ready.
    // A null new_parent just detaches.
    if (parent_) parent_->remove_child(this);
    if (new_parent) new_parent->add_child(this);
}

Node* Node::get_node(std::string_view path) const {
    const Node* cur = this;
    if (path.empty()) return const_cast<Node*>(this);
    if (path[0] == '/') {
        if (!tree_) return nullptr;
        cur = nullptr;
        path.remove_prefix(1);
        // "/root/..." names the tree's root.
        auto slash = path.find('/');
        // With a root named "root", "/root/a/b" leaves "a/b" for the loop below, and "/root"
        // leaves nothing, which returns the root itself.
        std::string_view first = path.substr(0, slash);
        Node* root = tree_->root();
        if (first != root->name()) return nullptr;
        cur = root;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Doubled or trailing slashes give empty parts, so "a//b/" finds the same node as "a/b".
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Going above the topmost node makes cur null, which ends the loop and returns null.
            cur = cur->parent_;
            continue;
        }
        const Node* next = nullptr;
        for (Node* c : cur->children_) {
            if (c->name_ == part) {
                next = c;
                break;
            }
        }
        cur = next;
    }
    return const_cast<Node*>(cur);
}

Node* Node::find_child(std::string_view name, bool recursive) const {
    // Direct children win over deeper nodes. Below that the search goes branch by branch, so a
    // deep match under the first child beats a shallower one under the second.
    for (Node* c : children_)
        if (c->name_ == name) return c;
    if (recursive) {
        for (Node* c : children_)
            if (Node* f = c->find_child(name, true)) return f;
    }
    return nullptr;
}

bool Node::is_ancestor_of(const Node* node) const {
    for (const Node* p = node ? node->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

std::string Node::path() const {
    if (!parent_) return "/" + name_;
    return parent_->path() + "/" + name_;
}

void Node::add_to_group(const std::string& group) {
    if (is_in_group(group)) return;
    groups_.push_back(group);
    // Outside a tree only the name is kept; propagate_enter registers it later.
    if (tree_) tree_->group_add(group, this);
}

void Node::remove_from_group(const std::string& group) {
    auto it = std::find(groups_.begin(), groups_.end(), group);
    if (it == groups_.end()) return;
    groups_.erase(it);
    if (tree_) tree_->group_remove(group, this);
}

bool Node::is_in_group(const std::string& group) const {
    return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

void Node::queue_free() {
    if (queued_free_) return;
    // Keeps the node from being queued twice, and stops its own _process from here on.
    queued_free_ = true;
    SceneTree::queue_delete(this);
}

void Node::free_now(Node* node) {
    if (!node) return;
    // The exit hooks have to run before the delete: inside ~Node a virtual call no longer reaches
    // a derived _exit_tree.
    if (node->parent_) node->parent_->remove_child(node);
    delete node;
}

void Node::propagate_notification(int what) {
    _notification(what);
    // Indexed with a fresh size each time, as a handler may add children and so invalidate
    // iterators.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->propagate_notification(what);
}

void Node::propagate_enter(SceneTree* tree) {
    tree_ = tree;
    // Groups come before the hook, so the node can already be found through them in _enter_tree.
    for (auto& g : groups_) tree_->group_add(g, this);
    _enter_tree();
    tree_entered.emit();
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->propagate_enter(tree);
}

void Node::propagate_ready() {
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->propagate_ready();
    // tree_ is tested again because a child's _ready may have taken this node out of the tree.
    if (ready_pending_ && tree_) {
        // Cleared before the hook, so a request_ready made inside _ready is kept for the next
        // time.
        ready_pending_ = false;
        ready_done_ = true;
        _ready();
        ready.emit();
    }
}

void Node::propagate_exit() {
    for (size_t i = children_.size(); i-- > 0;) {
        // An exit hook may have shrunk the list since i was taken.
        if (i < children_.size()) children_[i]->propagate_exit();
    }
    tree_exiting.emit();
    // Groups and tree_ are dropped only afterwards, since overrides such as Light2D's unregister
    // through tree().
    _exit_tree();
    if (tree_) {
        for (auto& g : groups_) tree_->group_remove(g, this);
    }
    tree_ = nullptr;
}

void Node::propagate_process(double dt) {
    // The parent steps before its children. A queued node skips its own step, but its children are
    // still visited.
    if (processing_ && !queued_free_) _process(dt);
    for (size_t i = 0; i < children_.size(); ++i)
        if (child_processing_[i]) children_[i]->propagate_process(dt);
}

bool Node::draws_as_child() const { return SceneTree::draws_itself(this) || drawing_children_ > 0; }

void Node::set_child_draws(std::size_t i, bool on) {
    if (bool(child_draws_[i]) == on) return;
    const bool before = drawing_children_ > 0;
    child_draws_[i] = on;
    drawing_children_ = on ? drawing_children_ + 1 : drawing_children_ - 1;
    // The parent hears of it only when the count crosses between 0 and 1 and this node does not
    // draw by itself. A second drawing child, 1 to 2, stops here.
    if ((drawing_children_ > 0) == before || !parent_ || SceneTree::draws_itself(this)) return;
    auto& siblings = parent_->children_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it != siblings.end()) parent_->set_child_draws(std::size_t(it - siblings.begin()), !before);
}

void Node::add_processing_below(int delta) {
    for (Node* n = this; n; n = n->parent_) {
        // Added as int because delta may be negative.
        n->processing_below_ = std::uint32_t(int(n->processing_below_) + delta);
        if (Node* p = n->parent_) {
            auto it = std::find(p->children_.begin(), p->children_.end(), n);
            if (it != p->children_.end()) {
                // The parent's copy is updated at each level; a stale 0 would make
                // propagate_process skip a branch that has work.
                p->child_processing_[std::size_t(it - p->children_.begin())] = n->processing_below_;
            }
        }
    }
}

}  // namespace eng
