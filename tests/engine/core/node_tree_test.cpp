/*
 * Builds small trees of Node, Node2D and Control objects, mostly under a SceneTree, and checks
 * ownership, names, paths, callback order, deferred freeing, fixed steps, pausing, groups,
 * transforms and layout. Callback order is observed through Probe, whose instances in a test write
 * to one shared log that is then compared as a list. Time moves only through SceneTree::iteration,
 * which runs physics steps, then the process pass, then frees queued nodes. Each log is declared
 * before the tree that holds its probes, so it outlives their pointers to it.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/control.h"
#include "engine/core/node.h"
#include "engine/core/node2d.h"
#include "engine/core/node_ref.h"
#include "engine/core/scene_tree.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// A node that writes its lifecycle into a shared log and runs optional hooks.
class Probe : public Node {
public:
    // The log is borrowed, not owned, and must outlive the probe, which may still write to it on
    // exit.
    Probe(std::string name, std::vector<std::string>* log) : Node(std::move(name)), log_(log) {}

    // Hooks may stay empty, as each is tested before its call. They receive the probe itself, so a
    // lambda needs no captured pointer to a node that may be freed.
    std::function<void(Probe&)> on_process;
    std::function<void(Probe&)> on_ready;
    std::function<void(Probe&)> on_exit;
    int process_count = 0;
    int physics_count = 0;
    // Starts below zero so that a probe that never ran differs from one that ran with a delta of
    // 0.
    double last_delta = -1.0;

    // Public so that a signal can be bound to it as a member function.
    void ping() { log_->push_back("ping " + get_name()); }

protected:
    void _enter_tree() override { log_->push_back("enter " + get_name()); }
    void _ready() override {
        // The entry is written before the hook runs, so whatever the hook adds to the tree shows
        // up in the log after this node's own "ready".
        log_->push_back("ready " + get_name());
        if (on_ready) on_ready(*this);
    }
    void _exit_tree() override {
        log_->push_back("exit " + get_name());
        if (on_exit) on_exit(*this);
    }
    void _process(double delta) override {
        ++process_count;
        last_delta = delta;
        if (log_process) log_->push_back("process " + get_name());
        if (on_process) on_process(*this);
    }
    void _physics_process(double) override {
        ++physics_count;
        if (log_process) log_->push_back("physics " + get_name());
    }

public:
    // Off by default, so that frames run by a test do not mix per-frame entries into its lifecycle
    // log.
    bool log_process = false;

private:
    std::vector<std::string>* log_;
};

// Returns copies of the names in child order, so the result stays valid after children are moved
// or destroyed.
std::vector<std::string> child_names(const Node& node) {
    std::vector<std::string> out;
    for (int i = 0; i < node.get_child_count(); ++i) out.push_back(node.get_child(i)->get_name());
    return out;
}

TEST(NodeTree, ChildrenKeepInsertionOrderAndMove) {
    Node parent("P");
    Node* a = parent.add_child(std::make_unique<Node>("A"));
    Node* b = parent.add_child(std::make_unique<Node>("B"));
    parent.add_child(std::make_unique<Node>("C"));
    EXPECT_THAT(child_names(parent), ElementsAre("A", "B", "C"));

    // The index is the position in the finished list: A leaves the front, B and C shift down, and
    // A lands at 2.
    EXPECT_TRUE(parent.move_child(a, 2));
    EXPECT_THAT(child_names(parent), ElementsAre("B", "C", "A"));
    EXPECT_TRUE(parent.move_child(a, 0));
    EXPECT_TRUE(parent.move_child(b, -1));  // from the end
    EXPECT_THAT(child_names(parent), ElementsAre("A", "C", "B"));
    EXPECT_EQ(b->get_index(), 2);

    // Removal hands ownership back to the caller. The checks on b below are valid because `taken`
    // keeps it alive.
    std::unique_ptr<Node> taken = parent.remove_child(b);
    ASSERT_EQ(taken.get(), b);
    EXPECT_EQ(b->get_parent(), nullptr);
    EXPECT_THAT(child_names(parent), ElementsAre("A", "C"));
    Node stranger("S");
    // A node that is not a child is refused with null or false. This one lives on the stack, so
    // the parent must never take ownership of it.
    EXPECT_EQ(parent.remove_child(&stranger), nullptr);
    EXPECT_FALSE(parent.move_child(&stranger, 0));
}

TEST(NodeTree, RefusesChildrenOwnedElsewhereOrHoldingTheParent) {
    auto top = std::make_unique<Node>("Top");
    Node* mid = top->add_child(std::make_unique<Node>("Mid"));
    EXPECT_EQ(mid->add_child(nullptr), nullptr);
    // The caller's pointer holds the subtree that contains `mid`: adding it would make a cycle.
    Node* raw_top = top.get();
    // The raw pointer was taken before this move because `top` can no longer be relied on to reach
    // the node afterwards.
    EXPECT_EQ(mid->add_child(std::move(top)), nullptr);
    EXPECT_EQ(raw_top->get_child(0), mid);  // nothing was destroyed or moved
    // Deleting by hand relies on nobody owning the subtree any more: `top` gave it up in the move,
    // and the refusal neither adopted nor destroyed it.
    delete raw_top;
}

TEST(NodeTree, SiblingNamesAreMadeUnique) {
    struct Case {
        std::vector<std::string> existing;
        std::string added;
        std::string expected;
    };
    // Only equal full names clash, so a shared prefix such as "Window_" changes nothing. A number
    // at the end is counted up rather than appended to: a second "Slot2" becomes "Slot3", not
    // "Slot22". An empty name falls back to "Node", and a slash becomes an underscore because it
    // separates the parts of a path.
    const std::vector<Case> cases = {
        {{"Slot"}, "Slot", "Slot2"},
        {{"Slot", "Slot2"}, "Slot", "Slot3"},
        {{"Slot2"}, "Slot2", "Slot3"},
        {{"Window_bag"}, "Window_item", "Window_item"},
        {{}, "", "Node"},
        {{"Node"}, "", "Node2"},
        {{}, "a/b", "a_b"},
    };
    for (const Case& c : cases) {
        Node parent("P");
        for (const std::string& n : c.existing) parent.add_child(std::make_unique<Node>(n));
        Node* added = parent.add_child(std::make_unique<Node>(c.added));
        EXPECT_EQ(added->get_name(), c.expected) << "adding '" << c.added << "'";
    }

    Node parent("P");
    parent.add_child(std::make_unique<Node>("A"));
    Node* b = parent.add_child(std::make_unique<Node>("B"));
    // Renaming passes through the same uniqueness rule as adding: "A" is taken by the sibling, so
    // this node gets "A2".
    b->set_name("A");
    EXPECT_EQ(b->get_name(), "A2");
    b->set_name("B");  // renaming to its own free name is kept
    EXPECT_EQ(b->get_name(), "B");
}

TEST(NodeTree, FindsNodesByPath) {
    SceneTree tree;
    Node* app = tree.get_root()->add_child(std::make_unique<Node>("GameApp"));
    Node* hud = app->add_child(std::make_unique<Node>("HUD"));
    Node* stick = hud->add_child(std::make_unique<Node>("MoveJoystick"));
    Node* attack = hud->add_child(std::make_unique<Node>("Attack"));

    struct Case {
        const Node* from;
        const char* path;
        const Node* expected;
    };
    // Relative paths start at the node asked, so "../Attack" from the joystick climbs to HUD and
    // then descends. A slash at the end is ignored, an empty path finds nothing, and climbing
    // above the root gives null.
    const std::vector<Case> cases = {
        {app, "HUD/MoveJoystick", stick},
        {app, "./HUD/Attack", attack},
        {stick, "../Attack", attack},
        {stick, "../../HUD", hud},
        {stick, "/root/GameApp/HUD", hud},
        {stick, "/root", tree.get_root()},
        {app, "HUD/", hud},
        {app, ".", app},
        {app, "HUD/Missing", nullptr},
        {app, "", nullptr},
        {app, "/GameApp", nullptr},  // absolute paths start at the root's name
        {tree.get_root(), "..", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(c.from->get_node(c.path), c.expected) << c.path;
    EXPECT_EQ(stick->get_path(), "/root/GameApp/HUD/MoveJoystick");

    EXPECT_EQ(app->find_child("Attack"), attack);
    // Passing false limits the search to direct children, and Attack is a grandchild of GameApp.
    EXPECT_EQ(app->find_child("Attack", false), nullptr);
    EXPECT_EQ(app->find_child("HUD", false), hud);

    // A node outside any tree has no absolute paths.
    Node loose("Loose");
    loose.add_child(std::make_unique<Node>("Inner"));
    EXPECT_NE(loose.get_node("Inner"), nullptr);
    EXPECT_EQ(loose.get_node("/root"), nullptr);
}

TEST(NodeTree, EntersTopDownReadiesBottomUpOnceAndExitsBottomUp) {
    std::vector<std::string> log;
    SceneTree tree;
    auto a = std::make_unique<Probe>("A", &log);
    // The cast is sound because add_child returns the very node it was given, only typed as Node.
    Probe* b = static_cast<Probe*>(a->add_child(std::make_unique<Probe>("B", &log)));
    b->add_child(std::make_unique<Probe>("C", &log));
    a->add_child(std::make_unique<Probe>("D", &log));
    int ready_signals = 0;
    a->ready.connect([&] { ++ready_signals; });
    // The subtree was complete before it joined the tree, so the log is still empty here and this
    // one call produces all the entries below.
    Probe* raw_a = static_cast<Probe*>(tree.get_root()->add_child(std::move(a)));
    // A parent enters before its children but becomes ready only after all of them, so a ready
    // callback can count on finished children. D is ready after B because siblings keep their
    // order.
    EXPECT_THAT(log, ElementsAre("enter A", "enter B", "enter C", "enter D", "ready C", "ready B", "ready D",
                                 "ready A"));
    EXPECT_EQ(ready_signals, 1);
    EXPECT_TRUE(raw_a->is_inside_tree());
    EXPECT_EQ(raw_a->get_tree(), &tree);

    log.clear();
    std::unique_ptr<Node> detached = tree.get_root()->remove_child(raw_a);
    // Exit is the exact reverse of enter, so a child leaves while its parent is still in the tree.
    EXPECT_THAT(log, ElementsAre("exit D", "exit C", "exit B", "exit A"));
    EXPECT_FALSE(b->is_inside_tree());
    EXPECT_EQ(b->get_tree(), nullptr);

    log.clear();
    // The subtree stayed alive in `detached`, so the same nodes enter again with the state they
    // had, including having been ready once.
    tree.get_root()->add_child(std::move(detached));
    EXPECT_THAT(log, ElementsAre("enter A", "enter B", "enter C", "enter D"));  // no second ready
    EXPECT_EQ(ready_signals, 1);
}

TEST(NodeTree, ChildrenAddedByCallbacksEnterAndReadyExactlyOnce) {
    std::vector<std::string> log;
    SceneTree tree;
    auto a = std::make_unique<Probe>("A", &log);
    a->on_ready = [&](Probe& self) {
        // Builds its own content on ready, as pages do.
        self.add_child(std::make_unique<Probe>("Built", &log));
    };
    a->add_child(std::make_unique<Probe>("Static", &log));
    tree.get_root()->add_child(std::move(a));
    // "Built" joins while the ready pass for A's subtree is still under way. It must get its own
    // enter and ready, and the pass must not visit it a second time.
    EXPECT_THAT(log, ElementsAre("enter A", "enter Static", "ready Static", "ready A", "enter Built",
                                 "ready Built"));
}

TEST(QueueFree, HappensAtTheEndOfTheFrame) {
    std::vector<std::string> log;
    SceneTree tree;
    Probe* first = tree.get_root()->add<Probe>("First", &log);
    Probe* second = tree.get_root()->add<Probe>("Second", &log);
    // A NodeRef turns empty when its node is destroyed, so it can be tested after the frame, when
    // the raw pointer would dangle.
    NodeRef<Probe> first_ref(first);
    bool first_seen_by_second = false;
    first->on_process = [](Probe& self) {
        self.queue_free();
        self.queue_free();  // a second call changes nothing
    };
    // Second is processed after First, so finding First here shows that queue_free does not detach
    // the node at once.
    second->on_process = [&](Probe& self) { first_seen_by_second = self.get_node("../First") != nullptr; };

    tree.iteration(1.0 / 60.0);
    EXPECT_TRUE(first_seen_by_second);
    EXPECT_FALSE(first_ref);
    EXPECT_EQ(first_ref.get(), nullptr);
    EXPECT_EQ(tree.get_root()->get_node("First"), nullptr);
    EXPECT_EQ(tree.get_root()->get_node("Second"), second);

    // A further frame shows that the survivor is still processed, once per frame, after its
    // sibling has gone.
    tree.iteration(1.0 / 60.0);
    EXPECT_EQ(second->process_count, 2);
}

TEST(QueueFree, ChildMayFreeItselfAndItsParentFromACallback) {
    std::vector<std::string> log;
    SceneTree tree;
    Probe* page = tree.get_root()->add<Probe>("Page", &log);
    Probe* button = page->add<Probe>("Button", &log);
    Probe* sibling = page->add<Probe>("Sibling", &log);
    NodeRef<Node> page_ref(page), button_ref(button), sibling_ref(sibling);
    // Counted outside the probe, because its own counter is destroyed along with it.
    int sibling_runs = 0;
    sibling->on_process = [&](Probe&) { ++sibling_runs; };
    button->on_process = [](Probe& self) {
        // Both the button and the page that owns it end up queued. Freeing either affects the
        // other's entry, yet each node must be destroyed only once.
        self.queue_free();
        self.get_parent()->queue_free();
    };
    tree.iteration(1.0 / 60.0);
    // The sibling still ran this frame: freeing waits for the end of it.
    EXPECT_EQ(sibling_runs, 1);
    EXPECT_FALSE(page_ref);
    EXPECT_FALSE(button_ref);
    // The sibling was never queued; it goes because the page owns it.
    EXPECT_FALSE(sibling_ref);
    EXPECT_EQ(tree.get_root()->get_child_count(), 0);
}

TEST(QueueFree, NodeRemovedAndDestroyedMidPassIsNotProcessed) {
    std::vector<std::string> log;
    SceneTree tree;
    // The killer is added first, so its callback runs before the victim's turn in the same pass.
    Probe* killer = tree.get_root()->add<Probe>("Killer", &log);
    Probe* victim = tree.get_root()->add<Probe>("Victim", &log);
    int victim_runs = 0;
    victim->on_process = [&](Probe&) { ++victim_runs; };
    killer->on_process = [](Probe& self) {
        // Detaching and dropping at once is allowed; the tree must not touch the node afterwards.
        if (Node* v = self.get_node("../Victim")) self.get_parent()->remove_child(v).reset();
    };
    tree.iteration(1.0 / 60.0);
    // The victim was due later in this pass, so a pass that kept plain pointers to the nodes would
    // have called into a destroyed object.
    EXPECT_EQ(victim_runs, 0);
    EXPECT_EQ(tree.get_root()->get_child_count(), 1);
}

TEST(QueueFree, FreesWhatExitCallbacksQueueInTheSameFrame) {
    std::vector<std::string> log;
    SceneTree tree;
    Probe* window = tree.get_root()->add<Probe>("Window", &log);
    Probe* notice = tree.get_root()->add<Probe>("Notice", &log);
    NodeRef<Node> notice_ref(notice);
    window->on_exit = [](Probe& self) {
        // The lookup climbs through the parent, so it depends on the window still being attached
        // while its exit callback runs.
        if (Node* n = self.get_node("../Notice")) n->queue_free();
    };
    window->queue_free();
    // A single frame must free both nodes: the notice is queued only while the window is being
    // freed, so freeing has to go on until the queue stays empty. A delta of zero does not hold it
    // back.
    tree.iteration(0.0);
    EXPECT_FALSE(notice_ref);
}

TEST(QueueFree, NodeOutsideTheTreeWaitsUntilItJoinsOne) {
    SceneTree tree;
    auto loose = std::make_unique<Node>("Loose");
    NodeRef<Node> ref(loose.get());
    // With no tree there is no end of frame to wait for, so the node is only marked and stays
    // alive.
    loose->queue_free();
    EXPECT_TRUE(loose->is_queued_for_deletion());
    Node* raw = tree.get_root()->add_child(std::move(loose));
    // Joining the tree does not free the node at once, and add_child still returns a usable
    // pointer; the mark takes effect at the end of the next frame.
    EXPECT_EQ(raw, ref.get());
    tree.iteration(0.0);
    EXPECT_FALSE(ref);
}

TEST(QueueFree, FreedReceiverIsDisconnectedFromSignals) {
    std::vector<std::string> log;
    SceneTree tree;
    Probe* receiver = tree.get_root()->add<Probe>("Receiver", &log);
    sigc::signal<void()> notice;
    // sigc::mem_fun ties the slot to the receiver through sigc::trackable, so the connection ends
    // when the receiver dies. A lambda that captured the pointer would not get this.
    notice.connect(sigc::mem_fun(*receiver, &Probe::ping));
    notice.emit();
    receiver->queue_free();
    tree.iteration(0.0);
    // Emitting after the free must reach nobody; the log below therefore holds one ping, from the
    // first emit.
    notice.emit();
    EXPECT_THAT(log, ElementsAre("enter Receiver", "ready Receiver", "ping Receiver", "exit Receiver"));
}

TEST(FixedStep, RunsPhysicsAtTheFixedRateWithACap) {
    struct Case {
        const char* what;
        std::vector<double> frames;
        std::vector<int> steps;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The default rate is 60 steps per second, and unused time carries over, so frames of 1/120
    // give 0, 1, 0. A stall of one second would need 60 steps but runs 8, and the rest is dropped:
    // the next normal frame gives 1, not another 8. Negative, NaN and infinite deltas add no time.
    const std::vector<Case> cases = {
        {"30 fps", {1.0 / 30.0, 1.0 / 30.0}, {2, 2}},
        {"60 fps", {1.0 / 60.0, 1.0 / 60.0, 1.0 / 60.0}, {1, 1, 1}},
        {"120 fps accumulates", {1.0 / 120.0, 1.0 / 120.0, 1.0 / 120.0}, {0, 1, 0}},
        {"stall is capped and dropped", {1.0, 1.0 / 60.0}, {8, 1}},
        {"bad deltas count as zero", {-1.0, std::nan(""), inf}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        // Each case needs a new tree, as time left over from one case would shift the steps of the
        // next.
        SceneTree tree;
        Probe* probe = tree.get_root()->add<Probe>("P", &log);
        std::vector<int> steps;
        int physics_before = 0;
        for (double f : c.frames) {
            steps.push_back(tree.iteration(f));
            // The value iteration returns must match the physics callbacks the node really
            // received in that frame.
            EXPECT_EQ(probe->physics_count - physics_before, steps.back()) << c.what;
            physics_before = probe->physics_count;
        }
        EXPECT_EQ(steps, c.steps) << c.what;
        // The process callback runs once per frame, even when no physics step was due or the delta
        // was bad.
        EXPECT_EQ(probe->process_count, static_cast<int>(c.frames.size())) << c.what;
    }
}

TEST(FixedStep, PhysicsRunsBeforeProcessAndRateIsConfigurable) {
    std::vector<std::string> log;
    SceneTree tree;
    Probe* p = tree.get_root()->add<Probe>("P", &log);
    // Drops the enter and ready entries, leaving only what the frame below writes.
    log.clear();
    p->log_process = true;
    // A rate of zero is refused. At 30 steps per second the frame below is exactly one step long;
    // the default rate would make it two.
    EXPECT_FALSE(tree.set_physics_ticks_per_second(0));
    EXPECT_TRUE(tree.set_physics_ticks_per_second(30));
    EXPECT_EQ(tree.iteration(1.0 / 30.0), 1);
    EXPECT_THAT(log, ElementsAre("physics P", "process P"));
    EXPECT_DOUBLE_EQ(p->last_delta, 1.0 / 30.0);
}

TEST(Pause, PausableNodesStopAndAlwaysNodesRun) {
    std::vector<std::string> log;
    SceneTree tree;
    Probe* world = tree.get_root()->add<Probe>("World", &log);
    Probe* ui = tree.get_root()->add<Probe>("UI", &log);
    ui->set_process_mode(ProcessMode::ALWAYS);
    Probe* widget = ui->add<Probe>("Widget", &log);  // inherits ALWAYS
    Probe* sim_in_ui = ui->add<Probe>("Sim", &log);
    // A node's own mode wins over the inherited one, so this child stops on pause although its
    // parent keeps running.
    sim_in_ui->set_process_mode(ProcessMode::PAUSABLE);

    tree.set_paused(true);
    tree.iteration(1.0 / 60.0);
    EXPECT_EQ(world->process_count, 0);
    EXPECT_EQ(world->physics_count, 0);
    EXPECT_EQ(ui->process_count, 1);
    EXPECT_EQ(widget->process_count, 1);
    // Pausing does not stop physics steps for the tree as a whole; whether a node takes part is
    // decided node by node.
    EXPECT_EQ(widget->physics_count, 1);
    EXPECT_EQ(sim_in_ui->process_count, 0);
    EXPECT_FALSE(world->can_process());
    EXPECT_TRUE(widget->can_process());

    tree.set_paused(false);
    tree.iteration(1.0 / 60.0);
    EXPECT_EQ(world->process_count, 1);
    EXPECT_EQ(sim_in_ui->process_count, 1);

    // Switches off the per-frame callback alone. World's physics count still reaches 2: none from
    // the paused frame and one from each of the two after it.
    world->set_process(false);
    tree.iteration(1.0 / 60.0);
    EXPECT_EQ(world->process_count, 1);
    EXPECT_EQ(world->physics_count, 2);
}

TEST(NodeTree, ListsGroupMembersInTreeOrder) {
    SceneTree tree;
    Node* a = tree.get_root()->add<Node>("A");
    Node* b = a->add<Node>("B");
    Node* c = tree.get_root()->add<Node>("C");
    // C joins the group before B, yet B is listed first, because the result follows the tree and
    // not the order of joining.
    c->add_to_group("enemies");
    b->add_to_group("enemies");
    // Joining twice counts once: B is listed a single time, and one removal is enough to take it
    // out.
    b->add_to_group("enemies");
    a->add_to_group("ui");
    EXPECT_THAT(tree.get_nodes_in_group("enemies"), ElementsAre(b, c));
    b->remove_from_group("enemies");
    EXPECT_THAT(tree.get_nodes_in_group("enemies"), ElementsAre(c));
    EXPECT_TRUE(a->is_in_group("ui"));
}

// --- transforms and layout ------------------------------------------------------------------

void expect_near(Vector2 actual, Vector2 expected) {
    // Rotation works with a rounded pi, so results may miss round numbers by a tiny amount and are
    // not compared exactly.
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

TEST(Transforms, Node2DComposesThroughParentsAndPlainNodes) {
    SceneTree tree;
    auto* body = tree.get_root()->add<Node2D>("Body");
    body->set_position({100.0, 50.0});
    body->set_rotation(std::acos(-1.0) / 2.0);  // a quarter turn: +x becomes +y
    body->set_scale({2.0, 2.0});
    // A node without a transform of its own must pass the body's transform on to the hand below
    // it.
    Node* plain = body->add<Node>("Plain");
    auto* hand = plain->add<Node2D>("Hand");
    hand->set_position({10.0, 0.0});

    // The offset (10, 0) doubles to (20, 0), turns into (0, 20) and is added to (100, 50). The
    // point (1, 0) in the hand's space takes the same way from (11, 0) to (0, 22).
    expect_near(hand->get_global_position(), {100.0, 70.0});
    expect_near(hand->to_global({1.0, 0.0}), {100.0, 72.0});
    expect_near(hand->to_local({100.0, 72.0}), {1.0, 0.0});
    hand->set_global_position({90.0, 50.0});
    // Setting a global position solves for the local one: the target lies (-10, 0) from the body,
    // turning back gives (0, 10), and dividing by the scale of 2 gives (0, 5).
    expect_near(hand->get_position(), {0.0, 5.0});
}

TEST(Transforms, ControlScalesAboutItsPivot) {
    SceneTree tree;
    auto* button = tree.get_root()->add<Control>("Button");
    button->set_rect(Rect2(100.0, 100.0, 40.0, 20.0));
    button->set_pivot_offset({20.0, 10.0});
    button->set_scale({0.5, 0.5});
    // The pivot lies at (120, 110) in global space. The top-left corner is (-20, -10) away from
    // it, which halves to (-10, -5) and gives (110, 105).
    expect_near(button->to_global({0.0, 0.0}), {110.0, 105.0});
    expect_near(button->to_global({20.0, 10.0}), {120.0, 110.0});  // the pivot stays put
    // Scale is left out of the layout rect and shows only in the global one, where 40 by 20
    // becomes 20 by 10.
    EXPECT_EQ(button->get_rect(), Rect2(100.0, 100.0, 40.0, 20.0));
    EXPECT_EQ(button->get_global_rect(), Rect2(110.0, 105.0, 20.0, 10.0));
}

// Counts the layout callbacks of a container. A change in a child only asks for a sort through
// queue_sort; the sort itself comes later, during the tree's iteration.
class SortingPanel : public Control {
public:
    int sorts = 0;
    int child_changes = 0;
    int resizes = 0;

protected:
    void _sort_children() override { ++sorts; }
    void _child_layout_changed() override {
        ++child_changes;
        queue_sort();
    }
    void _resized() override { ++resizes; }
};

TEST(ControlLayout, AnchorsFollowTheParentsSize) {
    SceneTree tree;
    auto* root = tree.get_root()->add<Control>("UIRoot");
    root->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    // A control directly under the root takes the viewport as its parent rect, which is 960 by 540
    // until it is changed.
    EXPECT_EQ(root->get_rect(), Rect2(0.0, 0.0, 960.0, 540.0));

    auto* panel = root->add<Control>("Panel");
    panel->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT, 10.0);
    auto* badge = root->add<Control>("Badge");
    // The size is set before the preset because centring uses it: (960 - 100) / 2 is 430 and (540
    // - 40) / 2 is 250.
    badge->set_size({100.0, 40.0});
    badge->set_anchors_and_offsets_preset(LayoutPreset::CENTER);
    auto* corner = root->add<Control>("Corner");
    corner->set_size({30.0, 30.0});
    // The margin counts inward from the corner, so the left edge is 960 - 30 - 4 = 926 and the top
    // is 540 - 30 - 4 = 506.
    corner->set_anchors_and_offsets_preset(LayoutPreset::BOTTOM_RIGHT, 4.0);
    // A plain node between controls does not break the layout chain.
    auto* inner = root->add<Node>("Group")->add<Control>("Inner");
    inner->set_anchors_and_offsets_preset(LayoutPreset::TOP_WIDE);
    int resized = 0;
    // Connected after the presets are applied, so the count covers only the viewport change below.
    panel->resized.connect([&] { ++resized; });

    EXPECT_EQ(panel->get_rect(), Rect2(10.0, 10.0, 940.0, 520.0));
    EXPECT_EQ(badge->get_rect(), Rect2(430.0, 250.0, 100.0, 40.0));
    EXPECT_EQ(corner->get_rect(), Rect2(926.0, 506.0, 30.0, 30.0));

    // The new size reaches the whole chain within this call, with no frame in between. Anchored
    // edges move with the parent while offsets stay fixed, so the panel keeps its margin of 10 and
    // becomes 1440 - 20 = 1420 wide.
    tree.set_viewport_size({1440.0, 648.0});
    EXPECT_EQ(root->get_size(), Vector2(1440.0, 648.0));
    EXPECT_EQ(panel->get_rect(), Rect2(10.0, 10.0, 1420.0, 628.0));
    EXPECT_EQ(badge->get_rect(), Rect2(670.0, 304.0, 100.0, 40.0));
    EXPECT_EQ(corner->get_rect(), Rect2(1406.0, 614.0, 30.0, 30.0));
    EXPECT_EQ(inner->get_size().x, 1440.0);
    // One viewport change must give one signal, not one for each edge or axis that moved.
    EXPECT_EQ(resized, 1);
}

TEST(ControlLayout, MinimumSizeAndAnchorChangesKeepTheRectSensible) {
    SceneTree tree;
    auto* root = tree.get_root()->add<Control>("Root");
    root->set_rect(Rect2(0.0, 0.0, 400.0, 200.0));
    auto* child = root->add<Control>("Child");
    child->set_rect(Rect2(50.0, 20.0, 100.0, 30.0));

    // Only the width is below the minimum, so it grows from 100 to 120 while the height stays at
    // 30.
    child->set_custom_minimum_size({120.0, 10.0});
    EXPECT_EQ(child->get_rect(), Rect2(50.0, 20.0, 120.0, 30.0));  // grows right, keeps its top-left
    child->set_custom_minimum_size({});
    // Clearing the minimum brings the old width back, so the minimum must not overwrite the size
    // that was asked for.
    EXPECT_EQ(child->get_size(), Vector2(100.0, 30.0));

    // Moving an anchor without keeping offsets leaves the control where it is...
    child->set_anchor(Side::RIGHT, 1.0);
    // The offset is recomputed to hold the edge still: the right edge is at 150 in a parent 400
    // wide, which makes the offset -250.
    EXPECT_EQ(child->get_rect(), Rect2(50.0, 20.0, 100.0, 30.0));
    // ...and from then on its right edge follows the parent's.
    root->set_size({500.0, 200.0});
    // The right edge is now at 500 - 250 = 250 and the left edge still at 50, which gives a width
    // of 200.
    EXPECT_EQ(child->get_rect(), Rect2(50.0, 20.0, 200.0, 30.0));
    // Moving shifts both edges together, so the stretched width is kept although the right edge is
    // anchored to the parent.
    child->set_position({0.0, 0.0});
    EXPECT_EQ(child->get_rect(), Rect2(0.0, 0.0, 200.0, 30.0));
}

TEST(ControlLayout, SubtreeBuiltOutsideTheTreeLaysOutWhenAdded) {
    SceneTree tree;
    auto window = std::make_unique<Control>("Window_settings");
    window->set_size({960.0, 540.0});
    auto* shade = window->add<Control>("Shade");
    shade->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    // Anchors are resolved against the parent control as soon as they are set; no SceneTree is
    // needed.
    EXPECT_EQ(shade->get_size(), Vector2(960.0, 540.0));

    auto holder = std::make_unique<Control>("Holder");
    holder->set_size({300.0, 100.0});
    auto group = std::make_unique<Node>("Group");
    auto* fill = group->add<Control>("Fill");
    fill->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    // With no control above the group there is no size to fill, so the result is zero rather than
    // the viewport size.
    EXPECT_EQ(fill->get_size(), Vector2(0.0, 0.0));
    // Adding the plain group must also lay out the controls below it, as the group has no rect of
    // its own to trigger that.
    holder->add_child(std::move(group));
    EXPECT_EQ(fill->get_size(), Vector2(300.0, 100.0));

    auto top = std::make_unique<Control>("Top");
    top->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    Control* top_raw = static_cast<Control*>(tree.get_root()->add_child(std::move(top)));
    // Joining the tree supplies the viewport as the parent rect, so the size is right before any
    // frame has run.
    EXPECT_EQ(top_raw->get_size(), Vector2(960.0, 540.0));
}

TEST(ControlLayout, SortsOncePerFrameWhenChildrenChange) {
    SceneTree tree;
    auto* panel = tree.get_root()->add<SortingPanel>();
    auto* a = panel->add<Control>("A");
    panel->add<Control>("B");
    // Runs whatever sorts the setup queued, so that the count taken next is a settled baseline.
    tree.iteration(0.0);
    const int sorts_after_setup = panel->sorts;

    a->set_custom_minimum_size({10.0, 10.0});
    a->hide();
    a->set_h_size_flags(Control::SIZE_EXPAND | Control::SIZE_FILL);
    // The counter is never reset, so 3 stands for the minimum size, the visibility and the size
    // flags alone; adding the two children did not count as a layout change.
    EXPECT_EQ(panel->child_changes, 3);
    // Nothing has been sorted yet: the three changes only left a request behind.
    EXPECT_EQ(panel->sorts, sorts_after_setup);
    tree.iteration(0.0);
    // Three requests collapse into one sort in the next frame, and a frame without new requests
    // adds none.
    EXPECT_EQ(panel->sorts, sorts_after_setup + 1);
    tree.iteration(0.0);
    EXPECT_EQ(panel->sorts, sorts_after_setup + 1);
}

}  // namespace
}  // namespace engine
