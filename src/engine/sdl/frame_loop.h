#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/sdl/input_translator.h"

namespace engine {

class SceneTree;
class SdlCanvas;
class SdlWindow;

// Drives the tree from SDL: each frame delivers the pending SDL events (input to the tree's
// dispatch, lifecycle to its notifications), runs one tree iteration, draws the tree on the
// canvas, takes a requested screenshot, and presents. Window size changes resize the tree's
// viewport to the logical size of the stretch rule.
class FrameLoop {
public:
    struct Capture {
        bool ok = false;
        std::string error;
        int width = 0;   // pixels
        int height = 0;
    };
    using CaptureDone = std::function<void(const Capture&)>;

    FrameLoop(SdlWindow& window, SdlCanvas& canvas, SceneTree& tree);

    // Delivers every SDL event waiting in the queue.
    void pump_events();
    // Delivers one SDL event.
    void deliver(const SDL_Event& event);
    // One frame of `delta` seconds. False once the tree asked to quit.
    bool step(double delta);
    // Frames at real time until the tree asks to quit; returns its exit code.
    int run();

    // Lets every held touch go with a cancel (a rebuild of the controls holding them).
    void cancel_touches();
    // Saves the next frame that is drawn, before it is presented.
    void capture_next_frame(std::string path, CaptureDone done);

    InputTranslator& input() { return input_; }
    SceneTree& tree() { return tree_; }
    void set_clear_color(Color color) { clear_color_ = color; }
    // Frames per second `run` keeps to (0 for as fast as possible).
    void set_frame_rate_limit(int fps) { frame_rate_limit_ = fps < 0 ? 0 : fps; }
    std::uint64_t frames() const { return frames_; }

private:
    void _sync_viewport();

    SdlWindow& window_;
    SdlCanvas& canvas_;
    SceneTree& tree_;
    InputTranslator input_;
    std::vector<InputTranslator::Item> items_;
    Color clear_color_{0.0f, 0.0f, 0.0f, 1.0f};
    int frame_rate_limit_ = 60;
    void _note_frame_time(double seconds);
    bool close_sent_ = false;
    std::uint64_t frames_ = 0;
    // With SLIME_FRAME_TIMES=<n> set, the time of each frame's work (the wait for the frame rate
    // left out) is kept, and after n frames its median and 99th percentile go to stderr once.
    std::vector<double> frame_times_;
    std::size_t frame_times_wanted_ = 0;
    std::string capture_path_;
    CaptureDone capture_done_;
};

}  // namespace engine
