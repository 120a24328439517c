#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/sdl/frame_loop.h"
#include "engine/sdl/sdl_image_decoder.h"

namespace game::ui_test {

struct Rgb {
    int r, g, b;
};

inline int distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// One frame saved as PNG by the SDL backend and read back as 32-bit pixels, for checks on what a
// screen really drew. The file stays where it was saved, to be looked at after the run.
class CapturedFrame {
public:
    CapturedFrame() = default;
    ~CapturedFrame() { _free(); }
    CapturedFrame(const CapturedFrame&) = delete;
    CapturedFrame& operator=(const CapturedFrame&) = delete;

    // Runs one frame of `delta` on the loop, saving it at `path`; false when it was not saved or
    // cannot be read back.
    bool take(engine::FrameLoop& loop, const std::filesystem::path& path, double delta) {
        bool saved = false;
        loop.capture_next_frame(path.string(), [&](const engine::FrameLoop::Capture& c) {
            saved = c.ok;
            EXPECT_TRUE(c.ok) << c.error;
        });
        loop.step(delta);
        if (!saved) return false;
        _free();
        std::string read_error;
        SDL_Surface* raw = engine::SdlImageDecoder::load_file(path, read_error);
        EXPECT_TRUE(raw) << read_error;
        if (!raw) return false;
        shot_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        return shot_ != nullptr;
    }

    int width() const { return shot_ ? shot_->w : 0; }
    int height() const { return shot_ ? shot_->h : 0; }
    // The pixel at (x, y) of the last frame taken.
    Rgb at(int x, int y) const {
        const Uint32 p = static_cast<const Uint32*>(shot_->pixels)[y * (shot_->pitch / 4) + x];
        return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
    }

private:
    void _free() {
        if (shot_) SDL_FreeSurface(shot_);
        shot_ = nullptr;
    }

    SDL_Surface* shot_ = nullptr;
};

}  // namespace game::ui_test
