/*
 * Compares the pixels CopyBlitter produces with those SDL's software renderer draws for the same
 * copy, so SDL serves as the reference and no expected images are stored. The fixture makes one
 * source picture, and the tests walk tables of rectangles, tints and blend modes. For each case
 * worst_difference runs two callbacks, one drawing through SDL and one through CopyBlitter, on
 * separate surfaces filled alike, and returns the largest channel gap, which the test holds to a
 * tolerance. The two resizing tests also check that a copy CopyBlitter turns down returns false
 * and leaves the target untouched.
 */
#include "engine/sdl/copy_blitter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "headless.h"

namespace engine {
namespace {

// Size of both compared surfaces. The tables rely on it: a copy 41 wide placed at x 70 runs past
// the right edge only because 70 + 41 = 111 exceeds 90.
constexpr int W = 90, H = 60;

// Fills a new 32-bit surface by calling pixel once per position. The caller owns the result and
// must free it with SDL_FreeSurface.
SDL_Surface* surface_of(int w, int h, std::uint32_t (*pixel)(int, int)) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        // The pitch is in bytes, so dividing by 4 gives the row step in pixels.
        for (int x = 0; x < w; ++x) static_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = pixel(x, y);
    }
    return s;
}

// Varies all four channels, alpha included, so a wrong blend of the target's own alpha shows up
// too. At (10, 4) the channels are alpha 54, red 20, green 16, blue 22. Red and green are not
// wrapped: they reach 178 and 236 at this size, and a width over 128 or a height over 64 would
// spill into the next channel.
std::uint32_t background(int x, int y) {
    return (static_cast<std::uint32_t>((x * 5 + y) % 256) << 24) | (static_cast<std::uint32_t>(x * 2) << 16) |
           (static_cast<std::uint32_t>(y * 4) << 8) | static_cast<std::uint32_t>((x + y * 3) % 256);
}

// Clear, opaque and in-between texels in runs of every length, so every path of the blend is met.
std::uint32_t picture(int x, int y) {
    // In row 0, columns 0 to 2 are clear, 3 to 5 opaque and 6 to 10 take the computed alpha, such
    // as 222 at x = 6. Each row down moves the pattern on by three, so runs start at different
    // columns.
    const int k = (x + 3 * y) % 11;
    const std::uint32_t a = k < 3 ? 0u : k < 6 ? 255u : static_cast<std::uint32_t>((x * 37 + y * 17) % 256);
    return (a << 24) | (static_cast<std::uint32_t>(x * 9) << 16) | (static_cast<std::uint32_t>(y * 13) << 8) |
           static_cast<std::uint32_t>((x * y) % 256);
}

// The greatest difference of any channel between what SDL's software renderer draws with
// `sdl_draws` and what `we_draw` draws, each on the same background.
template <typename SdlDraws, typename WeDraw>
int worst_difference(SDL_Surface* texels, SdlDraws&& sdl_draws, WeDraw&& we_draw) {
    SDL_Surface* by_sdl = surface_of(W, H, background);
    SDL_Surface* by_us = surface_of(W, H, background);
    // The renderer draws straight into by_sdl without owning it, so that surface has to outlive
    // the renderer.
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(by_sdl);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(r, texels);
    sdl_draws(r, texture);
    // SDL may queue draw commands, so without the flush by_sdl could still hold bare background
    // when it is read below.
    SDL_RenderFlush(r);
    // Target and Source take their row step in pixels, hence the division of each pitch by 4.
    we_draw(TriangleFiller::Target{static_cast<std::uint32_t*>(by_us->pixels), by_us->pitch / 4, W, H},
            TriangleFiller::Source{static_cast<const std::uint32_t*>(texels->pixels), texels->pitch / 4, texels->w,
                                   texels->h});
    int worst = 0;
    // Reads the surfaces as one run of W * H pixels, which holds because a 32-bit row of 90 pixels
    // takes exactly 360 bytes, with no padding.
    for (int i = 0; i < W * H; ++i) {
        const std::uint32_t a = static_cast<std::uint32_t*>(by_sdl->pixels)[i];
        const std::uint32_t b = static_cast<std::uint32_t*>(by_us->pixels)[i];
        // Steps through the four bytes of a pixel, alpha among them. The casts to int matter: an
        // unsigned subtraction would wrap when b is the larger.
        for (int k = 0; k < 32; k += 8) worst = std::max(worst, std::abs(int((a >> k) & 255u) - int((b >> k) & 255u)));
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(by_sdl);
    SDL_FreeSurface(by_us);
    return worst;
}

// The picture of 41 by 27 texels, with SDL's video up for its software renderer.
class CopyBlitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ensure_headless();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        texels = surface_of(41, 27, picture);
    }
    void TearDown() override {
        // A failed assertion in SetUp returns before texels is made, yet TearDown still runs, so
        // the pointer may be null here.
        if (texels) SDL_FreeSurface(texels);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Surface* texels = nullptr;
};

TEST_F(CopyBlitterTest, BlendsACopyAsTheSoftwareRendererDoes) {
    // A copy at its own size: from is the region of texels, and x, y is where its top left corner
    // lands, which may be off the target. At (-9, -6) the first texel seen is (9, 6); in the
    // clipped case, drawn at (10, 10) with a clip starting at (15, 12), it is (5, 2).
    struct Case {
        const char* what;
        SDL_Rect from;
        int x, y;
        SDL_Rect clip;
    };
    const Case cases[] = {
        {"the whole picture inside", {0, 0, 41, 27}, 7, 5, {0, 0, W, H}},
        {"a region", {5, 3, 17, 13}, 30, 20, {0, 0, W, H}},
        {"past the left and top", {0, 0, 41, 27}, -9, -6, {0, 0, W, H}},
        {"past the right and bottom", {0, 0, 41, 27}, 70, 45, {0, 0, W, H}},
        {"clipped", {0, 0, 41, 27}, 10, 10, {15, 12, 20, 9}},
    };
    for (const Case& c : cases) {
        const int worst = worst_difference(
            texels,
            [&](SDL_Renderer* r, SDL_Texture* texture) {
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                SDL_RenderSetClipRect(r, &c.clip);
                // Taking the size from the region keeps SDL from stretching, since blend is given
                // only a position.
                const SDL_Rect to{c.x, c.y, c.from.w, c.from.h};
                SDL_RenderCopy(r, texture, &c.from, &to);
            },
            [&](const TriangleFiller::Target& target, const TriangleFiller::Source& source) {
                CopyBlitter::blend(target, c.clip, source, c.from, c.x, c.y);
            });
        EXPECT_LE(worst, 2) << c.what;  // its rounding differs by a step or two
    }
}

// Resized and tinted copies, each wholly on the target: the renderer's texels and blending.
TEST_F(CopyBlitterTest, ResizesAndTintsACopyAsTheSoftwareRendererDoes) {
    struct Case {
        const char* what;
        SDL_Rect from, to;
        SDL_Color tint;
        bool blended;
    };
    const Case cases[] = {
        {"made smaller", {0, 0, 41, 27}, {5, 4, 30, 19}, {255, 255, 255, 255}, true},
        {"made larger", {3, 2, 20, 15}, {10, 8, 67, 41}, {255, 255, 255, 255}, true},
        {"faded at its own size", {0, 0, 41, 27}, {20, 10, 41, 27}, {255, 255, 255, 140}, true},
        {"tinted and stretched", {0, 0, 41, 27}, {1, 1, 88, 20}, {200, 120, 60, 230}, true},
        {"written unblended", {0, 0, 41, 27}, {6, 9, 35, 33}, {180, 255, 90, 200}, false},
    };
    for (const Case& c : cases) {
        const int worst = worst_difference(
            texels,
            [&](SDL_Renderer* r, SDL_Texture* texture) {
                // No scale mode is set here, so the texture keeps SDL's default, which is nearest
                // texel unless a hint changes it. The smoothed test below asks for linear.
                SDL_SetTextureBlendMode(texture, c.blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                SDL_SetTextureColorMod(texture, c.tint.r, c.tint.g, c.tint.b);
                SDL_SetTextureAlphaMod(texture, c.tint.a);
                SDL_RenderCopy(r, texture, &c.from, &c.to);
            },
            [&](const TriangleFiller::Target& target, const TriangleFiller::Source& source) {
                // The result is checked as well as the pixels, so a refused copy is reported as
                // such and not just as a large difference.
                EXPECT_TRUE(CopyBlitter::resize(target, {0, 0, W, H}, source, c.from, c.to, c.tint, c.blended));
            });
        EXPECT_LE(worst, 1) << c.what;
    }
    // A copy the clip or the target's edge would cut is left to the renderer.
    std::vector<std::uint32_t> pixels(W * H, 0u);
    const TriangleFiller::Source source{static_cast<const std::uint32_t*>(texels->pixels), texels->pitch / 4, texels->w,
                                        texels->h};
    // The copy would end at x = 100 on a target 90 wide.
    EXPECT_FALSE(CopyBlitter::resize({pixels.data(), W, W, H}, {0, 0, W, H}, source, {0, 0, 41, 27},
                                     {70, 10, 30, 20}, {255, 255, 255, 255}, true));
    // This one fits the target, ending at x = 50, but not the clip, which ends at 40, so the clip
    // alone must cause the refusal.
    EXPECT_FALSE(CopyBlitter::resize({pixels.data(), W, W, H}, {0, 0, 40, 40}, source, {0, 0, 41, 27},
                                     {20, 10, 30, 20}, {255, 255, 255, 255}, true));
    // Every pixel must still be zero: the refusal has to come before anything is written, so that
    // the caller can draw the copy another way.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0u), W * H);
}

// Resized copies of a smoothed picture: the renderer's linear stretch, then its blending. Texels
// written unblended are the stretch alone, which matches exactly.
TEST_F(CopyBlitterTest, ResizesASmoothedPictureAsTheSoftwareRendererDoes) {
    // Unlike resize, resize_smooth is expected to accept copies that the clip or the target cuts.
    // In the last case, clip and copy share only columns 60 to 79 and rows 40 to 49. The tolerance
    // is the largest channel difference allowed, and 0 demands identical pixels.
    struct Case {
        const char* what;
        SDL_Rect from, to, clip;
        SDL_Color tint;
        bool blended;
        int tolerance;
    };
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Rect all{0, 0, W, H};
    const Case cases[] = {
        {"made smaller, unblended", {0, 0, 41, 27}, {5, 4, 30, 19}, all, white, false, 0},
        {"made larger, unblended", {3, 2, 20, 15}, {10, 8, 67, 41}, all, white, false, 0},
        {"a strip of two texels made larger", {10, 4, 2, 2}, {3, 3, 50, 9}, all, white, false, 0},
        {"stretched one way and squeezed the other", {0, 0, 41, 27}, {1, 1, 88, 20}, all, white, true, 2},
        {"made smaller", {0, 0, 41, 27}, {20, 10, 37, 30}, all, white, true, 2},
        {"tinted and faded", {2, 1, 35, 22}, {4, 6, 61, 44}, all, {200, 120, 60, 150}, true, 1},
        {"past the left and top", {0, 0, 41, 27}, {-13, -7, 50, 33}, all, white, true, 2},
        {"past the right and bottom, clipped", {0, 0, 41, 27}, {60, 40, 45, 31}, {10, 10, 70, 40}, white, true, 2},
    };
    for (const Case& c : cases) {
        const int worst = worst_difference(
            texels,
            [&](SDL_Renderer* r, SDL_Texture* texture) {
                SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
                SDL_SetTextureBlendMode(texture, c.blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                SDL_SetTextureColorMod(texture, c.tint.r, c.tint.g, c.tint.b);
                SDL_SetTextureAlphaMod(texture, c.tint.a);
                SDL_RenderSetClipRect(r, &c.clip);
                SDL_RenderCopy(r, texture, &c.from, &c.to);
            },
            [&](const TriangleFiller::Target& target, const TriangleFiller::Source& source) {
                EXPECT_TRUE(CopyBlitter::resize_smooth(target, c.clip, source, c.from, c.to, c.tint, c.blended));
            });
        EXPECT_LE(worst, c.tolerance) << c.what;
    }
    // A region under two texels a side is left to the renderer.
    std::vector<std::uint32_t> pixels(W * H, 0u);
    const TriangleFiller::Source source{static_cast<const std::uint32_t*>(texels->pixels), texels->pitch / 4, texels->w,
                                        texels->h};
    // One side under two is enough for a refusal: this region is 9 texels high but 1 wide. The
    // table's 2 by 2 strip is the smallest region that must be accepted.
    EXPECT_FALSE(CopyBlitter::resize_smooth({pixels.data(), W, W, H}, all, source, {4, 4, 1, 9}, {0, 0, 20, 20},
                                            white, true));
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0u), W * H);
}

}  // namespace
}  // namespace engine
