#include "features/raid/views/forest_art.h"

#include <algorithm>
#include <cmath>
#include <map>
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

// The art seen as the camera sees it: `scale` screen pixels to a world unit, the world moved by
// `offset` pixels, on a page of 960 x 540 pixels; the window around the page's middle cell.
void look(ForestArt& art, double scale, Vector2 offset) {
    art.set_scale({scale, scale});
    art.set_position(offset);
    const engine::Rect2 shown(offset * (-1.0 / scale), Vector2{960, 540} * (1.0 / scale));
    const Vector2 middle = shown.position + shown.size * 0.5;
    art.update_view({static_cast<int>(std::floor(middle.x / 64.0)), static_cast<int>(std::floor(middle.y / 64.0))},
                    shown.size);
    art.set_shown_rect(shown);
}

using Call = engine::test::RecordingCanvas::Call;

// Where a call's rect lands in pixels.
engine::Rect2 on_pixels(const Call& call) {
    return engine::Rect2::from_corners(call.transform.xform(call.rect.position), call.transform.xform(call.rect.end()));
}

double overlap(const engine::Rect2& a, const engine::Rect2& b) {
    const double w = std::min(a.end().x, b.end().x) - std::max(a.position.x, b.position.x);
    const double h = std::min(a.end().y, b.end().y) - std::max(a.position.y, b.position.y);
    return w > 0.0 && h > 0.0 ? w * h : 0.0;
}

// Drawings of the tree on one canvas that composes. The pictures it made are remembered across
// drawings, since a chunk kept from an earlier one is only copied.
class Composer {
public:
    struct Copy {
        engine::Rect2 pixels;
        const engine::test::RecordingCanvas* painted = nullptr;
        Vector2 size;  // of the picture
    };
    struct Drawing {
        std::vector<Copy> copies;
        int direct_textures = 0;  // texture calls that name no composition
    };

    Composer() { canvas_.composes = true; }

    Drawing draw(engine::SceneTree& tree) {
        canvas_.calls.clear();
        std::size_t made = canvas_.compositions.size();
        tree.draw(canvas_);
        for (const Call& call : canvas_.calls) {
            if (call.kind == "compose") pictures_[call.texture] = {call.rect.size, canvas_.compositions[made++].get()};
        }
        Drawing out;
        for (const Call& call : canvas_.calls) {
            if (call.kind != "texture") continue;
            const auto found = pictures_.find(call.texture);
            if (found == pictures_.end()) {
                ++out.direct_textures;
            } else {
                out.copies.push_back({on_pixels(call), found->second.second, found->second.first});
            }
        }
        return out;
    }

private:
    engine::test::RecordingCanvas canvas_;
    std::map<const engine::Texture*, std::pair<Vector2, const engine::test::RecordingCanvas*>> pictures_;
};

// Where the canvas composes and the art is only scaled and moved, the page is a few plain
// copies: each on whole pixels at its picture's own size, meeting its neighbours edge to edge.
TEST_F(ForestArtTest, ChunksCoverThePageOneTexelToAPixel) {
    ForestArt& art = make_art();
    ASSERT_TRUE(art.setup(layout, grid.boundary_cells, manifest_json().dump())) << art.last_error;
    struct Case {
        const char* what;
        double scale;
        Vector2 offset;
        int chunk_cells;
    };
    const Case cases[] = {
        {"one to one between pixels", 1.0, {-700.4, -380.7}, 8},
        {"magnified", 1.5, {-1000.25, -500.5}, 5},
        {"on whole pixels", 2.0, {-1500, -900}, 4},
        {"reduced", 0.5, {-100.8, -60.3}, 16},
        {"reduced further, chunks at their largest", 0.25, {-20.5, -10.5}, 16},
    };
    const engine::Rect2 page(0, 0, 960, 540);
    Composer composer;
    for (const Case& c : cases) {
        look(art, c.scale, c.offset);
        const Composer::Drawing drawing = composer.draw(tree);
        EXPECT_EQ(art.chunk_cells(), c.chunk_cells) << c.what;
        EXPECT_EQ(drawing.direct_textures, 0) << c.what;
        ASSERT_FALSE(drawing.copies.empty()) << c.what;
        double covered = 0.0;
        for (std::size_t i = 0; i < drawing.copies.size(); ++i) {
            const engine::Rect2& at = drawing.copies[i].pixels;
            for (const double v : {at.position.x, at.position.y, at.size.x, at.size.y}) {
                EXPECT_NEAR(v, std::round(v), 1e-6) << c.what;
            }
            EXPECT_NEAR(at.size.x, drawing.copies[i].size.x, 1e-6) << c.what;
            EXPECT_NEAR(at.size.y, drawing.copies[i].size.y, 1e-6) << c.what;
            covered += overlap(at, page);
            for (std::size_t j = 0; j < i; ++j) EXPECT_LT(overlap(at, drawing.copies[j].pixels), 1e-6) << c.what;
        }
        EXPECT_NEAR(covered, page.size.x * page.size.y, 1e-6) << c.what;
    }

    // Turned, the art is drawn as it comes: the pieces, no composition.
    look(art, 1.0, {-700, -380});
    art.set_rotation(0.1);
    const Composer::Drawing turned = composer.draw(tree);
    EXPECT_TRUE(turned.copies.empty());
    EXPECT_GT(turned.direct_textures, 17 * 10);
    // So too where a single cell would be a picture larger than a chunk may be.
    art.set_rotation(0.0);
    look(art, 40.0, {-40000, -20000});
    const Composer::Drawing magnified = composer.draw(tree);
    EXPECT_TRUE(magnified.copies.empty());
    EXPECT_GT(magnified.direct_textures, 0);
}

// With the camera on whole pixels, each chunk holds what drawing the pieces shows there: the
// same tiles and props, in the same order, on the same pixels (a piece's corner and size cut
// down to whole pixels, as the renderer places a copy).
TEST_F(ForestArtTest, AChunkHoldsThePiecesTheDirectDrawingShowsThere) {
    ForestArt& art = make_art();
    ASSERT_TRUE(art.setup(layout, grid.boundary_cells, manifest_json().dump())) << art.last_error;
    const engine::Rect2 page(0, 0, 960, 540);
    const auto floored = [](const engine::Rect2& r) {
        return engine::Rect2(std::floor(r.position.x + 1e-9), std::floor(r.position.y + 1e-9),
                             std::floor(r.size.x + 1e-9), std::floor(r.size.y + 1e-9));
    };
    for (const double scale : {1.0, 1.5}) {
        look(art, scale, {-1000, -512});
        engine::test::RecordingCanvas direct;
        tree.draw(direct);
        Composer composer;
        const Composer::Drawing drawing = composer.draw(tree);
        ASSERT_FALSE(drawing.copies.empty());
        for (const Composer::Copy& copy : drawing.copies) {
            const engine::Rect2 seen(Vector2{std::max(copy.pixels.position.x, 0.0), std::max(copy.pixels.position.y, 0.0)},
                                     Vector2{std::min(copy.pixels.end().x, page.end().x), std::min(copy.pixels.end().y, page.end().y)} -
                                         Vector2{std::max(copy.pixels.position.x, 0.0), std::max(copy.pixels.position.y, 0.0)});
            if (seen.size.x <= 0.0 || seen.size.y <= 0.0) continue;
            std::vector<std::pair<const engine::Texture*, engine::Rect2>> expected, painted;
            for (const Call& call : direct.calls) {
                const engine::Rect2 at = floored(on_pixels(call));
                if (call.kind == "texture" && at.intersects(seen)) expected.emplace_back(call.texture, at);
            }
            for (const Call& call : copy.painted->calls) {
                engine::Rect2 at = on_pixels(call);
                at.position += copy.pixels.position;
                if (call.kind == "texture" && at.intersects(seen)) painted.emplace_back(call.texture, at);
            }
            ASSERT_EQ(painted.size(), expected.size()) << "scale " << scale;
            for (std::size_t i = 0; i < painted.size(); ++i) {
                EXPECT_EQ(painted[i].first, expected[i].first) << "scale " << scale << ", piece " << i;
                EXPECT_EQ(painted[i].second.position, expected[i].second.position) << "scale " << scale << ", piece " << i;
                EXPECT_EQ(painted[i].second.size, expected[i].second.size) << "scale " << scale << ", piece " << i;
            }
            // The (opaque) ground tiles alone cover every pixel of the picture.
            const int w = static_cast<int>(copy.size.x), h = static_cast<int>(copy.size.y);
            std::vector<char> covered(static_cast<std::size_t>(w * h), 0);
            for (const Call& call : copy.painted->calls) {
                if (call.kind != "texture" || call.texture != textures.get(ForestArt::GROUND_TEXTURE).get()) continue;
                const engine::Rect2 at = on_pixels(call);
                for (int y = std::max(0, static_cast<int>(at.position.y)); y < std::min(h, static_cast<int>(at.end().y)); ++y) {
                    for (int x = std::max(0, static_cast<int>(at.position.x)); x < std::min(w, static_cast<int>(at.end().x)); ++x) {
                        covered[static_cast<std::size_t>(y * w + x)] = 1;
                    }
                }
            }
            EXPECT_EQ(std::count(covered.begin(), covered.end(), 0), 0) << "scale " << scale;
        }
    }

    // Without the ground picture, the fallback colour fills each picture.
    textures.add(std::string(ForestArt::GROUND_TEXTURE), {0, 0});
    ASSERT_TRUE(art.setup(layout, grid.boundary_cells, manifest_json().dump()));
    look(art, 1.0, {-1000, -512});
    Composer composer;
    const Composer::Drawing bare = composer.draw(tree);
    ASSERT_FALSE(bare.copies.empty());
    for (const Composer::Copy& copy : bare.copies) {
        ASSERT_FALSE(copy.painted->calls.empty());
        const Call& under = copy.painted->calls.front();
        EXPECT_EQ(under.kind, "rect");
        EXPECT_EQ(under.color, ForestArt::GROUND_FALLBACK);
        EXPECT_EQ(overlap(on_pixels(under), {{0, 0}, copy.size}), copy.size.x * copy.size.y);
    }
}

// A chunk is painted when it first comes on the page and kept while the camera stays near it;
// far away, the least recently drawn are let go; another scale or set-up paints them anew.
TEST_F(ForestArtTest, ChunksArePaintedOnceAndKeptNearTheCamera) {
    ForestArt& art = make_art();
    ASSERT_TRUE(art.setup(layout, grid.boundary_cells, manifest_json().dump())) << art.last_error;
    const Vector2 start{-640, -384};
    Composer composer;
    look(art, 1.0, start);
    const std::size_t first_copies = composer.draw(tree).copies.size();
    const int painted = art.composed_chunks();
    EXPECT_EQ(painted, static_cast<int>(first_copies));
    const Composer::Drawing again = composer.draw(tree);
    EXPECT_EQ(again.copies.size(), first_copies);
    EXPECT_EQ(again.direct_textures, 0);
    EXPECT_EQ(art.composed_chunks(), painted);  // drawn again from what is kept

    // The page and a cell round it meet at most 4 by 3 chunks of 512 pixels; a ring more is kept.
    const std::size_t most_kept = 5 * 4;
    // A few steps to the right and back: one more column at most, kept on the way back.
    for (int step = 1; step <= 8; ++step) {
        look(art, 1.0, start + Vector2{-60.0 * step, 0.0});
        EXPECT_EQ(composer.draw(tree).direct_textures, 0);
        EXPECT_LE(art.cached_chunks(), most_kept);
    }
    const int after_walk = art.composed_chunks();
    EXPECT_GT(after_walk, painted);
    look(art, 1.0, start);
    EXPECT_EQ(composer.draw(tree).copies.size(), first_copies);
    EXPECT_EQ(art.composed_chunks(), after_walk);

    // Across the map and back: what the start showed was let go and is painted again.
    for (int step = 1; step <= 6; ++step) {
        look(art, 1.0, start + Vector2{-600.0 * step, -300.0 * step});
        composer.draw(tree);
        EXPECT_LE(art.cached_chunks(), most_kept);
    }
    const int far_away = art.composed_chunks();
    look(art, 1.0, start);
    composer.draw(tree);
    EXPECT_EQ(art.composed_chunks(), far_away + static_cast<int>(first_copies));

    // Another scale: every chunk on the page painted at it, none of the old ones kept.
    look(art, 1.25, start);
    const std::size_t scaled_copies = composer.draw(tree).copies.size();
    EXPECT_EQ(art.chunk_cells(), 6);
    EXPECT_EQ(art.composed_chunks(), far_away + static_cast<int>(first_copies + scaled_copies));
    EXPECT_EQ(art.cached_chunks(), scaled_copies);
    ASSERT_TRUE(art.setup(layout, grid.boundary_cells, manifest_json().dump()));
    EXPECT_EQ(art.cached_chunks(), 0u);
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
