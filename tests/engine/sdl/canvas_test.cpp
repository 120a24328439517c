#include "engine/sdl/sdl_canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "engine/sdl/render_device.h"
#include "engine/sdl/screenshot.h"
#include "engine/sdl/shape_cache.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "engine/sdl/sdl_texture.h"
#include "engine/sdl/texture_cache.h"
#include "headless.h"
#include "reference_sheet.h"

namespace engine {
namespace {

struct Rgba {
    int r, g, b, a;
};

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ensure_headless();
        std::string error;
        device = RenderDevice::create_offscreen(200, 120, error);
        ASSERT_TRUE(device) << error;
        canvas = std::make_unique<SdlCanvas>(device);
    }

    Rgba pixel(int x, int y) {
        SDL_RenderFlush(device->renderer());
        SDL_Surface* s = device->surface();
        const Uint32 p = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
        return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255),
                static_cast<int>(p >> 24)};
    }

    void begin(Transform2D view = {}) { canvas->begin_frame(view, Color{0, 0, 0, 1}); }

    std::shared_ptr<RenderDevice> device;
    std::unique_ptr<SdlCanvas> canvas;
};

TEST_F(CanvasTest, SpritesFollowFlipsRegionsAndModulate) {
    auto marker = testing::make_marker_texture(device);  // white mark at texels 4..12 of 32
    begin();
    canvas->draw_texture(marker, {{0, 0}, {64, 64}}, {}, Color{});
    canvas->draw_texture(marker, {{64, 0}, {64, 64}}, {}, Color{}, true, false);
    canvas->draw_texture(marker, {{128, 0}, {64, 64}}, {{0, 0}, {16, 16}}, Color{});
    canvas->set_modulate(Color{1, 1, 1, 0.5f});
    canvas->draw_texture(marker, {{0, 64}, {64, 64}}, {}, Color{});
    canvas->end_frame();
    EXPECT_GT(pixel(16, 16).r, 240);        // mark top-left
    EXPECT_LT(pixel(64 + 16, 16).g, 100);   // flipped: no mark on the left ...
    EXPECT_GT(pixel(64 + 48, 16).r, 240);   // ... but on the right
    EXPECT_GT(pixel(128 + 32, 32).r, 240);  // the region's 4..12 texels cover 16..48 of 64
    EXPECT_NEAR(pixel(16, 64 + 16).r, 125, 8);  // half opacity over black
}

TEST_F(CanvasTest, DrawingOrderIsKeptAcrossBatches) {
    // Software drawing fills the first rectangle's inside on its own and its edges after it; the
    // second, the same shape seen again, is a copy of the shape's texture: four calls.
    struct Case {
        bool software;
        int draw_calls;
    };
    for (const Case& c : {Case{false, 3}, Case{true, 4}}) {
        canvas->set_software_caching(c.software);
        auto marker = testing::make_marker_texture(device);
        begin();
        canvas->draw_rect({{10, 10}, {40, 40}}, Color{1, 0, 0, 1});
        canvas->draw_texture(marker, {{20, 20}, {40, 40}}, {}, Color{});
        canvas->draw_rect({{30, 30}, {40, 40}}, Color{0, 0, 1, 1});
        canvas->end_frame();
        EXPECT_GT(pixel(12, 12).r, 240) << c.software;
        const Rgba top = pixel(40, 40);
        EXPECT_GT(top.b, 240) << c.software;
        EXPECT_LT(top.r, 10) << c.software;
        EXPECT_EQ(canvas->stats().draw_calls, c.draw_calls) << c.software;
    }
}

TEST_F(CanvasTest, SameTextureSpritesShareOneDrawCall) {
    // Software drawing sends them as copies, the other way as triangles: one batch either way.
    struct Case {
        bool software;
        int copies;
        int triangles;
    };
    for (const Case& c : {Case{true, 50, 0}, Case{false, 0, 100}}) {
        canvas->set_software_caching(c.software);
        auto marker = testing::make_marker_texture(device);  // 32 by 32, drawn at its size
        begin();
        for (int i = 0; i < 50; ++i) canvas->draw_texture(marker, {{i * 2.0, 10}, {32, 32}}, {}, Color{});
        canvas->end_frame();
        EXPECT_EQ(canvas->stats().draw_calls, 1) << c.software;
        EXPECT_EQ(canvas->stats().copies, c.copies) << c.software;
        EXPECT_EQ(canvas->stats().triangles, c.triangles) << c.software;
        EXPECT_EQ(canvas->stats().kept_copies, 0) << c.software;
    }
}

// A resized or turned sprite is drawn as it comes the first time it is seen; from the second time
// on it is a copy of a texture holding it as drawn untinted, copied at its own size with the
// sprite's tint, and looks the same: the same ink where the sprite was, within a few channel
// steps, and for a turned one within a pixel of its place. A sprite only tinted is copied as it
// comes every time.
TEST_F(CanvasTest, KeptCopiesLookLikeTheSpritesTheyStandFor) {
    const double pi = std::numbers::pi;
    struct Case {
        const char* name;
        Transform2D transform;
        Vector2 size;
        Color tint;
        bool polygon;  // laid on a rectangle as a textured polygon
        int tolerance;
        int unmatched_percent;  // a turned copy lands on whole pixels, its edges a little apart
        int kept = 1;           // kept copies drawn in the second frame
    };
    const Case cases[] = {
        {"resized", Transform2D::make({60, 50}, 0.0, {1.0, 1.0}), {48, 40}, Color{}, false, 3, 1},
        {"tinted", Transform2D::make({60, 50}, 0.0, {1.0, 1.0}), {32, 32}, Color{0.5f, 0.8f, 1.0f, 0.6f}, false, 6, 1, 0},
        {"resized and faded", Transform2D::make({60, 50}, 0.0, {1.0, 1.0}), {50, 24}, Color{1, 1, 1, 0.4f}, false, 6, 1},
        {"turned", Transform2D::make({100, 60}, pi / 6, {1.0, 1.0}), {32, 32}, Color{}, false, 3, 3},
        {"turned and faded", Transform2D::make({100, 60}, 0.7, {1.0, 1.0}), {32, 32}, Color{1, 0.7f, 1, 0.5f}, false, 3, 3},
        {"turned and scaled", Transform2D::make({100, 60}, -1.2, {1.5, 1.2}), {32, 32}, Color{}, false, 3, 3},
        {"a turned polygon", Transform2D::make({100, 60}, 2.0, {1.0, 1.0}), {40, 28}, Color{}, true, 3, 3},
    };
    auto marker = testing::make_marker_texture(device);
    const int w = 200, h = 120;
    for (const Case& c : cases) {
        canvas = std::make_unique<SdlCanvas>(device);  // a cache that has seen nothing
        std::vector<Rgba> frames[2];
        for (int frame = 0; frame < 2; ++frame) {
            begin();
            canvas->set_transform(c.transform);
            const Rect2 dest{c.size * -0.5, c.size};
            if (c.polygon) {
                const Vector2 a = dest.position, b = dest.end();
                canvas->draw_textured_polygon({a, {b.x, a.y}, b, {a.x, b.y}}, {{0, 0}, {32, 0}, {32, 32}, {0, 32}},
                                              marker, c.tint);
            } else {
                canvas->draw_texture(marker, dest, {}, c.tint);
            }
            canvas->end_frame();
            EXPECT_EQ(canvas->stats().kept_copies, frame * c.kept) << c.name;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) frames[frame].push_back(pixel(x, y));
            }
        }
        // Every inked pixel of either frame finds its like in the other, at most a pixel away.
        int unmatched = 0, inked = 0;
        for (int pass = 0; pass < 2; ++pass) {
            const std::vector<Rgba>& from = frames[pass];
            const std::vector<Rgba>& to = frames[1 - pass];
            for (int y = 1; y + 1 < h; ++y) {
                for (int x = 1; x + 1 < w; ++x) {
                    const Rgba p = from[static_cast<std::size_t>(y * w + x)];
                    if (p.r + p.g + p.b == 0) continue;
                    ++inked;
                    bool found = false;
                    for (int dy = -1; dy <= 1 && !found; ++dy) {
                        for (int dx = -1; dx <= 1 && !found; ++dx) {
                            const Rgba q = to[static_cast<std::size_t>((y + dy) * w + x + dx)];
                            found = std::abs(p.r - q.r) <= c.tolerance && std::abs(p.g - q.g) <= c.tolerance &&
                                    std::abs(p.b - q.b) <= c.tolerance;
                        }
                    }
                    unmatched += found ? 0 : 1;
                }
            }
        }
        EXPECT_GT(inked, 400) << c.name;
        EXPECT_LE(unmatched, inked * c.unmatched_percent / 100) << c.name << ": " << unmatched << " of " << inked << " pixels";
    }
}

// A texture let go and another made in its place are never taken for one another: the pixels
// a copy is kept for are named by a serial that is never given twice.
TEST_F(CanvasTest, AKeptCopyIsNeverTakenForAnotherPicturesCopy) {
    for (int round = 0; round < 2; ++round) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, round == 0 ? 0xFFFF0000u : 0xFF0000FFu);  // red, then blue
        std::string error;
        auto picture = SdlTexture::from_surface(device, s, error);
        SDL_FreeSurface(s);
        ASSERT_TRUE(picture) << error;
        for (int frame = 0; frame < 2; ++frame) {
            begin();
            canvas->draw_texture(picture, {{10, 10}, {40, 40}}, {}, Color{});
            canvas->end_frame();
        }
        const Rgba p = pixel(30, 30);
        EXPECT_EQ(canvas->stats().kept_copies, 1) << round;
        EXPECT_GT(round == 0 ? p.r : p.b, 240) << round;
        EXPECT_LT(round == 0 ? p.b : p.r, 16) << round;
    }
}

TEST_F(CanvasTest, UprightRectanglesFillTheSamePixelsAsAnyOtherPolygon) {
    // A rectangle's whole pixels are filled as one rectangle, the rest as triangles; the same
    // rectangle with its corners cut is filled as bands of triangles, one of them an upright
    // rectangle. Away from the corners every pixel gets the same ink either way: no row or column
    // left out or blended twice.
    struct Case {
        Rect2 rect;
        float alpha;
    };
    const Case cases[] = {
        {{{10.3, 12.7}, {50.6, 30.2}}, 1.0f},
        {{{10.3, 12.7}, {50.6, 30.2}}, 0.5f},
        {{{70.5, 40.5}, {40.0, 41.0}}, 0.4f},
        {{{120.0, 20.0}, {61.25, 77.75}}, 0.3f},
    };
    canvas->set_software_caching(false);
    for (const Case& c : cases) {
        const Color color{0.9f, 0.6f, 0.2f, c.alpha};
        const Vector2 a = c.rect.position, b = c.rect.end();
        const int top = static_cast<int>(a.y) + 4, bottom = static_cast<int>(b.y) - 4;
        std::vector<std::vector<Rgba>> pictures;
        for (bool cut : {false, true}) {
            begin();
            if (cut) {
                canvas->draw_polygon({{a.x + 2, a.y}, {b.x - 2, a.y}, {b.x, a.y + 2}, {b.x, b.y - 2}, {b.x - 2, b.y},
                                      {a.x + 2, b.y}, {a.x, b.y - 2}, {a.x, a.y + 2}},
                                     color);
            } else {
                canvas->draw_rect(c.rect, color);
            }
            canvas->end_frame();
            pictures.emplace_back();
            for (int y = top; y < bottom; ++y) {
                for (int x = 0; x < 200; ++x) pictures.back().push_back(pixel(x, y));
            }
        }
        int worst = 0;
        for (std::size_t i = 0; i < pictures[0].size(); ++i) {
            const Rgba p = pictures[0][i], q = pictures[1][i];
            worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
        EXPECT_LE(worst, 2) << c.rect.position.x << "," << c.rect.position.y << " alpha " << c.alpha;
    }
}

TEST_F(CanvasTest, EmptyAndForeignTexturesDrawNothing) {
    struct Foreign : Texture {
        Vector2 size() const override { return {8, 8}; }
    };
    begin();
    canvas->draw_texture(nullptr, {{0, 0}, {50, 50}}, {}, Color{});
    canvas->draw_texture(SdlTexture::make_empty(), {{0, 0}, {50, 50}}, {}, Color{});
    canvas->draw_texture(std::make_shared<Foreign>(), {{0, 0}, {50, 50}}, {}, Color{});
    canvas->draw_nine_patch(SdlTexture::make_empty(), {{0, 0}, {50, 50}}, 4, 4, 4, 4, Color{});
    canvas->draw_textured_polygon({{0, 0}, {50, 0}, {0, 50}}, {{0, 0}, {8, 0}, {0, 8}}, nullptr, Color{});
    canvas->end_frame();
    EXPECT_EQ(canvas->stats().draw_calls, 0);
    EXPECT_EQ(pixel(10, 10).r, 0);
}

TEST_F(CanvasTest, ClipRectsNestAndAnEmptyClipHidesEverything) {
    begin();
    canvas->push_clip_rect({{20, 20}, {60, 60}});
    canvas->push_clip_rect({{50, 0}, {100, 100}});  // intersected: 50..80
    canvas->draw_rect({{0, 0}, {200, 120}}, Color{0, 1, 0, 1});
    canvas->pop_clip_rect();
    canvas->push_clip_rect({{150, 0}, {10, 10}});  // outside the outer clip: nothing
    canvas->draw_rect({{0, 0}, {200, 120}}, Color{1, 0, 0, 1});
    canvas->pop_clip_rect();
    canvas->pop_clip_rect();
    canvas->pop_clip_rect();  // one too many: ignored
    canvas->draw_rect({{190, 110}, {10, 10}}, Color{0, 0, 1, 1});
    canvas->end_frame();
    EXPECT_GT(pixel(60, 40).g, 240);
    EXPECT_EQ(pixel(30, 40).g, 0);
    EXPECT_EQ(pixel(90, 40).g, 0);
    EXPECT_EQ(pixel(155, 5).r, 0);
    EXPECT_GT(pixel(195, 115).b, 240);  // no clip after the last pop
}

TEST_F(CanvasTest, ViewTransformScalesThePageOntoPixels) {
    begin(Transform2D{{2, 0}, {0, 2}, {}});
    canvas->set_transform(Transform2D::translation({10, 10}));
    canvas->draw_rect({{0, 0}, {20, 10}}, Color{1, 1, 0, 1});
    canvas->end_frame();
    EXPECT_GT(pixel(25, 25).r, 240);   // page (12.5, 12.5)
    EXPECT_GT(pixel(58, 38).g, 240);   // page (29, 19), inside
    EXPECT_EQ(pixel(64, 45).r, 0);     // page (32, 22.5), outside
}

TEST_F(CanvasTest, NinePatchCornersKeepTheirSize) {
    auto marker = testing::make_marker_texture(device);
    begin();
    canvas->draw_nine_patch(marker, {{0, 0}, {180, 100}}, 12, 12, 12, 12, Color{});
    canvas->end_frame();
    EXPECT_GT(pixel(7, 7).r, 240);      // the mark (texels 4..12) is still at 4..12
    EXPECT_LT(pixel(14, 14).r, 200);    // and not stretched beyond its corner
    EXPECT_LT(pixel(0, 50).r, 60);      // the dark frame runs down the left edge
}

TEST_F(CanvasTest, NinePatchPiecesMeetWithoutSeamsAtFractionalScales) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFFFFFFFFu);
    std::string error;
    auto solid = SdlTexture::from_surface(device, s, error);
    SDL_FreeSurface(s);
    ASSERT_TRUE(solid) << error;
    // A 1440 x 648 window shows the page at 1.2 pixels a unit; pieces end between pixels.
    for (double scale : {1.2, 1.35, 0.85}) {
        begin(Transform2D{{scale, 0}, {0, scale}, {}});
        canvas->draw_nine_patch(solid, {{3.3, 2.7}, {120.1, 80.3}}, 20, 20, 20, 20, Color{});
        canvas->end_frame();
        for (int y = 6; y < static_cast<int>(80 * scale); ++y) {
            for (int x = 6; x < static_cast<int>(120 * scale); ++x) {
                ASSERT_GT(pixel(x, y).g, 240) << "seam at pixel " << x << "," << y << " at scale " << scale;
            }
        }
    }
}

TEST_F(CanvasTest, VectorPicturesAreRasterisedAtTheSizeDrawn) {
    auto svg = testing::make_svg_texture(device);
    ASSERT_TRUE(svg);
    EXPECT_TRUE(svg->is_vector());
    EXPECT_EQ(svg->size(), (Vector2{16, 16}));
    begin();
    canvas->draw_texture(svg, {{0, 0}, {16, 16}}, {}, Color{});
    canvas->draw_texture(svg, {{20, 0}, {88, 88}}, {}, Color{});
    canvas->draw_texture(svg, {{120, 0}, {80, 80}}, {}, Color{});  // same size bucket as 88
    canvas->end_frame();
    EXPECT_EQ(svg->raster_count(), 2u);  // the natural size and one bucket
    const Rgba fill = pixel(20 + 44, 15);
    EXPECT_GT(fill.r, 240);  // the yellow disc
    EXPECT_GT(fill.g, 190);
    for (int size = 1; size <= 8; ++size) {
        begin();
        canvas->draw_texture(svg, {{0, 0}, {16.0 * size * 1.5, 16.0 * size * 1.5}}, {}, Color{});
        canvas->end_frame();
    }
    EXPECT_LE(svg->raster_count(), SdlTexture::MAX_VECTOR_RASTERS);
}

// The software renderer draws small shapes from textures of their meshes and mirrored pictures
// from mirrored rasters. Either way the picture is the one the direct drawing gives: the same
// ink in the same place, a shape moved by at most half a pixel.
class CachedDrawingTest : public CanvasTest {
protected:
    struct Ink {
        double total = 0.0;  // summed over the picture, channel by channel
        double r = 0.0, g = 0.0, b = 0.0;
        Vector2 centre;
    };

    Ink ink() {
        SDL_RenderFlush(device->renderer());
        Ink out;
        double weight = 0.0;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 200; ++x) {
                const Rgba p = pixel(x, y);
                const double w = p.r + p.g + p.b;
                out.r += p.r;
                out.g += p.g;
                out.b += p.b;
                out.centre += Vector2{x * w, y * w};
                weight += w;
            }
        }
        out.total = out.r + out.g + out.b;
        if (weight > 0.0) out.centre = out.centre * (1.0 / weight);
        return out;
    }
};

TEST_F(CachedDrawingTest, CachedShapesMatchTheDirectDrawing) {
    using Draw = void (*)(Canvas&);
    // Filled shapes; strokes are drawn as they come (a cached thin stroke samples differently at
    // its edges). The last cases are strokes, held to not being cached.
    struct Case {
        const char* what;
        Draw draw;
    };
    const Case cases[] = {
        {"circle", [](Canvas& c) { c.draw_circle({60.3, 50.7}, 18.2, Color{0.2f, 0.9f, 0.8f, 0.8f}); }},
        {"bar", [](Canvas& c) { c.draw_rect({{20.25, 100.5}, {73.3, 5.0}}, Color{0.9f, 0.2f, 0.2f, 1}); }},
        {"ellipse under a scale",
         [](Canvas& c) {
             c.set_transform(Transform2D{{1.5, 0}, {0, 0.45}, {100.4, 80.6}});
             c.draw_circle({}, 30.0, Color{0, 0, 0.7f, 0.5f});
         }},
        {"rotated polygon",
         [](Canvas& c) {
             c.set_transform(Transform2D::make({100, 60}, 0.7, {1, 1}));
             c.draw_polygon({{-30, -10}, {30, -14}, {34, 12}, {-26, 16}}, Color{0.5f, 1, 0.5f, 1});
         }},
        {"frame", [](Canvas& c) { c.draw_rect({{30.5, 20.5}, {60, 40}}, Color{0.3f, 0.6f, 1, 1}, false, 2.0); }},
        {"ring", [](Canvas& c) { c.draw_arc({90.6, 60.1}, 25.0, 0.0, 6.2831853, Color{1, 0.8f, 0.3f, 1}, 3.0); }},
        {"open arc", [](Canvas& c) { c.draw_arc({90.0, 60.0}, 25.0, 0.5, 2.5, Color{1, 1, 1, 1}, 2.0); }},
        {"thin line", [](Canvas& c) { c.draw_line({10.2, 10.4}, {150.7, 90.1}, Color{1, 1, 0.8f, 1}, 0.6); }},
    };
    canvas->set_feather(1.5);
    constexpr std::size_t FILLS = 4;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const bool fill = i < FILLS;
        Ink drawn[2];
        for (const bool cached : {false, true}) {
            canvas->set_software_caching(cached);
            // A shape gets its texture the second time it is drawn.
            for (int frame = 0; frame < (cached ? 2 : 1); ++frame) {
                begin();
                c.draw(*canvas);
                canvas->end_frame();
                EXPECT_EQ(canvas->stats().cached_shapes, cached && fill ? frame : 0) << c.what;
            }
            drawn[cached ? 1 : 0] = ink();
        }
        if (!fill) continue;
        const Ink& direct = drawn[0];
        const Ink& cached = drawn[1];
        ASSERT_GT(direct.total, 0.0) << c.what;
        EXPECT_NEAR(cached.total / direct.total, 1.0, 0.02) << c.what;
        // The colour stays: each channel keeps its share of the ink.
        EXPECT_NEAR(cached.r / cached.total, direct.r / direct.total, 0.01) << c.what;
        EXPECT_NEAR(cached.b / cached.total, direct.b / direct.total, 0.01) << c.what;
        EXPECT_LE(cached.centre.distance_to(direct.centre), 0.25) << c.what;
    }
}

TEST_F(CachedDrawingTest, OneTextureServesAShapeAnywhereInAnyColourAndIdleOnesAreLetGo) {
    ASSERT_TRUE(canvas->software_caching());  // the software renderer's default
    // Seen once: drawn as it comes. Seen again, here whole pixels away in another colour: from a
    // texture.
    begin();
    canvas->draw_circle({30.25, 30.5}, 12, Color{1, 0, 0, 1});
    canvas->draw_circle({80, 90}, 5, Color{0, 1, 0, 1});
    canvas->end_frame();
    EXPECT_EQ(canvas->stats().cached_shapes, 0);
    EXPECT_EQ(canvas->cached_shape_textures(), 0u);
    begin();
    canvas->draw_circle({30.25, 30.5}, 12, Color{1, 0, 0, 1});
    canvas->draw_circle({130.25, 70.5}, 12, Color{0, 0, 1, 1});  // whole pixels away
    canvas->draw_circle({80, 90}, 5, Color{0, 1, 0, 1});
    canvas->end_frame();
    EXPECT_EQ(canvas->stats().cached_shapes, 3);
    EXPECT_EQ(canvas->stats().shape_textures_made, 2);
    EXPECT_EQ(canvas->cached_shape_textures(), 2u);
    EXPECT_GT(pixel(30, 30).r, 240);
    EXPECT_EQ(pixel(30, 30).b, 0);
    EXPECT_GT(pixel(131, 70).b, 240);
    EXPECT_EQ(pixel(131, 70).r, 0);

    // Larger than a cached side: drawn directly, nothing kept.
    begin();
    canvas->draw_circle({100, 60}, 200, Color{0, 1, 0, 1});
    canvas->end_frame();
    EXPECT_EQ(canvas->stats().cached_shapes, 0);
    EXPECT_GT(pixel(100, 60).g, 240);

    for (std::uint64_t i = 0; i <= ShapeCache::MAX_IDLE_FRAMES + ShapeCache::SWEEP_FRAMES; ++i) {
        begin();
        canvas->draw_circle({30, 30}, 5, Color{1, 1, 1, 1});  // still in use
        canvas->end_frame();
    }
    EXPECT_EQ(canvas->cached_shape_textures(), 1u);
    canvas->set_software_caching(false);
    EXPECT_EQ(canvas->cached_shape_textures(), 0u);
}

// One surface paints every shape: a shape painted after a smaller one after a larger, opaque
// one keeps nothing of either.
TEST_F(CachedDrawingTest, AShapesTextureHoldsOnlyThatShape) {
    const auto frame = [&](bool all) {
        begin();
        if (all) {
            canvas->draw_rect({{0, 0}, {150, 110}}, Color{1, 1, 1, 1});
            canvas->draw_circle({20, 20}, 4, Color{1, 1, 1, 1});
        }
        canvas->draw_circle({100, 60}, 40, Color{0, 0, 1, 1});
        canvas->end_frame();
    };
    frame(true);
    frame(true);  // every shape gets its texture now, painted in this order
    frame(false);
    EXPECT_EQ(canvas->stats().cached_shapes, 1);
    EXPECT_GT(pixel(100, 60).b, 240);
    // The corners of the circle's square stay clear.
    for (const auto& [x, y] : {std::pair{62, 22}, std::pair{138, 22}, std::pair{62, 98}, std::pair{138, 98}}) {
        const Rgba p = pixel(x, y);
        EXPECT_EQ(p.r + p.g + p.b, 0) << x << "," << y;
    }
}

TEST_F(CachedDrawingTest, MirroredRastersShowWhatAMirroredCopyShows) {
    auto marker = testing::make_marker_texture(device);  // white mark at texels 4..12 of 32
    struct Case {
        bool flip_h, flip_v;
        Rect2 region;
    };
    const Case cases[] = {{true, false, {}},
                          {false, true, {}},
                          {true, true, {}},
                          {true, false, {{0, 0}, {16, 16}}},
                          {true, true, {{2, 4}, {20, 12}}}};
    for (const Case& c : cases) {
        std::vector<Rgba> drawn[2];
        for (const bool cached : {false, true}) {
            canvas->set_software_caching(cached);
            begin();
            canvas->draw_texture(marker, {{10, 10}, {64, 64}}, c.region, Color{}, c.flip_h, c.flip_v);
            canvas->draw_texture(marker, {{100, 20}, {40, 80}}, c.region, Color{1, 1, 1, 0.5f}, c.flip_h, c.flip_v);
            canvas->end_frame();
            for (int y = 0; y < 120; y += 3) {
                for (int x = 0; x < 200; x += 3) drawn[cached ? 1 : 0].push_back(pixel(x, y));
            }
        }
        int differing = 0;
        for (std::size_t i = 0; i < drawn[0].size(); ++i) {
            const Rgba& a = drawn[0][i];
            const Rgba& b = drawn[1][i];
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            differing += d > 8;
        }
        EXPECT_LE(differing, 4) << c.flip_h << c.flip_v << " region " << c.region.size.x;
    }
}

TEST_F(CanvasTest, TheQuadLogNotesTexturedQuadsAndTextButNoShapes) {
    auto marker = testing::make_marker_texture(device);
    std::vector<SdlCanvas::DrawnQuad> quads;
    canvas->set_quad_log(&quads);
    begin(Transform2D{{2, 0}, {0, 2}, {}});
    canvas->draw_circle({20, 20}, 10, Color{1, 1, 1, 1});
    canvas->set_transform(Transform2D::translation({5, 5}));
    canvas->draw_texture(marker, {{0, 0}, {16, 8}}, {{0, 0}, {16, 16}}, Color{}, true);
    canvas->draw_nine_patch(marker, {{10, 10}, {40, 40}}, 4, 4, 4, 4, Color{});
    canvas->end_frame();
    canvas->set_quad_log(nullptr);
    ASSERT_EQ(quads.size(), 10u);  // the sprite and the nine pieces
    EXPECT_FLOAT_EQ(quads[0].dest.x, 10.0f);
    EXPECT_FLOAT_EQ(quads[0].dest.w, 32.0f);
    EXPECT_FLOAT_EQ(quads[0].dest.h, 16.0f);
    EXPECT_EQ(quads[0].source.w, 16);
    EXPECT_EQ(quads[0].source.h, 16);
    for (const SdlCanvas::DrawnQuad& quad : quads) EXPECT_NE(quad.texture, nullptr);
}

TEST_F(CanvasTest, TextureCacheGivesAnEmptyPictureForMissingFiles) {
    const auto root = testing::temp_path("slime_canvas_test_pkg");
    std::filesystem::create_directories(root / "assets");
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_EQ(IMG_SavePNG(s, (root / "assets/dot.png").string().c_str()), 0);
        SDL_FreeSurface(s);
        std::ofstream(root / "assets/broken.png") << "not a png";
    }
    TextureCache cache(device, PackageFiles(root));
    EXPECT_EQ(cache.get("assets/dot.png")->size(), (Vector2{3, 2}));
    EXPECT_EQ(cache.get("assets/dot.png"), cache.get("assets/dot.png"));  // loaded once
    for (const char* bad : {"assets/missing.png", "assets/broken.png", "../outside.png", "/abs.png"}) {
        SCOPED_TRACE(bad);
        auto t = cache.get(bad);
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->is_empty());
        EXPECT_FALSE(cache.has(bad));
        EXPECT_FALSE(cache.last_error().empty());
    }
    std::filesystem::remove_all(root);
}

TEST_F(CanvasTest, ScreenshotWritesTheViewportAsPng) {
    begin();
    canvas->draw_rect({{0, 0}, {100, 120}}, Color{1, 0, 0, 1});
    canvas->end_frame();
    const auto path = testing::temp_path("slime_canvas_shot").replace_extension(".png");
    std::string error;
    int w = 0, h = 0;
    ASSERT_TRUE(Screenshot::save_png(device->renderer(), path.string(), error, &w, &h)) << error;
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 120);
    SDL_Surface* loaded = SdlImageDecoder::load_file(path, error);
    ASSERT_TRUE(loaded) << error;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    const Uint32 left = static_cast<const Uint32*>(argb->pixels)[10];
    const Uint32 right = static_cast<const Uint32*>(argb->pixels)[150];
    EXPECT_EQ(left, 0xFFFF0000u);
    EXPECT_EQ(right, 0xFF000000u);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(path);

    EXPECT_FALSE(Screenshot::save_png(device->renderer(), "/nonexistent-dir/shot.png", error));
    EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos);
}

}  // namespace
}  // namespace engine
