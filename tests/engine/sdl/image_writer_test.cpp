/*
 * Rasterises a small SVG, writes it as a PNG and reads it back, checking sizes and single pixels
 * on the way. The writer returns false on failure and keeps the reason in last_error, which the
 * tests also print when a step that should work fails. Files go into a temporary folder.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/sdl/image_writer.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

using game::fixture::TempDir;

// A red square in the middle of a transparent 8 x 4 drawing.
constexpr const char* SQUARE =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"4\" viewBox=\"0 0 8 4\">"
    "<rect x=\"2\" y=\"0\" width=\"4\" height=\"4\" fill=\"#ff0000\"/></svg>";

// Points at the red, green, blue and alpha bytes of one pixel, in rows packed without padding. The
// coordinates are not checked, so they must lie inside the image.
const std::uint8_t* pixel(const ImageWriter::Image& image, int x, int y) {
    return image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
}

TEST(ImageWriterTest, RasterisesAtTheDrawingsSizeAndScaled) {
    ImageWriter writer;
    ImageWriter::Image image;
    ASSERT_TRUE(writer.rasterize_svg(SQUARE, image)) << writer.last_error();
    ASSERT_EQ(image.width, 8);
    ASSERT_EQ(image.height, 4);
    const std::uint8_t* inside = pixel(image, 4, 2);
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[1], 0);
    EXPECT_EQ(inside[3], 255);
    EXPECT_EQ(pixel(image, 0, 0)[3], 0) << "outside the square stays transparent";

    // At four times the size the square spans x from 8 to 24, so x = 16 is inside it and x = 2 is
    // not.
    ImageWriter::Image large;
    ASSERT_TRUE(writer.rasterize_svg(SQUARE, 32, 16, large)) << writer.last_error();
    EXPECT_EQ(large.width, 32);
    EXPECT_EQ(large.height, 16);
    EXPECT_EQ(pixel(large, 16, 8)[3], 255);
    EXPECT_EQ(pixel(large, 2, 8)[3], 0);
}

TEST(ImageWriterTest, PngRoundTripKeepsEveryPixel) {
    ImageWriter writer;
    ImageWriter::Image image;
    ASSERT_TRUE(writer.rasterize_svg(SQUARE, image));
    TempDir dir;
    // The test creates neither folder, so write_png has to.
    const std::filesystem::path file = dir / "nested/folder/square.png";
    ASSERT_TRUE(writer.write_png(image, file)) << writer.last_error();
    ImageWriter::Image back;
    ASSERT_TRUE(writer.read(file, back)) << writer.last_error();
    EXPECT_EQ(back.width, image.width);
    EXPECT_EQ(back.height, image.height);
    // PNG is lossless, so the bytes must match exactly, transparent pixels included.
    EXPECT_EQ(back.rgba, image.rgba);
}

TEST(ImageWriterTest, FailuresLeaveAReason) {
    ImageWriter writer;
    ImageWriter::Image image;
    EXPECT_FALSE(writer.rasterize_svg("this is not a drawing", image));
    EXPECT_FALSE(writer.last_error().empty());

    TempDir dir;
    EXPECT_FALSE(writer.read(dir / "missing.png", image));
    EXPECT_NE(writer.last_error().find("missing.png"), std::string::npos);
    // This file exists, so reading it has to fail on its content rather than on opening it.
    ASSERT_TRUE(TempDir::write_file(dir / "fake.png", "not a png"));
    EXPECT_FALSE(writer.read(dir / "fake.png", image));

    // A default image has no pixels to write.
    EXPECT_FALSE(writer.write_png(ImageWriter::Image{}, dir / "empty.png"));
    EXPECT_NE(writer.last_error().find("empty.png"), std::string::npos);
}

}  // namespace
}  // namespace engine
