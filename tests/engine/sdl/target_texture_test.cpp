#include "engine/sdl/target_texture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/render_device.h"
#include "engine/sdl/sdl_canvas.h"
#include "headless.h"
#include "reference_sheet.h"

namespace engine {
namespace {

// Pictures composed on the software renderer and copied back: a composition drawn at its own size
// on whole pixels shows what drawing its pieces there shows, and composing in the middle of a
// frame leaves that frame's drawing, order and clip as they were.
class CompositionTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = 160;
    static constexpr int HEIGHT = 100;

    void SetUp() override {
        testing::ensure_headless();
        std::string error;
        device = RenderDevice::create_offscreen(WIDTH, HEIGHT, error);
        ASSERT_TRUE(device) << error;
        canvas = std::make_unique<SdlCanvas>(device);
        canvas->set_feather(1.5);
        marker = testing::make_marker_texture(device);
    }

    std::vector<Uint32> screen() {
        SDL_RenderFlush(device->renderer());
        SDL_Surface* s = device->surface();
        std::vector<Uint32> out(static_cast<std::size_t>(WIDTH * HEIGHT));
        for (int y = 0; y < HEIGHT; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < WIDTH; ++x) out[static_cast<std::size_t>(y * WIDTH + x)] = row[x] & 0xffffff;
        }
        return out;
    }
    Uint32 at(int x, int y) { return screen()[static_cast<std::size_t>(y * WIDTH + x)]; }
    // The largest difference of a colour channel between two screens.
    static int largest_difference(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
        int largest = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            for (const int shift : {0, 8, 16}) {
                largest = std::max(largest, std::abs(static_cast<int>((a[i] >> shift) & 255) -
                                                     static_cast<int>((b[i] >> shift) & 255)));
            }
        }
        return largest;
    }

    // Ground-like pieces on a 64 x 48 picture: an opaque backing larger than it, scaled, tinted
    // and mirrored copies over it (with a hole of their own), a shape.
    void paint_pieces(Canvas& c) {
        c.draw_rect({{-4, -4}, {72, 56}}, Color{0.2f, 0.3f, 0.2f, 1});
        c.draw_texture(marker, {{3.5, 2.5}, {40, 40}}, {}, Color{});
        c.draw_texture(marker, {{35.5, 4.25}, {26, 26}}, {{0, 0}, {16, 16}}, Color{}, true, false);
        c.draw_texture(marker, {{10, 10}, {30, 30}}, {}, Color{0.8f, 0.9f, 1, 1}, false, true);
        c.draw_circle({50, 38}, 6.0, Color{0.9f, 0.7f, 0.2f, 1});
    }

    std::shared_ptr<RenderDevice> device;
    std::unique_ptr<SdlCanvas> canvas;
    std::shared_ptr<SdlTexture> marker;
};

TEST_F(CompositionTest, ACopyAtItsOwnSizeShowsWhatThePiecesShow) {
    const Transform2D at_place = Transform2D::translation({37, 21});
    canvas->begin_frame({}, Color{0, 0, 0, 1});
    canvas->set_transform(at_place);
    canvas->push_clip_rect({{0, 0}, {64, 48}});
    paint_pieces(*canvas);
    canvas->pop_clip_rect();
    canvas->end_frame();
    const std::vector<Uint32> direct = screen();

    canvas->begin_frame({}, Color{0, 0, 0, 1});
    std::shared_ptr<Texture> picture = canvas->compose(64, 48, [&](Canvas& c) { paint_pieces(c); }, true);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), (Vector2{64, 48}));
    canvas->set_transform(at_place);
    std::vector<SdlCanvas::DrawnQuad> quads;
    canvas->set_quad_log(&quads);
    canvas->draw_texture(picture, {{0, 0}, {64, 48}}, {}, Color{});
    canvas->set_quad_log(nullptr);
    picture.reset();  // the canvas holds it until it is drawn
    canvas->end_frame();
    const std::vector<Uint32> composed = screen();

    // Equal but where a shape's fringe is blended: into the picture the renderer rounds a
    // little otherwise than onto the screen.
    const int largest = largest_difference(direct, composed);
    EXPECT_LE(largest, 4);
    // One plain copy of the whole picture, one texel to a pixel.
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].source.w, 64);
    EXPECT_EQ(quads[0].source.h, 48);
    EXPECT_FLOAT_EQ(quads[0].dest.x, 37.0f);
    EXPECT_FLOAT_EQ(quads[0].dest.w, 64.0f);
    EXPECT_FLOAT_EQ(quads[0].dest.h, 48.0f);
}

// Translucent pieces composed over clear, then copied over a coloured page: the page shows
// through as it does under the pieces drawn directly (the picture holds their colours, not
// their colours darkened by their alpha).
TEST_F(CompositionTest, ATranslucentPictureShowsThePageThroughAsItsPiecesDo) {
    const Color page{0.3f, 0.55f, 0.8f, 1};
    const auto pieces = [](Canvas& c) {
        c.draw_rect({{2, 2}, {30, 20}}, Color{0.9f, 0.2f, 0.1f, 0.3f});
        c.draw_rect({{12, 8}, {30, 20}}, Color{0.1f, 0.8f, 0.3f, 0.55f});
        c.draw_circle({30, 26}, 9.0, Color{1, 1, 0.6f, 0.12f});
    };
    const Transform2D at_place = Transform2D::translation({41, 17});
    canvas->begin_frame({}, page);
    canvas->set_transform(at_place);
    pieces(*canvas);
    canvas->end_frame();
    const std::vector<Uint32> direct = screen();

    canvas->begin_frame({}, page);
    std::shared_ptr<Texture> picture = canvas->compose(48, 40, pieces, false);
    ASSERT_TRUE(picture);
    canvas->set_transform(at_place);
    canvas->draw_texture(picture, {{0, 0}, {48, 40}}, {}, Color{});
    canvas->end_frame();
    const std::vector<Uint32> composed = screen();

    const int largest = largest_difference(direct, composed);
    EXPECT_LE(largest, 4);
}

TEST_F(CompositionTest, ComposingMidFrameKeepsTheFramesDrawingOrderAndClip) {
    const Uint32 red = 0xff0000, blue = 0x0000ff, black = 0;
    canvas->begin_frame({}, Color{0, 0, 0, 1});
    canvas->push_clip_rect({{0, 0}, {100, 100}});
    // Batched, not yet sent: it belongs on the screen, not in the picture.
    canvas->draw_rect({{10, 10}, {30, 30}}, Color{1, 0, 0, 1});
    std::shared_ptr<Texture> picture = canvas->compose(20, 20, [](Canvas& c) {
        // The picture is drawn whole: the frame's clip is not in force inside it.
        c.draw_rect({{-5, -5}, {30, 30}}, Color{0, 0, 1, 1});
    }, false);
    ASSERT_TRUE(picture);
    canvas->draw_texture(picture, {{30, 30}, {20, 20}}, {}, Color{});
    // The clip is back: nothing right of x = 100.
    canvas->draw_rect({{90, 60}, {40, 20}}, Color{1, 0, 0, 1});
    canvas->end_frame();
    EXPECT_EQ(at(15, 15), red);
    EXPECT_EQ(at(35, 35), blue);  // the picture over the first rect
    EXPECT_EQ(at(49, 49), blue);
    EXPECT_EQ(at(52, 52), black);
    EXPECT_EQ(at(95, 70), red);
    EXPECT_EQ(at(105, 70), black);
}

// An opaque picture is copied as it is, a translucent copy of it blended: seen here through a
// picture that breaks the promise, its right half left transparent.
TEST_F(CompositionTest, AnOpaquePictureIsCopiedUnblendedUnlessDrawnTranslucent) {
    canvas->begin_frame({}, Color{1, 0, 0, 1});
    std::shared_ptr<Texture> picture =
        canvas->compose(20, 20, [](Canvas& c) { c.draw_rect({{-5, -5}, {15, 30}}, Color{0, 0, 1, 1}); }, true);
    ASSERT_TRUE(picture);
    canvas->draw_texture(picture, {{0, 0}, {20, 20}}, {}, Color{});
    canvas->draw_texture(picture, {{40, 0}, {20, 20}}, {}, Color{1, 1, 1, 0.5f});
    canvas->draw_texture(picture, {{80, 0}, {20, 20}}, {}, Color{});
    canvas->end_frame();
    for (const int left : {0, 80}) {
        EXPECT_EQ(at(left + 5, 10), 0x0000ffu) << left;
        EXPECT_EQ(at(left + 15, 10), 0u) << left;  // its own transparent black, not the red under it
    }
    const Uint32 mixed = at(45, 10);
    EXPECT_NEAR(static_cast<int>(mixed >> 16), 128, 3);
    EXPECT_NEAR(static_cast<int>(mixed & 255), 127, 3);
    EXPECT_EQ(at(55, 10), 0xff0000u);
}

TEST_F(CompositionTest, OnlyTheSoftwareRendererWithItsCachingComposes) {
    canvas->set_software_caching(false);
    canvas->begin_frame({}, Color{0, 0, 0, 1});
    bool painted = false;
    EXPECT_FALSE(canvas->compose(16, 16, [&](Canvas&) { painted = true; }, false));
    EXPECT_FALSE(painted);
    canvas->set_software_caching(true);
    EXPECT_FALSE(canvas->compose(0, 16, [&](Canvas&) { painted = true; }, false));
    EXPECT_FALSE(painted);
    EXPECT_TRUE(canvas->compose(16, 16, [&](Canvas&) { painted = true; }, false));
    EXPECT_TRUE(painted);
    canvas->end_frame();

    std::string error;
    EXPECT_FALSE(TargetTexture::create(device, -1, 4, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace engine
