// The node tree's lifecycle order, groups, paths, weak handles and deferred freeing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/canvas_item.h"
#include "engine/scene/scene_tree.h"

using namespace eng;

namespace {

// Nodes have no access to the fixture, so they write through this pointer. It is set only while a
// NodeTest runs.
std::vector<std::string>* g_log = nullptr;

// Notes each lifecycle step as a word and the node's name. Only the destructor allows for a
// missing log; the other steps need the fixture's log to be set.
struct Traced : Node {
    explicit Traced(std::string n) : Node(std::move(n)) {}
    ~Traced() override {
        if (g_log) g_log->push_back("free " + name());
    }
    void _enter_tree() override { g_log->push_back("enter " + name()); }
    void _ready() override { g_log->push_back("ready " + name()); }
    void _exit_tree() override { g_log->push_back("exit " + name()); }
};

struct NodeTest : ::testing::Test {
    std::vector<std::string> log;
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
};

TEST_F(NodeTest, EnterParentFirstReadyChildrenFirstExitChildrenLastFirst) {
    SceneTree tree;
    auto* a = new Traced("a");
    a->add_child(new Traced("b"));
    a->add_child(new Traced("c"));
    // child(0) is "b", which makes the tree a(b(d), c).
    a->child(0)->add_child(new Traced("d"));
    tree.root()->add_child(a);
    // Entering goes down from the parent, while ready comes back up: "d" before "b", and "a" last,
    // so a node's _ready can count on its children being ready.
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b", "enter d", "enter c", "ready d", "ready b",
                                             "ready c", "ready a"}));
    log.clear();
    tree.root()->remove_child(a);
    // This is the enter order reversed: a, b, d, c becomes c, d, b, a. Removal only detaches, so
    // the same nodes can be added again below.
    EXPECT_EQ(log, (std::vector<std::string>{"exit c", "exit d", "exit b", "exit a"}));
    log.clear();
    tree.root()->add_child(a);  // ready does not run again unless re-armed
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b", "enter d", "enter c"}));
    log.clear();
    tree.root()->remove_child(a);
    a->request_ready();
    tree.root()->add_child(a);
    // Only the last entry is checked, since the request was made for "a" alone.
    EXPECT_EQ(log.back(), "ready a");
    log.clear();
}

TEST_F(NodeTest, QueueFreeWaitsForTheEndOfTheFrameAndHandlesGoNull) {
    SceneTree tree;
    auto* a = tree.root()->add<Traced>("a");
    Handle<Traced> h(a);
    a->queue_free();
    a->queue_free();  // twice is fine
    // Queueing does not destroy anything yet, so the handle stays valid until iterate reaches the
    // end of the frame.
    EXPECT_TRUE(h);
    EXPECT_TRUE(std::find(log.begin(), log.end(), "free a") == log.end());
    tree.iterate(0.016);
    EXPECT_FALSE(h);
    EXPECT_EQ(log.back(), "free a");
    // With "exit a" directly before the final "free a", the node left the tree before it was
    // destroyed, and the second queue_free did not free it again.
    EXPECT_EQ(log[log.size() - 2], "exit a");
}

TEST_F(NodeTest, OrphansAreFreedWithTheTree) {
    {
        SceneTree tree;
        auto* kept = new Traced("kept");  // like a menu taken off screen and kept
        kept->add_child(new Traced("child"));
        // The count is static rather than tied to this tree, so only a lower bound is asked for.
        EXPECT_GE(SceneTree::orphan_count(), 1u);
    }
    // "kept" never entered the tree and was never deleted by hand; the end of the SceneTree frees
    // it, and "child" goes with its parent.
    EXPECT_NE(std::find(log.begin(), log.end(), "free kept"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "free child"), log.end());
}

TEST_F(NodeTest, PathsAndGroups) {
    SceneTree tree;
    auto* ui = tree.root()->add<Node>("UI");
    auto* menus = ui->add<Node>("Menus");
    auto* dim = menus->add<Node>("ColorDisabler");
    EXPECT_EQ(ui->get_node("Menus/ColorDisabler"), dim);
    EXPECT_EQ(dim->get_node("../.."), ui);
    EXPECT_EQ(dim->get_node("/root/UI/Menus"), menus);
    EXPECT_EQ(ui->get_node("Menus/Nope"), nullptr);
    // The search goes deeper than direct children: "ColorDisabler" sits two levels below "UI".
    EXPECT_EQ(ui->find_child("ColorDisabler"), dim);
    EXPECT_EQ(dim->path(), "/root/UI/Menus/ColorDisabler");

    auto* bun = new Node("bun");
    bun->add_to_group("Island_Buns");  // joins the tree's group when it enters
    EXPECT_FALSE(tree.has_group("Island_Buns"));
    menus->add_child(bun);
    EXPECT_EQ(tree.get_nodes_in_group("Island_Buns"), std::vector<Node*>{bun});
    menus->remove_child(bun);
    EXPECT_TRUE(tree.get_nodes_in_group("Island_Buns").empty());
    // The node remembers its group after leaving the tree, although the tree no longer lists it.
    EXPECT_TRUE(bun->is_in_group("Island_Buns"));
    // remove_child hands the node back to the caller, who deletes it here.
    delete bun;
}

TEST_F(NodeTest, AddChildRefusesCyclesAndSecondParents) {
    SceneTree tree;
    auto* a = tree.root()->add<Node>("a");
    auto* b = a->add<Node>("b");
    log_set_stdout(false);
    // "a" is the parent of "b", so this would close a loop. The next call would give "b" a second
    // parent. Both must leave the existing links as they were.
    b->add_child(a);
    tree.root()->add_child(b);
    log_set_stdout(true);
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(a->parent(), tree.root());
    // Moving an only child to its own place changes nothing; the later move of "c" to 0 pushes "b"
    // to 1.
    a->move_child(b, 0);
    auto* c = a->add<Node>("c");
    a->move_child(c, 0);
    EXPECT_EQ(c->index(), 0);
    EXPECT_EQ(b->index(), 1);
}

// Processes by name; may change the tree while the frame's walk runs.
struct Ticker : Node {
    explicit Ticker(std::string n, bool on = true) : Node(std::move(n)) { set_process(on); }
    std::function<void()> on_tick;
    void _process(double) override {
        g_log->push_back(name());
        if (on_tick) {
            // The callback is moved out before it runs, so it fires once, and it could set a new
            // on_tick without destroying the function being run.
            auto f = std::move(on_tick);
            on_tick = nullptr;
            f();
        }
    }
};

TEST_F(NodeTest, ProcessReachesEveryProcessingNodeInTreeOrderAsTheTreeChanges) {
    SceneTree tree;
    // Runs one frame and returns a copy of its log, so every comparison sees the walk of that
    // frame only.
    auto frame = [&] {
        log.clear();
        tree.iterate(0.016, nullptr);
        return log;
    };
    using L = std::vector<std::string>;
    auto* a = tree.root()->add<Ticker>("a", false);
    auto* b = a->add<Ticker>("b", false);
    auto* c = b->add<Ticker>("c", false);
    auto* d = tree.root()->add<Ticker>("d");
    EXPECT_EQ(frame(), (L{"d"}));
    // Deep down, under nodes that do not process.
    c->set_process(true);
    // Turning a node on twice must still give it one turn per frame.
    c->set_process(true);
    EXPECT_EQ(frame(), (L{"c", "d"}));
    a->set_process(true);
    c->set_process(false);
    EXPECT_EQ(frame(), (L{"a", "d"}));
    c->set_process(true);
    a->set_process(false);
    // A subtree made apart (processing inside) and added, then taken out and put back.
    auto* e = new Ticker("e", false);
    // "f" starts processing while its parent is outside the tree, so adding "e" has to bring in a
    // processing node from further down.
    e->add<Ticker>("f");
    d->add_child(e);
    EXPECT_EQ(frame(), (L{"c", "d", "f"}));
    d->remove_child(e);
    EXPECT_EQ(frame(), (L{"c", "d"}));
    b->add_child(e);
    // "e" now follows "c" under "b", and that whole branch comes before "d" in tree order.
    EXPECT_EQ(frame(), (L{"c", "f", "d"}));
    e->reparent(tree.root());
    EXPECT_EQ(frame(), (L{"c", "d", "f"}));
    tree.root()->move_child(e, 0);
    EXPECT_EQ(frame(), (L{"f", "c", "d"}));
    // The root's children are "a", "d" and "e", so index 2 is the last place.
    tree.root()->move_child(e, 2);
    EXPECT_EQ(frame(), (L{"c", "d", "f"}));
    // Deleted while attached, and freed the proper way.
    delete c;
    EXPECT_EQ(frame(), (L{"d", "f"}));
    // Freeing "e" takes its child "f" along, which leaves only "d".
    Node::free_now(e);
    EXPECT_EQ(frame(), (L{"d"}));
    // Changes made while the walk runs count from that moment: a node turned on ahead of the
    // walk, a processing child added ahead of it, one turned off ahead of it.
    auto* g = tree.root()->add<Ticker>("g", false);
    auto* h = tree.root()->add<Ticker>("h");
    // The walk stands at "d" when this runs, with "g" and "h" still ahead. So "g" and its new
    // child get their turn in this same frame, and "h" loses its own.
    d->on_tick = [&] {
        g->set_process(true);
        g->add<Ticker>("g_kid");
        h->set_process(false);
    };
    EXPECT_EQ(frame(), (L{"d", "g", "g_kid"}));
    d->set_process(false);
    g->set_process(false);
    EXPECT_EQ(frame(), (L{"g_kid"}));
    // A node queued for deletion stops processing; its children go on until it goes.
    g->child(0)->set_process(false);
    b->set_process(true);
    b->add<Ticker>("b_kid");
    b->queue_free();
    // "b" is switched on but queued, so only its child runs. Both are gone at the end of this
    // frame, which leaves the next one empty.
    EXPECT_EQ(frame(), (L{"b_kid"}));
    EXPECT_EQ(frame(), (L{}));
}

TEST(CanvasItem, TransformsAndColoursInherit) {
    SceneTree tree;
    auto* parent = tree.root()->add<Node2D>("p");
    parent->set_position({100, 50});
    parent->set_scale({2, 2});
    parent->set_modulate(Color(1, 0.5f, 1, 0.5f));
    auto* child = parent->add<Node2D>("c");
    child->set_position({10, 0});
    child->set_self_modulate(Color(0.5f, 1, 1, 1));
    // The child's offset is scaled before the parent's position is added: 100 + 10 * 2 = 120 and
    // 50 + 0 * 2 = 50.
    EXPECT_EQ(child->global_position(), (Vec2{120, 50}));
    // Channels multiply down the tree and include the child's own self modulate: red is 1 * 0.5,
    // green 0.5 * 1 and alpha 0.5 * 1.
    Color c = child->inherited_modulate();
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    child->set_global_position({0, 0});
    // Setting a global position works backwards through the parent: (0 - 100) / 2 = -50 and (0 -
    // 50) / 2 = -25.
    EXPECT_EQ(child->position(), (Vec2{-50, -25}));
    parent->hide();
    EXPECT_FALSE(child->is_visible_in_tree());
}

}  // namespace
