#include "engine/sdl/sdl_image_decoder.h"

#include <SDL.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/picture_header.h"
#include "support/picture_bytes.h"
#include "support/process_run.h"

namespace engine {
namespace {

using game::fixture::PictureBytes;

long resident_mb() {
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

// The highest resident size above the one at its start, sampled every millisecond while it lives:
// the process's own peak counts whatever earlier tests of this binary held.
class ResidentGrowth {
public:
    ResidentGrowth() : start_(resident_mb()), sampler_([this](std::stop_token stop) {
        while (!stop.stop_requested()) {
            const long now = resident_mb();
            if (now > highest_) highest_ = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }) {}
    long mb() {
        sampler_.request_stop();
        sampler_.join();
        return std::max(0L, std::max(highest_.load(), resident_mb()) - start_);
    }

private:
    long start_;
    std::atomic<long> highest_{0};
    std::jthread sampler_;
};

TEST(ImageDecoderTest, PicturesWithinTheBoundDecodeAtTheirHeadersSize) {
    const SdlImageDecoder decoder;
    const struct {
        const char* what;
        const char* path;
        std::string bytes;
        int width, height;
    } cases[] = {
        {"a small PNG", "a.png", PictureBytes::png(16, 9), 16, 9},
        {"a PNG at the bound", "a.png", PictureBytes::png(8192, 2048), 8192, 2048},
        {"an SVG", "a.svg", PictureBytes::svg("40", "30"), 40, 30},
        {"an SVG sized by its viewBox", "a.svg", PictureBytes::svg("", "", "0 0 24 12"), 24, 12},
        // A nested element may claim any size; the picture keeps the root's.
        {"an SVG whose inner element claims 30000", "a.svg",
         "<svg width=\"16\" height=\"16\"><svg width=\"30000\" height=\"30000\"><rect width=\"9\" height=\"9\"/></svg></svg>",
         16, 16},
    };
    for (const auto& c : cases) {
        ImageDecoder::Size size;
        std::string error;
        ASSERT_TRUE(decoder.decode(c.path, c.bytes, size, error)) << c.what << ": " << error;
        EXPECT_EQ(size.width, c.width) << c.what;
        EXPECT_EQ(size.height, c.height) << c.what;
    }
}

// Each of these once made SDL_image allocate gigabytes (or crash inside libpng) before it failed,
// or decode at all: a few bytes of header asked for the whole picture.
TEST(ImageDecoderTest, PicturesBeyondTheBoundAreRefusedBeforeAnyPixelExists) {
    const SdlImageDecoder decoder;
    ResidentGrowth growth;
    const struct {
        const char* what;
        const char* path;
        std::string bytes;
    } cases[] = {
        {"PNG 30000 x 30000, every row", "a.png", PictureBytes::png(30000, 30000)},
        {"PNG 30000 x 30000, one row", "a.png", PictureBytes::png(30000, 30000, 1)},
        {"PNG 1,000,000 x 1000, one row", "a.png", PictureBytes::png(1000000, 1000, 1)},
        {"PNG 8192 x 2049", "a.png", PictureBytes::png(8192, 2049, 1)},
        {"SVG 30000 x 30000", "a.svg", PictureBytes::svg("30000", "30000")},
        {"SVG without a size", "a.svg", PictureBytes::svg("", "")},
    };
    for (const auto& c : cases) {
        ImageDecoder::Size size;
        std::string error;
        EXPECT_FALSE(decoder.decode(c.path, c.bytes, size, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        std::string load_error;
        SDL_Surface* surface = SdlImageDecoder::load_surface(c.path, c.bytes, load_error);
        EXPECT_EQ(surface, nullptr) << c.what;
        SDL_FreeSurface(surface);
        EXPECT_EQ(load_error, error) << c.what;
    }
    // The every-row PNG alone is 3.5 MB; a decode would have needed gigabytes.
    EXPECT_LT(growth.mb(), 64);
}

// Eight threads decoding 64 MB pictures at once hold at most two of them, plus small change.
TEST(ImageDecoderTest, LargeDecodesTakeTurns) {
    const SdlImageDecoder decoder;
    const std::string picture = PictureBytes::svg("4096", "4096");
    ResidentGrowth growth;
    std::vector<int> decoded(8, 0);
    {
        std::vector<std::jthread> threads;
        for (int& ok : decoded) {
            threads.emplace_back([&] {
                ImageDecoder::Size size;
                std::string error;
                ok = decoder.decode("big.svg", picture, size, error) && size.width == 4096 ? 1 : 0;
            });
        }
    }
    EXPECT_EQ(decoded, std::vector<int>(8, 1));
    const long grown_mb = growth.mb();
    // The sanitizers keep freed blocks in quarantine, so only plain builds can count memory.
    if (!game::fixture::ProcessRun::sanitized()) {
        EXPECT_LT(grown_mb, 3 * 64 + 32) << "at most " << SdlImageDecoder::MAX_LARGE_DECODES << " large decodes at once";
    }
    EXPECT_GE(grown_mb, 60) << "the pictures were really decoded";
}

}  // namespace
}  // namespace engine
