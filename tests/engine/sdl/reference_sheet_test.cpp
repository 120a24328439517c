#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/package_files.h"
#include "engine/sdl/font_library.h"
#include "engine/sdl/render_device.h"
#include "engine/sdl/screenshot.h"
#include "engine/sdl/sdl_canvas.h"
#include "engine/sdl/text_renderer.h"
#include "headless.h"
#include "reference_sheet.h"

namespace engine {
namespace {

// A pixel matches when some reference pixel at most one pixel away is within the channel
// tolerance, which absorbs hinting and rounding shifts across library versions. The picture
// matches while few pixels fail overall and in every tile, so a missing or moved shape, boxes
// instead of glyphs or a lost outline show even when they are small.
constexpr int CHANNEL_TOLERANCE = 40;
constexpr double FAILING_FRACTION = 0.005;
constexpr int TILE = 32;
constexpr double TILE_FAILING_FRACTION = 0.025;

const std::filesystem::path REFERENCE =
    std::filesystem::path(SLIME_SOURCE_ROOT) / "tests/engine/sdl/reference/reference_sheet.png";

SDL_Surface* load_argb(const std::filesystem::path& path) {
    SDL_Surface* raw = IMG_Load(path.string().c_str());
    if (!raw) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return argb;
}

TEST(ReferenceSheet, EveryPrimitiveAndChineseTextMatchTheCommittedPicture) {
    testing::ensure_headless();
    std::string error;
    auto device = RenderDevice::create_offscreen(testing::SHEET_WIDTH, testing::SHEET_HEIGHT, error);
    ASSERT_TRUE(device) << error;
    FontLibrary fonts{PackageFiles(SLIME_SOURCE_ROOT)};
    TextRenderer text(device, fonts);
    SdlCanvas canvas(device, &text);
    canvas.set_feather(1.5);  // as the platform sets it for the software renderer
    testing::draw_reference_sheet(canvas, device);
    SDL_Surface* drawn = Screenshot::read_pixels(device->renderer(), error);
    ASSERT_TRUE(drawn) << error;
    const std::filesystem::path output = std::filesystem::current_path() / "reference_sheet.png";
    ASSERT_EQ(IMG_SavePNG(drawn, output.string().c_str()), 0) << IMG_GetError();

    const char* update = std::getenv("SLIME_UPDATE_REFERENCE");
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(REFERENCE.parent_path());
        ASSERT_EQ(IMG_SavePNG(drawn, REFERENCE.string().c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(drawn);
        GTEST_SKIP() << "reference picture rewritten: " << REFERENCE;
    }

    SDL_Surface* reference = load_argb(REFERENCE);
    ASSERT_TRUE(reference) << "no reference picture at " << REFERENCE
                           << " (write it with SLIME_UPDATE_REFERENCE=1)";
    ASSERT_EQ(reference->w, drawn->w);
    ASSERT_EQ(reference->h, drawn->h);
    SDL_Surface* diff = SDL_CreateRGBSurfaceWithFormat(0, drawn->w, drawn->h, 32, SDL_PIXELFORMAT_ARGB8888);
    auto at = [](SDL_Surface* s, int x, int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
    };
    auto close = [](Uint32 a, Uint32 b) {
        for (int shift : {0, 8, 16}) {
            if (std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) >
                CHANNEL_TOLERANCE) {
                return false;
            }
        }
        return true;
    };
    const int tiles_x = (drawn->w + TILE - 1) / TILE, tiles_y = (drawn->h + TILE - 1) / TILE;
    std::vector<int> tile_failures(static_cast<std::size_t>(tiles_x * tiles_y), 0);
    long failing = 0;
    for (int y = 0; y < drawn->h; ++y) {
        auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(diff->pixels) + y * diff->pitch);
        for (int x = 0; x < drawn->w; ++x) {
            const Uint32 p = at(drawn, x, y);
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy) {
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    const int rx = x + dx, ry = y + dy;
                    if (rx >= 0 && ry >= 0 && rx < drawn->w && ry < drawn->h) matched = close(p, at(reference, rx, ry));
                }
            }
            d[x] = matched ? (0xFF000000u | ((p >> 2) & 0x3F3F3F)) : 0xFFFF00FFu;
            if (!matched) {
                ++failing;
                ++tile_failures[static_cast<std::size_t>((y / TILE) * tiles_x + x / TILE)];
            }
        }
    }
    int worst_tile = 0;
    for (int f : tile_failures) worst_tile = std::max(worst_tile, f);
    const double fraction = static_cast<double>(failing) / (static_cast<double>(drawn->w) * drawn->h);
    const double tile_fraction = static_cast<double>(worst_tile) / (TILE * TILE);
    if (fraction > FAILING_FRACTION || tile_fraction > TILE_FAILING_FRACTION) {
        IMG_SavePNG(diff, (std::filesystem::current_path() / "reference_sheet_diff.png").string().c_str());
    }
    EXPECT_LE(fraction, FAILING_FRACTION) << failing << " pixels differ; see " << output
                                          << " and reference_sheet_diff.png";
    EXPECT_LE(tile_fraction, TILE_FAILING_FRACTION) << worst_tile << " pixels differ in one " << TILE << "x" << TILE
                                                    << " tile; see reference_sheet_diff.png";
    SDL_FreeSurface(diff);
    SDL_FreeSurface(reference);
    SDL_FreeSurface(drawn);
}

}  // namespace
}  // namespace engine
