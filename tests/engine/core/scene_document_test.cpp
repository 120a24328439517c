/*
 * Checks that SceneDocument turns JSON text into a tree of nodes, and that malformed text is
 * refused with a message naming the place. The first test reads one nested scene and looks at
 * defaults, metadata and marker counts. The second feeds one fault at a time to a document that
 * already holds a tree, which must survive each refusal.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_document.h"

namespace engine {
namespace {

TEST(SceneDocumentTest, ReadsTheTree) {
    SceneDocument scene;
    ASSERT_TRUE(scene.parse(R"({"type": "node2d", "name": "Room", "metadata": {"size_cells": [11, 9], "ports": "nesw"},
      "children": [
        {"type": "marker", "name": "player_start", "position": [32, 64.5]},
        {"type": "node2d", "name": "Group", "position": [10, 0], "children": [
          {"type": "marker", "name": "spawn_a", "metadata": {"marker_key": "exit_a"}},
          {"type": "marker", "name": "exit_a"}
        ]},
        {"type": "sprite", "name": "Tree"}
      ]})", "room.scene.json")) << scene.last_error();
    const SceneDocument::Node& root = scene.root();
    EXPECT_EQ(root.type, "node2d");
    EXPECT_TRUE(root.is_2d());
    // The root gives no position, so it gets the origin.
    EXPECT_EQ(root.position, Vector2(0, 0));
    EXPECT_EQ(*root.meta("size_cells"), Json::array({11, 9}));
    // A missing key gives a null pointer, so a caller must check before following it.
    EXPECT_EQ(root.meta("missing"), nullptr);
    // Must stop the test on failure, since the lines below index into the children.
    ASSERT_EQ(root.children.size(), 3u);
    EXPECT_EQ(root.children[0].position, Vector2(32, 64.5));
    EXPECT_TRUE(root.children[0].is_marker());
    EXPECT_FALSE(root.children[2].is_marker());
    // Tree has no metadata in the text and still gets an object, so readers need not handle
    // another kind.
    EXPECT_TRUE(root.children[2].metadata.is_object());
    // A marker's key is its marker_key, else its name; counting visits every descendant.
    EXPECT_EQ(root.children[1].children[0].marker_key(), "exit_a");
    // Two match: spawn_a through its marker_key, and the marker whose name is exit_a. Its key
    // replaces the name, so nothing counts as spawn_a below.
    EXPECT_EQ(scene.count_markers("exit_a"), 2u);
    EXPECT_EQ(scene.count_markers("spawn_a"), 0u);
    EXPECT_EQ(scene.count_markers("player_start"), 1u);
}

TEST(SceneDocumentTest, RefusesMalformedNodes) {
    struct Case {
        const char* text;
        const char* message;
    };
    // A message names the node by its path of names, such as R/A/B. A child whose own name is
    // refused is reported under its parent, here R, and a root without a name as root.
    const std::vector<Case> cases = {
        {R"([])", "s.scene.json: root: a node must be an object"},
        {R"({"type": "node2d"})", "s.scene.json: root: name must be"},
        {R"({"type": "Node2D", "name": "R"})", "s.scene.json: R: type must be"},
        {R"({"type": "node2d", "name": "R", "pos": [0, 0]})", "s.scene.json: root: unknown key pos"},
        {R"({"type": "node2d", "name": "R", "position": [0]})", "s.scene.json: R: position must be two finite numbers"},
        {R"({"type": "node2d", "name": "R", "position": ["0", 0]})", "position must be"},
        {R"({"type": "node2d", "name": "R", "metadata": []})", "s.scene.json: R: metadata must be an object"},
        {R"({"type": "node2d", "name": "R", "metadata": {"marker_key": 3}})", "marker_key must be a non-empty text"},
        {R"({"type": "node2d", "name": "R", "children": {}})", "children must be an array"},
        {R"({"type": "node2d", "name": "R", "children": [{"type": "marker", "name": "A/B"}]})", "s.scene.json: R: name must be"},
        {R"({"type": "node2d", "name": "R", "children": [{"type": "marker", "name": "A"}, {"type": "marker", "name": "A"}]})",
         "s.scene.json: R: two children named A"},
        {R"({"type": "node2d", "name": "R", "children": [{"type": "node2d", "name": "A", "children": [{"name": "B"}]}]})",
         "s.scene.json: R/A/B: type must be"},
        {"{", "s.scene.json:1"},
    };
    for (const Case& c : cases) {
        SceneDocument scene;
        // Gives the document a tree first, so the last check can tell a kept tree from a cleared
        // or half-built one.
        ASSERT_TRUE(scene.parse(R"({"type": "node", "name": "Before"})", "before"));
        EXPECT_FALSE(scene.parse(c.text, "s.scene.json")) << c.text;
        // The expected text is a part of the message, so wording after it may change freely.
        EXPECT_NE(scene.last_error().find(c.message), std::string::npos) << c.text << " -> " << scene.last_error();
        EXPECT_EQ(scene.root().name, "Before") << "a failed parse keeps the previous tree";
    }
}

}  // namespace
}  // namespace engine
