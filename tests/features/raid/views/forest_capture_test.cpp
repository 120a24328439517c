#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/raid/map/raid_map.h"
#include "features/raid/views/map_view.h"
#include "features/raid/views/raid_capture.h"

namespace game::raid_test {
namespace {

// Where the player stands in a capture.
enum class Spot { start, landmark, exit };

// The forest of three seeds on screen: at the start, below a landmark room's motif and by the
// first exit, with a few enemies near: ground, props, landmarks, beacons, chests, the player and
// enemies.
TEST(ForestCaptureTest, ThreeSeedsOfTheForestAroundThePlayer) {
    const std::pair<const char*, Spot> cases[] = {
        {"capture_a", Spot::start}, {"capture_b", Spot::landmark}, {"capture_c", Spot::exit}};
    for (const auto& [seed, spot] : cases) {
        SCOPED_TRACE(seed);
        ShippedRaid raid("map_forest", false);
        ASSERT_TRUE(raid.error.empty()) << raid.error;
        RaidCapture capture(raid, "map_forest", seed);
        ASSERT_TRUE(capture.node) << capture.error;
        RaidWorld& world = capture.node->world();
        auto* map = dynamic_cast<RaidMap*>(world.random_map());
        ASSERT_TRUE(map);
        ASSERT_TRUE(capture.node->map_view());
        ForestArt* art = capture.node->map_view()->art();
        ASSERT_TRUE(art);
        EXPECT_TRUE(art->last_error.empty()) << art->last_error;
        EXPECT_GT(art->props.size(), 500u);

        raid.session->raid.hp = 1'000'000;
        engine::Vector2 spot_point = world.player_position();
        if (spot == Spot::exit) spot_point = map->exits[0].position + engine::Vector2{0.0, 90.0};
        if (spot == Spot::landmark) {
            for (const MapRoom& room : map->layout->rooms) {
                if (room.landmark.empty()) continue;
                spot_point = map->view->world_at({room.center.x, room.center.y - room.size.y / 2 + 1});
                break;
            }
        }
        if (!map->view->line_clear(spot_point, spot_point, 18.0)) spot_point = world.player_position();
        world.place_player(spot_point);
        // Three enemies on walkable cells around the player.
        int placed = 0;
        const engine::Vector2 around[] = {{-220, 60}, {240, -40}, {140, 170}, {-160, -150}, {300, 120}};
        for (const engine::Vector2& offset : around) {
            const engine::Vector2 at = spot_point + offset;
            if (placed < 3 && map->view->line_clear(at, at, 18.0)) {
                placed += world.spawn_enemy("monster_moss", at).empty() ? 0 : 1;
            }
        }
        capture.frames(30);
        capture.save(std::string("forest_capture_") + seed + ".png");
        EXPECT_GT(art->drawn_props(), 20);
    }
}

// The forest ground from its chunks is the picture its pieces give, with the camera on whole
// pixels: no gap at a chunk's edge, and what differs is below what an eye tells apart (a piece
// the renderer placed a pixel off where its float corner fell just short, the blending of a
// picture's own pixels rounding otherwise than the screen's).
TEST(ForestCaptureTest, TheGroundFromChunksShowsWhatItsPiecesShow) {
    ShippedRaid raid("map_forest", false);
    ASSERT_TRUE(raid.error.empty()) << raid.error;
    RaidCapture capture(raid, "map_forest", "capture_b");
    ASSERT_TRUE(capture.node) << capture.error;
    capture.frames(2);
    ASSERT_TRUE(capture.node->map_view() && capture.node->map_view()->art());
    ForestArt* art = capture.node->map_view()->art();
    // The art alone, under a camera moved to whole pixels.
    for (engine::Node* parent :
         {static_cast<engine::Node*>(capture.node), static_cast<engine::Node*>(capture.node->map_view())}) {
        for (int i = 0; i < parent->get_child_count(); ++i) {
            engine::Node* child = parent->get_child(i);
            auto* item = dynamic_cast<engine::CanvasItem*>(child);
            if (item && child != capture.node->map_view() && child != art) item->set_visible(false);
        }
    }
    const engine::Vector2 at = capture.node->get_position();
    capture.node->set_position({std::round(at.x), std::round(at.y)});
    // The page's corner moved into the screen, so that no piece of the drawing it is held to
    // starts left of or above the screen (the renderer cuts those toward the edge).
    constexpr int LEFT = 320, TOP = 240;
    const engine::Transform2D view = engine::Transform2D::translation({LEFT, TOP});

    const Uint32 magenta = 0xff00ff;
    const auto draw = [&](bool chunks, std::vector<engine::SdlCanvas::DrawnQuad>* copies) {
        capture.canvas->set_software_caching(chunks);
        capture.canvas->begin_frame(view, engine::Color{1.0f, 0.0f, 1.0f, 1.0f});
        capture.canvas->set_quad_log(copies);
        capture.tree.draw(*capture.canvas);
        capture.canvas->set_quad_log(nullptr);
        capture.canvas->end_frame();
        SDL_RenderFlush(capture.device->renderer());
        const SDL_Surface* s = capture.device->surface();
        std::vector<Uint32> pixels(static_cast<std::size_t>(s->w * s->h));
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x) pixels[static_cast<std::size_t>(y * s->w + x)] = row[x] & 0xffffff;
        }
        return pixels;
    };
    const std::vector<Uint32> pieces = draw(false, nullptr);
    std::vector<engine::SdlCanvas::DrawnQuad> copies;
    const std::vector<Uint32> chunked = draw(true, &copies);
    ASSERT_GT(art->composed_chunks(), 0);
    ASSERT_GE(copies.size(), 2u);
    for (const engine::SdlCanvas::DrawnQuad& copy : copies) {
        EXPECT_EQ(copy.dest.w, static_cast<float>(copy.source.w));  // one texel to a pixel
        EXPECT_EQ(copy.dest.h, static_cast<float>(copy.source.h));
    }

    const int width = capture.device->surface()->w, height = capture.device->surface()->h;
    const auto difference = [&](int x, int y) {
        const Uint32 a = pieces[static_cast<std::size_t>(y * width + x)];
        const Uint32 b = chunked[static_cast<std::size_t>(y * width + x)];
        int most = 0;
        for (const int shift : {0, 8, 16}) {
            most = std::max(most, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
        }
        return most;
    };
    int shown = 0, gaps = 0, differing = 0, marked = 0;
    double summed = 0.0;
    for (int y = TOP; y < height; ++y) {
        for (int x = LEFT; x < width; ++x) {
            ++shown;
            gaps += chunked[static_cast<std::size_t>(y * width + x)] == magenta ? 1 : 0;
            const int d = difference(x, y);
            differing += d > 0 ? 1 : 0;
            marked += d > 24 ? 1 : 0;
            summed += d;
        }
    }
    EXPECT_EQ(gaps, 0);
    EXPECT_LT(summed / shown, 1.0);
    EXPECT_LT(marked, shown / 200) << marked;
    // A seam would show as a line of marked differences along a chunk's edge.
    for (const engine::SdlCanvas::DrawnQuad& copy : copies) {
        for (const int edge : {static_cast<int>(copy.dest.x), static_cast<int>(copy.dest.x + copy.dest.w) - 1}) {
            if (edge < LEFT || edge >= width) continue;
            int on_line = 0;
            for (int y = TOP; y < height; ++y) on_line += difference(edge, y) > 24 ? 1 : 0;
            EXPECT_LT(on_line, (height - TOP) / 20) << "the column at " << edge;
        }
        for (const int edge : {static_cast<int>(copy.dest.y), static_cast<int>(copy.dest.y + copy.dest.h) - 1}) {
            if (edge < TOP || edge >= height) continue;
            int on_line = 0;
            for (int x = LEFT; x < width; ++x) on_line += difference(x, edge) > 24 ? 1 : 0;
            EXPECT_LT(on_line, (width - LEFT) / 20) << "the row at " << edge;
        }
    }
    std::cout << "ground from chunks: " << differing << " of " << shown << " pixels differ, " << marked
              << " by more than 24, by " << summed / shown << " on average\n";
}

}  // namespace
}  // namespace game::raid_test
