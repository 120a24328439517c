#include "features/raid/views/forest_art.h"

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/json_reader.h"
#include "engine/core/package_files.h"
#include "engine/core/recording_canvas.h"
#include "engine/core/scene_tree.h"
#include "features/raid/layout/grid_layout_fixture.h"
#include "features/raid/layout/map_world.h"
#include "features/raid/map/raid_map.h"
#include "features/raid/shipped_raid.h"
#include "features/raid/views/forest_prop_manifest.h"
#include "features/raid/views/map_view.h"
#include "features/raid/views/raid_chest_view.h"
#include "features/raid/views/raid_world_node.h"
#include "support/fake_textures.h"

namespace game {
namespace {

using engine::Vector2;

// A manifest of every key, the picture "assets/p/<key>.svg" with its foot at the bottom middle.
engine::Json manifest_json() {
    engine::Json assets = engine::Json::object();
    for (const std::string_view key : ForestPropManifest::KEYS) {
        assets[std::string(key)] = {{"path", "assets/p/" + std::string(key) + ".svg"}, {"anchor", {0.5, 1.0}}};
    }
    return {{"assets", assets}};
}

TEST(ForestPropManifestTest, FaultyEntriesAreLeftOutWithOneLine) {
    ForestPropManifest manifest;
    EXPECT_TRUE(manifest.parse(manifest_json().dump()));
    EXPECT_EQ(manifest.entries.size(), ForestPropManifest::KEYS.size());
    EXPECT_EQ(manifest.entries.at("arch").path, "assets/p/arch.svg");
    EXPECT_EQ(manifest.entries.at("arch").anchor, (Vector2{0.5, 1.0}));

    engine::Json faulty = manifest_json();
    faulty["assets"].erase("stump");
    faulty["assets"]["fern"]["anchor"] = {0.5, 1.0, 2.0};
    faulty["assets"]["shrub"]["path"] = "../outside.svg";
    faulty["assets"]["rocks"]["path"] = "/etc/rocks.svg";
    faulty["assets"]["log"]["anchor"] = {"a", 1};
    EXPECT_FALSE(manifest.parse(faulty.dump()));
    EXPECT_EQ(manifest.entries.size(), ForestPropManifest::KEYS.size() - 5);
    EXPECT_FALSE(manifest.entries.count("stump"));
    EXPECT_NE(manifest.last_error.find("stump, fern, shrub, rocks, log"), std::string::npos) << manifest.last_error;
    EXPECT_EQ(manifest.last_error.find('\n'), std::string::npos);

    struct Case {
        const char* what;
        std::string text;
    };
    const Case broken[] = {{"not json", "{\"assets\": "}, {"no assets", "{\"props\": {}}"},
                           {"assets not an object", "{\"assets\": []}"}, {"empty", ""}};
    for (const Case& c : broken) {
        EXPECT_FALSE(manifest.parse(c.text)) << c.what;
        EXPECT_TRUE(manifest.entries.empty()) << c.what;
        EXPECT_FALSE(manifest.last_error.empty()) << c.what;
    }
}

class ForestArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> rows(30, std::string(50, '#'));
        for (int y = 3; y < 27; ++y) rows[y].replace(3, 44, std::string(44, '.'));
        layout = fixture::grid_layout(rows);
        layout->seed = "art";
        layout->start = {10, 10};
        layout->switch_cell = {30, 20};
        ASSERT_TRUE(grid.setup(std::make_shared<MapLayout>(*layout)));
        for (const std::string_view key : ForestPropManifest::KEYS) {
            textures.add("assets/p/" + std::string(key) + ".svg", {100, key.starts_with("tree_") ? 200 : 100});
        }
        textures.add(std::string(ForestArt::GROUND_TEXTURE), {512, 512});
    }

    // A forest art in the tree, so that drawing the tree draws it.
    ForestArt& make_art() {
        return *static_cast<ForestArt*>(tree.get_root()->add_child(std::make_unique<ForestArt>(textures)));
    }
    // The texture calls of one drawing of the tree.
    int drawn_textures() {
        engine::test::RecordingCanvas canvas;
        tree.draw(canvas);
        int count = 0;
        for (const auto& call : canvas.calls) count += call.kind == "texture" ? 1 : 0;
        return count;
    }

    std::shared_ptr<MapLayout> layout;
    MapWorld grid;
    fixture::FakeTextures textures;
    engine::SceneTree tree;
};

TEST_F(ForestArtTest, APictureOfZeroHeightCountsAsMissing) {
    textures.add("assets/p/stump.svg", {100, 0});
    ForestArt art(textures);  // outside the tree
    EXPECT_FALSE(art.setup(layout, grid.boundary_cells, manifest_json().dump()));
    EXPECT_NE(art.last_error.find("assets/p/stump.svg"), std::string::npos) << art.last_error;
    ASSERT_GT(art.props.size(), 50u);
    for (const ForestProp& prop : art.props) EXPECT_NE(prop.key, "stump");

    // A manifest that does not read: no props at all, the ground still drawn.
    ForestArt& bare = make_art();
    EXPECT_FALSE(bare.setup(layout, grid.boundary_cells, "not a manifest"));
    EXPECT_TRUE(bare.props.empty());
    bare.update_view({10, 10});
    EXPECT_EQ(drawn_textures(), 31 * 21);
}

TEST_F(ForestArtTest, TheWindowFollowsThePlayersCellAndDrawsOnlyWhatMeetsIt) {
    ForestArt& art = make_art();
    ASSERT_TRUE(art.setup(layout, grid.boundary_cells, manifest_json().dump())) << art.last_error;
    for (const Cell cell : {Cell{10, 10}, Cell{40, 22}, Cell{0, 0}}) {
        art.update_view(cell);
        EXPECT_EQ(art.view_origin, (Cell{cell.x - 15, cell.y - 10}));
        EXPECT_EQ(art.view_size, (Cell{31, 21}));
        const int textures_drawn = drawn_textures();
        const engine::Rect2 window(art.view_origin.x * 64.0, art.view_origin.y * 64.0, 31 * 64.0, 21 * 64.0);
        int expected = 0;
        for (const ForestProp& prop : art.props) expected += prop.rect.intersects(window) ? 1 : 0;
        EXPECT_EQ(art.drawn_props(), expected);
        EXPECT_LT(expected, static_cast<int>(art.props.size()));
        EXPECT_EQ(textures_drawn, 31 * 21 + expected);
    }
}

// The window grows with the page, so a wide or tall window shows ground edge to edge: a page of
// world units is spanned on each side of the player's cell, never fewer than 15 by 10 cells.
TEST_F(ForestArtTest, TheWindowCoversAPageOnEachSideOfThePlayer) {
    ForestArt& art = make_art();
    art.setup(layout, grid.boundary_cells, "not a manifest");
    ASSERT_TRUE(art.props.empty());
    struct Case {
        const char* what;
        Vector2 page;
        Cell size;
    };
    const Case cases[] = {
        {"no page", {}, {31, 21}},
        {"16:9", {960, 540}, {31, 21}},
        {"21:9", {1260, 540}, {41, 21}},
        {"3:4", {960, 1280}, {31, 41}},
        {"small", {200, 100}, {31, 21}},
        {"not a number", {std::nan(""), -5}, {31, 21}},
    };
    for (const Case& c : cases) {
        art.update_view({10, 10}, c.page);
        EXPECT_EQ(art.view_size, c.size) << c.what;
        EXPECT_EQ(art.view_origin, (Cell{10 - c.size.x / 2, 10 - c.size.y / 2})) << c.what;
        EXPECT_EQ(drawn_textures(), c.size.x * c.size.y) << c.what;
    }
}

// Only what meets the page (and a cell round it) is drawn; the rest of the window is off it.
TEST_F(ForestArtTest, OnlyTheCellsAndPropsMeetingThePageAreDrawn) {
    ForestArt& art = make_art();
    ASSERT_TRUE(art.setup(layout, grid.boundary_cells, manifest_json().dump())) << art.last_error;
    art.update_view({10, 10});
    art.set_shown_rect({{0, 0}, {960, 540}});
    // The page grown by a cell, within the window: -64..1024 by 0..604, cells -1..15 by 0..9.
    const engine::Rect2 drawn(-64, 0, 1024 + 64, 604);
    int props = 0;
    for (const ForestProp& prop : art.props) props += prop.rect.intersects(drawn) ? 1 : 0;
    EXPECT_EQ(drawn_textures(), 17 * 10 + props);
    EXPECT_EQ(art.drawn_props(), props);
    EXPECT_GT(props, 0);

    art.set_shown_rect({{5000, 5000}, {960, 540}});  // off the window: nothing
    EXPECT_EQ(drawn_textures(), 0);
    art.set_shown_rect({});  // none: the whole window again
    EXPECT_GE(drawn_textures(), 31 * 21);
}

TEST_F(ForestArtTest, AContainerIsDressedOnceWithLowFoliage) {
    ForestArt art(textures);
    ASSERT_TRUE(art.setup(layout, grid.boundary_cells, manifest_json().dump()));
    RaidChestView chest("Chest");
    chest.setup(nullptr);
    art.dress_container(chest, {12, 12});
    art.dress_container(chest, {12, 12});
    EXPECT_EQ(chest.get_scale(), (Vector2{0.86, 0.86}));
    EXPECT_EQ(chest.lid()->get_modulate(), ForestArt::CONTAINER_TINT);
    EXPECT_EQ(chest.body()->get_modulate(), ForestArt::CONTAINER_TINT);
    int foliage = 0;
    for (int i = 0; i < chest.get_child_count(); ++i) {
        foliage += chest.get_child(i)->get_name() == ForestArt::FOLIAGE_NAME ? 1 : 0;
    }
    EXPECT_EQ(foliage, 1);
    auto* sprite = chest.get_node_as<WorldSprite>(std::string(ForestArt::FOLIAGE_NAME));
    ASSERT_TRUE(sprite);
    // 38 px high in the world, whatever the view's own scale.
    EXPECT_NEAR(sprite->texture->size().y * sprite->get_scale().y * 0.86, 38.0, 1e-9);
    EXPECT_NEAR(std::abs(sprite->get_position().x * 0.86), 32.0, 1e-9);
}

// The shipped forest on a node: beacons for the exits and the switch follow the controller.
TEST(MapViewTest, BeaconsFollowTheLocksAndTheSwitch) {
    raid_test::ShippedRaid raid("map_forest", false);
    ASSERT_TRUE(raid.error.empty()) << raid.error;
    fixture::FakeTextures textures;
    ForestPropManifest manifest;
    std::string text;
    ASSERT_TRUE(engine::PackageFiles(raid.root).read(ForestPropManifest::PATH, text));
    ASSERT_TRUE(manifest.parse(text)) << manifest.last_error;
    for (const auto& [key, entry] : manifest.entries) textures.add(entry.path, {100, 120});
    textures.add(std::string(ForestArt::GROUND_TEXTURE), {512, 512});
    textures.add(std::string(RaidMap::BEACON_TEXTURE), {80, 160});

    engine::SceneTree tree;
    auto owned = std::make_unique<RaidWorldNode>(raid.inspector, textures);
    RaidWorldNode* node = owned.get();
    tree.get_root()->add_child(std::move(owned));
    ASSERT_TRUE(node->setup(*raid.session, "map_forest", "seed_beacons")) << node->world().last_error();
    MapView* view = node->map_view();
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->art());
    EXPECT_TRUE(view->art()->last_error.empty()) << view->art()->last_error;
    auto* map = dynamic_cast<RaidMap*>(node->world().random_map());
    ASSERT_TRUE(map);

    ASSERT_TRUE(view->exit_marker(2) && view->exit_label(2) && view->switch_marker());
    EXPECT_EQ(view->exit_marker(0)->get_position(), map->exits[0].position);
    EXPECT_EQ(view->exit_marker(0)->get_modulate(), MapView::OPEN_TINT);
    EXPECT_EQ(view->exit_marker(2)->get_modulate(), MapView::LOCKED_TINT);
    EXPECT_EQ(view->exit_label(2)->text, map->exits[2].name + " · 待点亮");
    EXPECT_EQ(view->switch_marker()->get_position(), map->switch_position);
    // Every container view is dressed.
    ASSERT_FALSE(node->world().containers().empty());
    for (const ContainerRecord& container : node->world().containers()) {
        RaidChestView* chest = node->chest_view(container.uid);
        ASSERT_TRUE(chest) << container.uid;
        EXPECT_TRUE(chest->find_child(ForestArt::FOLIAGE_NAME)) << container.uid;
    }
    // The art's window is around the player's cell.
    const Cell cell = map->view->player_cell();
    EXPECT_EQ(view->art()->view_origin, (Cell{cell.x - 15, cell.y - 10}));

    RaidWorld& world = node->world();
    world.player_body().position = map->switch_position + Vector2{10.0, 0.0};
    world.place_player(world.player_body().position);
    ASSERT_TRUE(map->unlock(world));
    node->sync_views();
    EXPECT_EQ(view->exit_marker(2)->get_modulate(), MapView::OPEN_TINT);
    EXPECT_EQ(view->exit_label(2)->text, "林心信标 · 可撤离");
    EXPECT_EQ(view->switch_marker()->get_modulate(), MapView::SWITCH_LIT_TINT);
}

}  // namespace
}  // namespace game
