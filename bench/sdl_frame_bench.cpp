/*
 * Times drawing a fixed, busy 2D scene through SdlCanvas on an offscreen device, once with text
 * that changes every frame and once with text that repeats. Each benchmark builds its own
 * FrameScene before the timed loop, so loading fonts, making the atlas and choosing positions are
 * not measured. The loop then calls draw with a rising frame number, which matters only when fresh
 * text is asked for. The counters are read from the text renderer and canvas after the loop, so
 * they are not per-frame averages.
 */
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/package_files.h"
#include "engine/core/text_style.h"
#include "engine/sdl/font_library.h"
#include "engine/sdl/render_device.h"
#include "engine/sdl/sdl_canvas.h"
#include "engine/sdl/sdl_texture.h"
#include "engine/sdl/text_renderer.h"

namespace {

using namespace engine;

// A 960 x 540 software frame: 1,000 sprites, 300 shapes and 100 labels.
struct FrameScene {
    FrameScene() {
        // The final 0 keeps a driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        device = RenderDevice::create_offscreen(960, 540, error);
        fonts = std::make_unique<FontLibrary>(PackageFiles(PackageFiles::default_root()));
        text = std::make_unique<TextRenderer>(device, *fonts);
        canvas = std::make_unique<SdlCanvas>(device, text.get());
        canvas->set_feather(1.5);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        auto* px = static_cast<Uint32*>(s->pixels);
        // The shift leaves 24 bits of scrambled colour, so the top byte, alpha, is 0xC0 in every
        // texel and the sprites are translucent.
        for (int i = 0; i < 64 * 64; ++i) px[i] = 0xC0000000u | static_cast<Uint32>(i * 2654435761u >> 8);
        atlas = SdlTexture::from_surface(device, s, error);
        SDL_FreeSurface(s);
        style.font.families = {"Noto Sans CJK SC", "sans-serif"};
        style.font.weight = 650;
        style.font.size = 18;
        style.outline_size = 4;
        style.outline_color = Color{0.09f, 0.086f, 0.16f, 1};
        // Fixed places from a small congruential sequence, the same every run.
        std::uint32_t seed = 12345;
        // The seed wraps modulo 2^32, and its upper 24 bits divided by 2^24 give a value from 0 up
        // to but not including range. The first call turns 12345 into 87628868, so next(930)
        // returns about 18.97.
        auto next = [&seed](double range) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) / 16777216.0 * range;
        };
        // Sprites are drawn 28 units wide and high, so these ranges keep them inside the frame:
        // 930 + 28 is 958 of 960. Changing the order or number of calls moves everything placed
        // later.
        for (int i = 0; i < 1000; ++i) sprites.push_back({next(930), next(510)});
        for (int i = 0; i < 300; ++i) shapes.push_back({next(900), next(500)});
        for (int i = 0; i < 100; ++i) labels.push_back({next(860), next(520)});
    }

    void draw(std::uint64_t frame, bool fresh_text) {
        canvas->begin_frame(Transform2D{});
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            // Cycles through four 16-pixel cells along the atlas's top row; sprite 5 takes the one
            // at x = 16.
            const Rect2 region{{static_cast<double>(i % 4) * 16.0, 0}, {16, 16}};
            canvas->draw_texture(atlas, {sprites[i], {28, 28}}, region, Color{}, i % 2 == 0);
        }
        const double pi = std::numbers::pi;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const Vector2 p = shapes[i];
            switch (i % 4) {
                case 0: canvas->draw_circle(p, 12, Color{0.24f, 0.87f, 0.84f, 0.8f}); break;
                case 1: canvas->draw_line(p, p + Vector2{30, 14}, Color{1, 0.95f, 0.84f, 1}, 2); break;
                case 2: canvas->draw_arc(p, 20, 0, 2 * pi, Color{1, 0.83f, 0.3f, 0.9f}, 2); break;
                default:
                    canvas->draw_polygon({p, p + Vector2{-10, -54}, p + Vector2{2, -54}, p + Vector2{10, 0}},
                                         Color{1, 0.36f, 0.41f, 0.15f});
            }
        }
        for (std::size_t i = 0; i < labels.size(); ++i) {
            // With 100 labels, frame 3 shows 300 to 399, so no number returns in a later frame;
            // otherwise every frame shows 0 to 99.
            const std::uint64_t n = fresh_text ? frame * labels.size() + i : i;
            canvas->draw_text("击败 ×" + std::to_string(n), labels[i], style);
        }
        canvas->end_frame();
        // SDL may queue render commands, so flushing makes their execution part of the measured
        // frame.
        SDL_RenderFlush(device->renderer());
    }

    // Members are destroyed in reverse order, so the canvas goes before the text renderer it was
    // given, and that before its fonts.
    std::shared_ptr<RenderDevice> device;
    std::unique_ptr<FontLibrary> fonts;
    std::unique_ptr<TextRenderer> text;
    std::unique_ptr<SdlCanvas> canvas;
    std::shared_ptr<SdlTexture> atlas;
    TextStyle style;
    std::vector<Vector2> sprites, shapes, labels;
};

void BM_SoftwareFrameNewText(benchmark::State& state) {
    FrameScene scene;
    if (!scene.device) {
        state.SkipWithError("no software renderer");
        return;
    }
    std::uint64_t frame = 0;
    for (auto _ : state) scene.draw(++frame, true);
    state.counters["text_misses"] = static_cast<double>(scene.text->misses());
}
BENCHMARK(BM_SoftwareFrameNewText)->Unit(benchmark::kMillisecond);

void BM_SoftwareFrameUnchangedText(benchmark::State& state) {
    FrameScene scene;
    if (!scene.device) {
        state.SkipWithError("no software renderer");
        return;
    }
    scene.draw(0, false);  // warm the text cache
    std::uint64_t frame = 0;
    for (auto _ : state) scene.draw(++frame, false);
    state.counters["text_hits"] = static_cast<double>(scene.text->hits());
    state.counters["draw_calls"] = scene.canvas->stats().draw_calls;
}
BENCHMARK(BM_SoftwareFrameUnchangedText)->Unit(benchmark::kMillisecond);

}  // namespace
