/*
 * Checks the triangle filler by drawing the same triangles twice, once through SDL's software
 * renderer and once through the filler, and comparing the two surfaces pixel by pixel. Both start
 * from one patterned background, and a third, undrawn copy of it tells which pixels were touched.
 * Hand-picked shapes run first, then random ones from fixed seeds, plain in one test and textured
 * in another. The last test leaves SDL's renderer out and looks at single pixels in plain buffers,
 * for inputs that have no reference picture: a bad index, huge coordinates and an empty clip.
 */
#include "engine/sdl/triangle_filler.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "headless.h"

namespace engine {
namespace {

constexpr int W = 120, H = 90;

// A background with every kind of pixel under the triangles: colours, alphas from clear to opaque.
void paint_background(SDL_Surface* s) {
    auto* p = static_cast<std::uint32_t*>(s->pixels);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Alpha changes along both axes and wraps at 256: x = 10, y = 5 gives 85, and x = 40,
            // y = 0 gives 280 - 256 = 24.
            const std::uint32_t a = static_cast<std::uint32_t>((x * 7 + y * 3) % 256);
            // With W = 120 and H = 90, x * 2 stays within 238 and y * 2 within 178. A target wider
            // or taller than 128 would let a channel spill into the one above it.
            p[y * (s->pitch / 4) + x] = (a << 24) | (static_cast<std::uint32_t>(x * 2) << 16) |
                                         (static_cast<std::uint32_t>(y * 2) << 8) |
                                         static_cast<std::uint32_t>((x + y) % 256);
        }
    }
}

// For ARGB8888, k = 0 is blue, 1 green, 2 red and 3 alpha. The result is signed so that two
// channels can be subtracted.
int channel_of(std::uint32_t p, int k) { return static_cast<int>((p >> (8 * k)) & 255u); }

// Triangles drawn by SDL's software renderer and by the filler on the same background: the same
// pixels are touched, and their colours agree within two steps.
// With `picture`, the triangles show it (blended, or copied when `blended` is false).
void expect_same_as_renderer(const std::vector<SDL_Vertex>& triangle, const SDL_Rect* clip, const char* what,
                             SDL_Surface* picture = nullptr, bool blended = true) {
    SDL_Surface* by_sdl = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* by_us = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    // A failed ASSERT returns from this helper only, which must therefore return void; the calling
    // test runs on until it checks HasFailure itself.
    ASSERT_TRUE(by_sdl && by_us);
    paint_background(by_sdl);
    paint_background(by_us);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(by_sdl);
    ASSERT_TRUE(r);
    // Untextured geometry takes the renderer's blend mode, while textured geometry takes the
    // texture's, so both are set.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    if (clip) SDL_RenderSetClipRect(r, clip);
    SDL_Texture* texture = picture ? SDL_CreateTextureFromSurface(r, picture) : nullptr;
    if (texture) SDL_SetTextureBlendMode(texture, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    // Without an index list SDL takes the vertices in order, three to a triangle.
    SDL_RenderGeometry(r, texture, triangle.data(), static_cast<int>(triangle.size()), nullptr, 0);
    // SDL may queue draw commands; the flush makes sure the pixels are written before they are
    // read straight from the surface.
    SDL_RenderFlush(r);
    // The filler needs explicit indices, so 0, 1, 2, ... repeats the order SDL used.
    std::vector<int> indices(triangle.size());
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int>(i);
    const SDL_Rect whole{0, 0, W, H};
    // SDL's pitch is in bytes; the filler gets its row stride in pixels, four bytes each.
    const TriangleFiller::Target target{static_cast<std::uint32_t*>(by_us->pixels), by_us->pitch / 4, W, H};
    if (picture) {
        const TriangleFiller::Source source{static_cast<const std::uint32_t*>(picture->pixels), picture->pitch / 4,
                                            picture->w, picture->h};
        TriangleFiller::fill_textured(target, clip ? *clip : whole, source, blended, triangle.data(),
                                      static_cast<int>(triangle.size()), indices.data(),
                                      static_cast<int>(indices.size()));
    } else {
        TriangleFiller::fill(target, clip ? *clip : whole, triangle.data(), static_cast<int>(triangle.size()),
                             indices.data(), static_cast<int>(indices.size()));
    }
    // Drawn on by neither side, this copy shows what a pixel held beforehand.
    SDL_Surface* background = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    paint_background(background);
    int coverage_mismatches = 0, worst = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // One offset serves the three surfaces because they share width and format, and so
            // pitch.
            const int at = y * (by_sdl->pitch / 4) + x;
            const std::uint32_t a = static_cast<std::uint32_t*>(by_sdl->pixels)[at];
            const std::uint32_t b = static_cast<std::uint32_t*>(by_us->pixels)[at];
            const std::uint32_t under = static_cast<std::uint32_t*>(background->pixels)[at];
            // True when exactly one side changed the pixel. That alone is no mismatch: a nearly
            // clear colour may round back to the background on one side and move a channel by one
            // on the other.
            if ((a != under) != (b != under)) {
                // A pixel one of them left alone may still be one the other blended to the same value.
                bool near = true;
                for (int k = 0; k < 4; ++k) near = near && std::abs(channel_of(a, k) - channel_of(b, k)) <= 2;
                if (!near) ++coverage_mismatches;
            }
            // Measured over the whole target, so it also catches wrong colours where both sides
            // drew. A coverage mismatch exceeds this limit too; the separate count tells a wrong
            // outline from wrong shading.
            for (int k = 0; k < 4; ++k) worst = std::max(worst, std::abs(channel_of(a, k) - channel_of(b, k)));
        }
    }
    EXPECT_EQ(coverage_mismatches, 0) << what;
    EXPECT_LE(worst, 2) << what;
    // The texture goes first, since destroying the renderer frees the textures that belong to it.
    if (texture) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(by_sdl);
    SDL_FreeSurface(by_us);
    SDL_FreeSurface(background);
}

SDL_Vertex vertex(float x, float y, SDL_Color c, float u = 0.0f, float v = 0.0f) { return {{x, y}, c, {u, v}}; }

TEST(TriangleFiller, FillsThePixelsTheSoftwareRendererFillsWithItsColours) {
    testing::ensure_headless();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The clear colour keeps the red's channels and drops only alpha, so a fringe between them
    // fades without changing hue.
    const SDL_Color red{230, 40, 20, 140}, clear{230, 40, 20, 0}, opaque{10, 200, 90, 255};
    struct Case {
        const char* what;
        std::vector<SDL_Vertex> triangle;
    };
    // The order matters: the clipped run below picks its triangle by position, cases[3].
    const std::vector<Case> cases = {
        {"a flat translucent triangle", {vertex(10.5f, 5.2f, red), vertex(90.7f, 30.1f, red), vertex(30.3f, 80.9f, red)}},
        {"the other winding", {vertex(10.5f, 5.2f, red), vertex(30.3f, 80.9f, red), vertex(90.7f, 30.1f, red)}},
        {"a feathered fringe (alpha to zero)",
         {vertex(5.0f, 40.0f, red), vertex(100.0f, 42.0f, red), vertex(50.0f, 44.0f, clear)}},
        {"colours across", {vertex(0.0f, 0.0f, red), vertex(119.0f, 10.0f, opaque), vertex(60.0f, 89.0f, clear)}},
        {"opaque", {vertex(20.0f, 20.0f, opaque), vertex(80.0f, 20.0f, opaque), vertex(20.0f, 70.0f, opaque)}},
        {"shared horizontal and vertical edges",
         {vertex(20.0f, 20.0f, red), vertex(80.0f, 20.0f, red), vertex(80.0f, 70.0f, red), vertex(20.0f, 20.0f, red),
          vertex(80.0f, 70.0f, red), vertex(20.0f, 70.0f, red)}},
        {"corners off the target", {vertex(-50.0f, -30.0f, red), vertex(400.0f, 20.0f, red), vertex(10.0f, 300.0f, red)}},
        {"a sliver", {vertex(10.0f, 10.0f, red), vertex(110.0f, 11.0f, red), vertex(110.0f, 11.5f, red)}},
        {"a flat triangle", {vertex(10.0f, 10.0f, red), vertex(50.0f, 10.0f, red), vertex(90.0f, 10.0f, red)}},
    };
    for (const Case& c : cases) expect_same_as_renderer(c.triangle, nullptr, c.what);
    // Leaves columns 25 to 64 and rows 15 to 44 open; a pixel changed outside them counts as a
    // mismatch.
    const SDL_Rect clip{25, 15, 40, 30};
    expect_same_as_renderer(cases[3].triangle, &clip, "colours across, clipped");

    // Random triangles of every size and colour.
    std::mt19937 random(7);
    // Corners may fall up to 20 pixels off the target, so random triangles also cross its borders.
    std::uniform_real_distribution<float> x(-20.0f, W + 20.0f), y(-20.0f, H + 20.0f);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 300; ++i) {
        std::vector<SDL_Vertex> triangle;
        const bool flat = i % 2 == 0;
        // Drawn from the generator even in rounds that don't use it. Moving it into the flat case
        // would change the triangles that follow.
        const SDL_Color base{static_cast<Uint8>(byte(random)), static_cast<Uint8>(byte(random)),
                             static_cast<Uint8>(byte(random)), static_cast<Uint8>(byte(random))};
        for (int k = 0; k < 3; ++k) {
            const SDL_Color c = flat ? base
                                     : SDL_Color{static_cast<Uint8>(byte(random)), static_cast<Uint8>(byte(random)),
                                                 static_cast<Uint8>(byte(random)), static_cast<Uint8>(byte(random))};
            triangle.push_back(vertex(x(random), y(random), c));
        }
        expect_same_as_renderer(triangle, nullptr, flat ? "a random flat triangle" : "a random triangle");
        // Stops at the first bad triangle, so one fault isn't reported hundreds of times.
        if (HasFailure()) break;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(TriangleFiller, TexturedTrianglesShowTheTexelsTheSoftwareRendererShows) {
    testing::ensure_headless();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // A picture of 37 by 23 texels, no two neighbours alike, alphas from clear to opaque.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(picture);
    for (int y = 0; y < picture->h; ++y) {
        for (int x = 0; x < picture->w; ++x) {
            // Columns cycle through opaque, clear and two varying alphas: x = 2, y = 3 gives 80 +
            // 27 = 107. A lookup one texel off therefore shows clearly.
            const std::uint32_t a = static_cast<std::uint32_t>(x % 4 == 0 ? 255 : x % 4 == 1 ? 0 : (x * 40 + y * 9) % 256);
            static_cast<std::uint32_t*>(picture->pixels)[y * (picture->pitch / 4) + x] =
                (a << 24) | (static_cast<std::uint32_t>(x * 7) << 16) | (static_cast<std::uint32_t>(y * 11) << 8) |
                static_cast<std::uint32_t>((x * y) % 256);
        }
    }
    const SDL_Color white{255, 255, 255, 255}, faded{255, 255, 255, 120}, tinted{200, 90, 30, 255};
    // Texture coordinates run from 0 to 1 across the picture, whatever its size in texels.
    expect_same_as_renderer({vertex(5, 5, white, 0, 0), vertex(100, 8, white, 1, 0), vertex(20, 85, white, 0, 1)},
                            nullptr, "a picture's corner", picture);
    // Unblended, the texel replaces the background, alpha included, so clear texels also overwrite
    // what was there.
    expect_same_as_renderer({vertex(5, 5, white, 0, 0), vertex(100, 8, white, 1, 0), vertex(20, 85, white, 0, 1)},
                            nullptr, "copied unblended", picture, false);
    expect_same_as_renderer({vertex(110, 5, faded, 1, 0), vertex(10, 30, tinted, 0, 0.3f), vertex(60, 88, white, 0.5f, 1)},
                            nullptr, "tinted and faded across", picture);
    // A quad a little turned (SDL draws an upright one as a copy of its own, not as triangles).
    const SDL_Rect clip{30, 20, 50, 40};
    // The two triangles share the diagonal from (2, 0) to (116, 89), which passes through the
    // clip. With translucent texels, a diagonal pixel filled twice would be blended twice and
    // stand out.
    expect_same_as_renderer({vertex(2, 0, tinted, 0, 0), vertex(119, 3, tinted, 1, 0), vertex(116, 89, tinted, 1, 1),
                             vertex(2, 0, tinted, 0, 0), vertex(116, 89, tinted, 1, 1), vertex(0, 86, tinted, 0, 1)},
                            &clip, "a turned quad, tinted and clipped", picture);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(-20.0f, W + 20.0f), y(-20.0f, H + 20.0f), uv(0.0f, 1.0f);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 200; ++i) {
        std::vector<SDL_Vertex> triangle;
        for (int k = 0; k < 3; ++k) {
            const SDL_Color c = i % 3 == 0 ? white
                                           : SDL_Color{static_cast<Uint8>(byte(random)), static_cast<Uint8>(byte(random)),
                                                       static_cast<Uint8>(byte(random)), static_cast<Uint8>(byte(random))};
            triangle.push_back(vertex(x(random), y(random), c, uv(random), uv(random)));
        }
        // Rounds 0, 5, 10 and so on copy instead of blending; every third round is untinted, so
        // round 15 is both.
        expect_same_as_renderer(triangle, nullptr, "a random textured triangle", picture, i % 5 != 0);
        if (HasFailure()) break;
    }
    // Freed only after the loop, as each call makes its own texture from this surface.
    SDL_FreeSurface(picture);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Corners beyond what SDL's renderer takes (it overflows there) still give the triangle's inside.
TEST(TriangleFiller, IndicesOutsideTheVerticesEndTheDrawingAndFarCornersStillFill) {
    std::vector<std::uint32_t> pixels(W * H, 0u);
    const SDL_Color red{255, 0, 0, 255};
    const std::vector<SDL_Vertex> v{vertex(0, 0, red), vertex(50, 0, red), vertex(0, 50, red)};
    // Index 7 lies beyond the three vertices, in the second triple; the first triple must be drawn
    // regardless.
    const std::vector<int> indices{0, 1, 2, 0, 1, 7, 0, 2, 1};
    TriangleFiller::fill({pixels.data(), W, W, H}, {0, 0, W, H}, v.data(), 3, indices.data(), 9);
    EXPECT_EQ(pixels[5 * W + 5], 0xffff0000u);  // the first triangle is drawn
    std::vector<std::uint32_t> far(W * H, 0u);
    // 3e9 exceeds the largest 32-bit int, about 2.147e9. At x = 60 the top edge lies near y = 11
    // and the lowest corner is at y = 80, so row 40 is inside while rows 5 and 85 are not.
    const std::vector<SDL_Vertex> wide{vertex(-3e9f, 10.0f, red), vertex(3e9f, 12.0f, red), vertex(60.0f, 80.0f, red)};
    TriangleFiller::fill({far.data(), W, W, H}, {0, 0, W, H}, wide.data(), 3, indices.data(), 3);
    EXPECT_EQ(far[40 * W + 60], 0xffff0000u);
    EXPECT_EQ(far[5 * W + 60], 0u);
    EXPECT_EQ(far[85 * W + 60], 0u);
    // An empty clip draws nothing.
    std::vector<std::uint32_t> untouched(W * H, 0u);
    // The clip's origin is on the target and inside the triangle; only its zero size keeps the
    // pixels unchanged.
    TriangleFiller::fill({untouched.data(), W, W, H}, {10, 10, 0, 0}, v.data(), 3, indices.data(), 3);
    EXPECT_EQ(std::count(untouched.begin(), untouched.end(), 0u), W * H);
}

}  // namespace
}  // namespace engine
