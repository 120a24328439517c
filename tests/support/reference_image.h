#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sdl/sdl_image_decoder.h"

namespace game::fixture {

// Compares a capture with a committed picture, or rewrites the picture when
// SLIME_UPDATE_REFERENCE=1. A pixel matches when a reference pixel at most one pixel away is
// within the channel tolerance (hinting and rounding shift across library versions); the
// picture matches while few pixels fail overall and in every tile, so a lost frame, boxes in
// place of glyphs or a blurred icon still show. On failure the capture and a diff (failing
// pixels in magenta) are left in the working folder.
class ReferenceImage {
public:
    static constexpr int CHANNEL_TOLERANCE = 40;
    static constexpr double FAILING_FRACTION = 0.005;
    static constexpr int TILE = 32;
    static constexpr double TILE_FAILING_FRACTION = 0.025;

    // `drawn` is an ARGB8888 surface; `name` names the files left in the working folder.
    static void expect_matches(SDL_Surface* drawn, const std::filesystem::path& reference, const std::string& name) {
        const std::filesystem::path output = std::filesystem::current_path() / (name + ".png");
        ASSERT_EQ(IMG_SavePNG(drawn, output.string().c_str()), 0) << IMG_GetError();
        const char* update = std::getenv("SLIME_UPDATE_REFERENCE");
        if (update && std::string(update) == "1") {
            std::filesystem::create_directories(reference.parent_path());
            ASSERT_EQ(IMG_SavePNG(drawn, reference.string().c_str()), 0) << IMG_GetError();
            GTEST_SKIP() << "reference picture rewritten: " << reference;
        }
        std::string read_error;
        SDL_Surface* raw = engine::SdlImageDecoder::load_file(reference, read_error);
        ASSERT_TRUE(raw) << "no reference picture at " << reference << " (write it with SLIME_UPDATE_REFERENCE=1): "
                         << read_error;
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        ASSERT_TRUE(expected);
        EXPECT_EQ(expected->w, drawn->w);
        EXPECT_EQ(expected->h, drawn->h);
        if (expected->w == drawn->w && expected->h == drawn->h) _compare(drawn, expected, name, output);
        SDL_FreeSurface(expected);
    }

private:
    static Uint32 _at(SDL_Surface* s, int x, int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
    }
    static bool _close(Uint32 a, Uint32 b) {
        for (int shift : {0, 8, 16}) {
            const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
            if (std::abs(d) > CHANNEL_TOLERANCE) return false;
        }
        return true;
    }
    static void _compare(SDL_Surface* drawn, SDL_Surface* expected, const std::string& name,
                         const std::filesystem::path& output) {
        SDL_Surface* diff = SDL_CreateRGBSurfaceWithFormat(0, drawn->w, drawn->h, 32, SDL_PIXELFORMAT_ARGB8888);
        const int tiles_x = (drawn->w + TILE - 1) / TILE, tiles_y = (drawn->h + TILE - 1) / TILE;
        std::vector<int> tile_failures(static_cast<std::size_t>(tiles_x * tiles_y), 0);
        long failing = 0;
        for (int y = 0; y < drawn->h; ++y) {
            auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(diff->pixels) + y * diff->pitch);
            for (int x = 0; x < drawn->w; ++x) {
                const Uint32 p = _at(drawn, x, y);
                bool matched = false;
                for (int dy = -1; dy <= 1 && !matched; ++dy) {
                    for (int dx = -1; dx <= 1 && !matched; ++dx) {
                        const int rx = x + dx, ry = y + dy;
                        if (rx >= 0 && ry >= 0 && rx < drawn->w && ry < drawn->h) matched = _close(p, _at(expected, rx, ry));
                    }
                }
                d[x] = matched ? (0xFF000000u | ((p >> 2) & 0x3F3F3F)) : 0xFFFF00FFu;
                if (!matched) {
                    ++failing;
                    ++tile_failures[static_cast<std::size_t>((y / TILE) * tiles_x + x / TILE)];
                }
            }
        }
        const int worst_tile = *std::max_element(tile_failures.begin(), tile_failures.end());
        const double fraction = static_cast<double>(failing) / (static_cast<double>(drawn->w) * drawn->h);
        const double tile_fraction = static_cast<double>(worst_tile) / (TILE * TILE);
        const std::filesystem::path diff_path = std::filesystem::current_path() / (name + "_diff.png");
        if (fraction > FAILING_FRACTION || tile_fraction > TILE_FAILING_FRACTION) {
            IMG_SavePNG(diff, diff_path.string().c_str());
        }
        EXPECT_LE(fraction, FAILING_FRACTION) << failing << " pixels differ; see " << output << " and " << diff_path;
        EXPECT_LE(tile_fraction, TILE_FAILING_FRACTION)
            << worst_tile << " pixels differ in one " << TILE << "x" << TILE << " tile; see " << diff_path;
        SDL_FreeSurface(diff);
    }
};

}  // namespace game::fixture
