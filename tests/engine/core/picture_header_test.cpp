/*
 * Checks how PictureHeader reads a picture's size from its leading bytes or root element, and
 * which sizes it refuses. Tables of cases go through expect_cases, which compares the verdict, the
 * size and the error together. A picture that is too large is refused but still reports its size,
 * while a malformed one leaves the size at zero. The last test exercises the bound by itself,
 * without any picture bytes.
 */
#include "engine/core/picture_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/picture_bytes.h"

namespace engine {
namespace {

using game::fixture::PictureBytes;

// The extension of path names the expected format, in either letter case, and bytes of the other
// format are refused.
struct Case {
    const char* what;
    const char* path;
    std::string bytes;
    bool accepted;
    int width = 0;  // what the header says, also when it is refused; 0 when nothing was read
    int height = 0;
};

void expect_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // Fresh for each case, so a size or message left by an earlier case cannot make a later
        // one pass.
        PictureHeader::Size size;
        std::string error;
        EXPECT_EQ(PictureHeader::read(c.path, c.bytes, size, error), c.accepted) << c.what << ": " << error;
        EXPECT_EQ(size.width, c.width) << c.what;
        EXPECT_EQ(size.height, c.height) << c.what;
        // A message is present exactly when the picture is refused.
        EXPECT_EQ(error.empty(), c.accepted) << c.what;
    }
}

TEST(PictureHeaderTest, PngSizeComesFromTheHeaderAndIsBounded) {
    // Signature, chunk length, chunk type and width fill the first 20 bytes, so the cut falls
    // right before the height. The width could be read, yet the size must stay 0 by 0.
    std::string truncated = PictureBytes::png(4, 4).substr(0, 20);
    std::string long_header = PictureBytes::png(4, 4);
    // The length is big-endian in bytes 8 to 11, so this changes its lowest byte from 13 to 14.
    long_header[11] = 14;  // IHDR must be 13 bytes long
    // Four bytes a pixel make 8192 x 2048 exactly 67108864 bytes, which is still accepted; one
    // more row adds 32768. The 8193 x 1 picture is tiny in memory and fails on its side alone.
    expect_cases({
        {"one pixel", "a.png", PictureBytes::png(1, 1), true, 1, 1},
        {"a side at the bound, 64 MB decoded", "a.png", PictureBytes::png(8192, 2048, 0), true, 8192, 2048},
        {"one row more than 64 MB", "a.png", PictureBytes::png(8192, 2049, 0), false, 8192, 2049},
        {"one pixel past the side", "a.png", PictureBytes::png(8193, 1, 0), false, 8193, 1},
        {"30000 x 30000, every row", "a.png", PictureBytes::png(30000, 30000), false, 30000, 30000},
        {"30000 x 30000, one row", "a.png", PictureBytes::png(30000, 30000, 1), false, 30000, 30000},
        {"1,000,000 x 1000", "a.png", PictureBytes::png(1000000, 1000, 1), false, 1000000, 1000},
        {"no width", "a.png", PictureBytes::png(0, 10, 0), false},
        {"a side beyond what PNG allows", "a.png", PictureBytes::png(0x80000000u, 1, 0), false},
        {"the header cut short", "a.png", truncated, false},
        {"an image header of the wrong length", "a.png", long_header, false},
        {"an SVG under a PNG name", "a.png", PictureBytes::svg("4", "4"), false},
        {"nothing", "a.png", "", false},
    });
}

TEST(PictureHeaderTest, SvgSizeComesFromTheRootElementWithUnitsAndViewBox) {
    // The entity text holds an "<svg" with a width of 1, so a plain search for the first such tag
    // would find the wrong element. The root that follows says 12 x 34.
    const std::string prolog =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- drawn by hand -->\n"
        "<!DOCTYPE svg [ <!ENTITY e \"<svg width='1'>\"> ]>\n";
    // Lengths convert at 96 pixels to the inch and round up: 72pt, 6pc and 2.54cm are each 96, and
    // 30000mm is 113385.8, so 113386. A percentage is not applied but replaced by the viewBox
    // side: 50% with a height of 48 gives 48, not 24. A side of 1e12 is capped at the largest int.
    expect_cases({
        {"plain numbers", "a.svg", PictureBytes::svg("128", "96"), true, 128, 96},
        {"pixels", "a.svg", PictureBytes::svg("128px", "96px"), true, 128, 96},
        {"fractions round up", "a.svg", PictureBytes::svg("10.2", "0.5"), true, 11, 1},
        {"inches, points, picas", "a.svg", PictureBytes::svg("1in", "72pt"), true, 96, 96},
        {"picas and centimetres", "a.svg", PictureBytes::svg("6pc", "2.54cm"), true, 96, 96},
        {"millimetres", "a.svg", PictureBytes::svg("25.4mm", " 1e2 "), true, 96, 100},
        {"the viewBox alone", "a.svg", PictureBytes::svg("", "", "0 0 64 48"), true, 64, 48},
        {"percentages take the viewBox", "a.svg", PictureBytes::svg("100%", "50%", "0,0,64,48"), true, 64, 48},
        {"a width and the viewBox's height", "a.svg", PictureBytes::svg("32", "", "0 0 64 48"), true, 32, 48},
        {"zero takes the viewBox too", "a.svg", PictureBytes::svg("0", "0px", "0 0 64 48"), true, 64, 48},
        {"a prolog before the root", "a.SVG", prolog + PictureBytes::svg("12", "34"), true, 12, 34},
        {"single quotes", "a.svg", "<svg height = '7' width='9'/>", true, 9, 7},
        {"at the bound", "a.svg", PictureBytes::svg("8192", "2048"), true, 8192, 2048},
        {"30000 x 30000", "a.svg", PictureBytes::svg("30000", "30000"), false, 30000, 30000},
        {"a huge viewBox", "a.svg", PictureBytes::svg("", "", "0 0 1e12 1e9"), false, 2147483647, 1000000000},
        {"30000 mm", "a.svg", PictureBytes::svg("30000mm", "1"), false, 113386, 1},
        {"no size at all", "a.svg", PictureBytes::svg("", ""), false},
        {"percentages without a viewBox", "a.svg", PictureBytes::svg("100%", "100%"), false},
        {"a font-relative size", "a.svg", PictureBytes::svg("2em", "2em", "0 0 4 4"), false},
        {"a negative size", "a.svg", PictureBytes::svg("-5", "5"), false},
        {"a size that is no number", "a.svg", PictureBytes::svg("wide", "5"), false},
        {"an empty viewBox", "a.svg", PictureBytes::svg("", "5", "0 0 0 0"), false},
        {"a viewBox of three numbers", "a.svg", PictureBytes::svg("", "", "0 0 5"), false},
        {"another root element", "a.svg", "<html><svg width=\"4\" height=\"4\"/></html>", false},
        {"an unfinished tag", "a.svg", "<svg width=\"4\" height=\"4\"", false},
        {"an unfinished comment", "a.svg", "<!-- <svg width=\"4\" height=\"4\"/>", false},
        {"a name that only begins like it", "a.svg", "<svgx width=\"4\" height=\"4\"/>", false},
        {"a PNG under an SVG name", "a.svg", PictureBytes::png(4, 4), false},
    });
}

TEST(PictureHeaderTest, TheBoundCountsSidesAndDecodedBytes) {
    EXPECT_TRUE(PictureHeader::within_bound({1, 1}));
    EXPECT_TRUE(PictureHeader::within_bound({4096, 4096}));
    // Both sides are below 8192, but the extra column adds 16384 bytes to a picture already at the
    // 64 MB bound.
    EXPECT_FALSE(PictureHeader::within_bound({4097, 4096}));
    EXPECT_TRUE(PictureHeader::within_bound({8192, 1}));
    EXPECT_FALSE(PictureHeader::within_bound({8193, 1}));
    EXPECT_FALSE(PictureHeader::within_bound({0, 1}));
    // The product of two negative sides is positive, so a check of the byte count alone would let
    // this through.
    EXPECT_FALSE(PictureHeader::within_bound({-1, -1}));
    EXPECT_EQ(PictureHeader::decoded_bytes({8192, 2048}), PictureHeader::MAX_DECODED_BYTES);
}

}  // namespace
}  // namespace engine
