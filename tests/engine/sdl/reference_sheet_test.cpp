/*
 * Draws the reference sheet on an offscreen device, reads the pixels back and compares them with a
 * picture kept in the source tree. The package files and the picture are both found under
 * SLIME_SOURCE_ROOT.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/package_files.h"
#include "engine/sdl/font_library.h"
#include "engine/sdl/render_device.h"
#include "engine/sdl/screenshot.h"
#include "engine/sdl/sdl_canvas.h"
#include "engine/sdl/text_renderer.h"
#include "headless.h"
#include "reference_sheet.h"
#include "support/reference_image.h"

namespace engine {
namespace {

const std::filesystem::path REFERENCE =
    std::filesystem::path(SLIME_SOURCE_ROOT) / "tests/engine/sdl/reference/reference_sheet.png";

TEST(ReferenceSheet, EveryPrimitiveAndChineseTextMatchTheCommittedPicture) {
    testing::ensure_headless();
    std::string error;
    auto device = RenderDevice::create_offscreen(testing::SHEET_WIDTH, testing::SHEET_HEIGHT, error);
    ASSERT_TRUE(device) << error;
    FontLibrary fonts{PackageFiles(SLIME_SOURCE_ROOT)};
    TextRenderer text(device, fonts);
    // Holds a pointer to the text renderer, so it is declared after it and destroyed before it.
    SdlCanvas canvas(device, &text);
    canvas.set_feather(1.5);  // as the platform sets it for the software renderer
    testing::draw_reference_sheet(canvas, device);
    SDL_Surface* drawn = Screenshot::read_pixels(device->renderer(), error);
    // Stops here on a null surface, since the comparison needs pixels.
    ASSERT_TRUE(drawn) << error;
    game::fixture::ReferenceImage::expect_matches(drawn, REFERENCE, "reference_sheet");
    SDL_FreeSurface(drawn);
}

}  // namespace
}  // namespace engine
