/*
 * Builds small scene trees, draws them into a RecordingCanvas and compares the recorded calls with
 * the expected order, transforms, colours and clips. The painted helper tags an item with a number
 * hidden in its colour, and drawn_ids turns the recorded colours back into those numbers, so a
 * draw order reads as a plain list. A test sets up its tree first and calls tree.draw once, since
 * the canvas holds only what that call painted.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/canvas_layer.h"
#include "engine/core/control.h"
#include "engine/core/node2d.h"
#include "engine/core/scene_tree.h"
#include "recording_canvas.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using test::RecordingCanvas;

// Each item paints one unit rect in a colour that names it (red channel = id / 100).
Color id_color(int id) { return Color(static_cast<float>(id) / 100.0f, 0.0f, 0.0f, 1.0f); }

// The lambda captures id by value because it runs later, inside tree.draw, after this call has
// returned. The returned pointer is for further setup.
template <class T = Node2D>
T* painted(Node* parent, const char* name, int id) {
    auto* item = parent->add<T>(name);
    item->draw_callback = [id](Canvas& c) { c.draw_rect(Rect2(0, 0, 1, 1), id_color(id), true, 1.0); };
    return item;
}

// Adding 0.5 before the cast rounds to the nearest id. Plain truncation could turn a colour such
// as 0.29f, scaled back to just under 29, into 28.
std::vector<int> drawn_ids(const RecordingCanvas& canvas) {
    std::vector<int> out;
    for (const Color& c : canvas.rect_colors()) out.push_back(static_cast<int>(c.r * 100.0f + 0.5f));
    return out;
}

TEST(CanvasDraw, OrdersByLayerThenZThenTreeOrder) {
    SceneTree tree;
    Node* root = tree.get_root();
    auto* ui = root->add<CanvasLayer>("UI", 5);
    painted(ui, "Hud", 50);
    auto* world = painted(root, "World", 1);
    // z values add up along the parents, so Ground sorts at 0 - 1 = -1 and is painted before its
    // own parent.
    painted(world, "Ground", 2)->set_z_index(-1);   // relative: -1 under the world's 0
    auto* enemy = painted(world, "Enemy", 3);
    enemy->set_z_index(1);
    painted(enemy, "Shadow", 4)->set_z_index(-1);    // relative to the enemy: 0, after the world
    auto* flash = painted(world, "Flash", 5);
    flash->set_z_index(2);
    flash->set_z_as_relative(false);
    auto* back = root->add<CanvasLayer>("Back", -1);
    painted(back, "Sky", 60);
    auto* same = root->add<CanvasLayer>("UI2", 5);   // same number as UI: after it, in tree order
    painted(same, "Notice", 70);
    auto* plain = root->add<Node>("Plain");
    painted(plain, "Late", 6);

    RecordingCanvas canvas;
    tree.draw(canvas);
    // Layer -1 gives 60. Outside the layers come z -1 (2), z 0 in tree order (1, 4, 6), z 1 (3)
    // and z 2 (5). Layer 5 closes with 50, then 70.
    EXPECT_THAT(drawn_ids(canvas), ElementsAre(60, 2, 1, 4, 6, 3, 5, 50, 70));
}

TEST(CanvasDraw, SetsScreenTransformAndInheritedModulateBeforeEachItem) {
    SceneTree tree;
    auto* layer = tree.get_root()->add<CanvasLayer>("UI", 5);
    layer->set_offset({100.0, 0.0});
    auto* page = painted<Control>(layer, "Page", 1);
    page->set_position({10.0, 20.0});
    page->set_modulate(Color(1.0f, 1.0f, 1.0f, 0.5f));
    page->set_self_modulate(Color(0.0f, 1.0f, 0.0f, 1.0f));  // tints the page only
    auto* button = painted<Control>(page, "Button", 2);
    button->set_position({5.0, 5.0});
    button->set_modulate(Color(1.0f, 0.5f, 1.0f, 1.0f));

    RecordingCanvas canvas;
    tree.draw(canvas);
    // This has to be an ASSERT, because the lines below index calls[0] and calls[1].
    ASSERT_EQ(canvas.calls.size(), 2u);
    EXPECT_EQ(canvas.calls[0].transform.origin, Vector2(110.0, 20.0));
    // The page's own colour is modulate times self modulate: (1, 1, 1, 0.5) * (0, 1, 0, 1) = (0,
    // 1, 0, 0.5). The button inherits only the first factor, so its red and blue stay at 1.
    EXPECT_EQ(canvas.calls[0].modulate, Color(0.0f, 1.0f, 0.0f, 0.5f));
    EXPECT_EQ(canvas.calls[1].transform.origin, Vector2(115.0, 25.0));
    EXPECT_EQ(canvas.calls[1].modulate, Color(1.0f, 0.5f, 1.0f, 0.5f));
    EXPECT_EQ(button->get_inherited_modulate(), Color(1.0f, 0.5f, 1.0f, 0.5f));
    EXPECT_EQ(button->get_screen_transform().origin, Vector2(115.0, 25.0));
    // The global transform leaves out the layer's offset: 10 + 5 = 15 here, against 100 + 10 + 5 =
    // 115 on screen.
    EXPECT_EQ(button->get_global_transform().origin, Vector2(15.0, 25.0));
}

TEST(CanvasDraw, SkipsHiddenItemsLayersAndWhatLiesBelowThem) {
    SceneTree tree;
    Node* root = tree.get_root();
    auto* page = painted(root, "Page", 1);
    painted(page, "Child", 2);
    // A plain Node has no visibility of its own, so Loose is still drawn and is the one id left.
    auto* below_plain = root->add<Node>("Holder");
    painted(below_plain, "Loose", 3);
    auto* layer = root->add<CanvasLayer>("UI", 5);
    painted(layer, "Hud", 4);

    page->hide();
    layer->set_visible(false);
    RecordingCanvas canvas;
    tree.draw(canvas);
    EXPECT_THAT(drawn_ids(canvas), ElementsAre(3));
    // Hiding the parent leaves the child's own flag set; only the answer for the whole tree
    // changes.
    EXPECT_FALSE(page->get_node_as<CanvasItem>("Child")->is_visible_in_tree());
    EXPECT_TRUE(page->get_node_as<CanvasItem>("Child")->is_visible());
}

TEST(CanvasDraw, ClipsTheDescendantsOfAClippingControl) {
    SceneTree tree;
    auto* scroll = painted<Control>(tree.get_root(), "Scroll", 1);
    scroll->set_rect(Rect2(10, 10, 100, 50));
    scroll->set_clip_contents(true);
    auto* content = painted<Control>(scroll, "Content", 2);
    painted<Control>(content, "Row", 3);
    painted<Control>(tree.get_root(), "After", 4);

    RecordingCanvas canvas;
    tree.draw(canvas);
    std::vector<std::string> kinds;
    for (const auto& c : canvas.calls) kinds.push_back(c.kind);
    // Scroll paints before its clip is pushed, so the clip binds Content and Row but not Scroll
    // itself. The pop comes before the sibling After.
    EXPECT_THAT(kinds, ElementsAre("rect", "push_clip", "rect", "rect", "pop_clip", "rect"));
    // The clip rectangle is in the control's local space, with its corner at 0, 0; the transform
    // carries the position 10, 10.
    EXPECT_EQ(canvas.calls[1].rect, Rect2(0, 0, 100, 50));
    EXPECT_EQ(canvas.calls[1].transform.origin, Vector2(10, 10));
}

}  // namespace
}  // namespace engine
