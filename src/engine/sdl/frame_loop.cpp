/*
 * Each frame runs in a fixed order: queued SDL events, one tree iteration, drawing, a requested
 * screenshot, then the present. Events are translated into items, which reach the tree as input or
 * notifications, and the window's logical size is passed on as the tree's viewport. The run loop
 * repeats this, feeding the measured time of one frame into the next as its delta and sleeping to
 * hold the frame rate.
 */
#include "engine/sdl/frame_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"
#include "engine/sdl/screenshot.h"
#include "engine/sdl/sdl_canvas.h"
#include "engine/sdl/sdl_window.h"

namespace engine {

FrameLoop::FrameLoop(SdlWindow& window, SdlCanvas& canvas, SceneTree& tree)
    : window_(window), canvas_(canvas), tree_(tree), input_(&window) {
    window_.refresh();
    tree_.set_viewport_size(window_.logical_size());
}

void FrameLoop::_sync_viewport() {
    window_.refresh();
    if (!(tree_.get_viewport_size() == window_.logical_size())) tree_.set_viewport_size(window_.logical_size());
}

void FrameLoop::pump_events() {
    // Cleared once per pump, so one pump sends the tree at most one close request.
    close_sent_ = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) deliver(event);
}

void FrameLoop::deliver(const SDL_Event& event) {
    // The list is a member walked while tree handlers run, so a handler must not call back into
    // deliver.
    items_.clear();
    input_.translate(event, items_);
    for (const InputTranslator::Item& item : items_) {
        switch (item.notice) {
            case InputTranslator::Notice::NONE: tree_.push_input(item.event); break;
            case InputTranslator::Notice::FOCUS_IN: tree_.notify_focus_in(); break;
            case InputTranslator::Notice::FOCUS_OUT: tree_.notify_focus_out(); break;
            case InputTranslator::Notice::PAUSED: tree_.notify_app_paused(); break;
            case InputTranslator::Notice::RESUMED: tree_.notify_app_resumed(); break;
            case InputTranslator::Notice::CLOSE_REQUEST:
                // A window close and the quit that follows it are one request.
                if (!close_sent_) tree_.notify_close_request();
                close_sent_ = true;
                break;
            case InputTranslator::Notice::GO_BACK_REQUEST: tree_.notify_go_back_request(); break;
            case InputTranslator::Notice::CANCEL_TOUCHES: tree_.cancel_touches(); break;
            case InputTranslator::Notice::RESIZED: _sync_viewport(); break;
        }
    }
}

void FrameLoop::cancel_touches() {
    input_.forget_touches();
    tree_.cancel_touches();
}

void FrameLoop::capture_next_frame(std::string path, CaptureDone done) {
    capture_path_ = std::move(path);
    capture_done_ = std::move(done);
}

bool FrameLoop::step(double delta) {
    pump_events();
    tree_.iteration(delta);
    // Runs again after the iteration, so the frame is drawn for the current window size even if no
    // resize event came.
    _sync_viewport();
    canvas_.begin_frame(window_.view_transform(), clear_color_);
    tree_.draw(canvas_);
    canvas_.end_frame();
    if (capture_done_) {
        Capture result;
        // Must come before the present, after which SDL leaves the back buffer's contents
        // undefined.
        result.ok = Screenshot::save_png(window_.device()->renderer(), capture_path_, result.error, &result.width,
                                         &result.height);
        // The member is emptied before the call, so the callback can request another capture
        // without losing it.
        CaptureDone done = std::move(capture_done_);
        capture_done_ = nullptr;
        done(result);
    }
    SDL_RenderPresent(window_.device()->renderer());
    ++frames_;
    return !tree_.is_quit_requested();
}

void FrameLoop::_note_frame_time(double seconds) {
    if (frame_times_wanted_ == 0 || frame_times_.size() >= frame_times_wanted_) return;
    frame_times_.push_back(seconds);
    if (frame_times_.size() < frame_times_wanted_) return;
    std::vector<double> sorted = frame_times_;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2] * 1000.0;
    // 100 samples give index 99, the largest; 200 give index 198, the second largest.
    const double p99 = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)] * 1000.0;
    std::fprintf(stderr, "frame times over %zu frames: median %.2f ms, p99 %.2f ms\n", sorted.size(), median, p99);
}

int FrameLoop::run() {
    if (const char* wanted = std::getenv("SLIME_FRAME_TIMES")) {
        // Text that is not a number and negative values both become 0, which turns the timing off.
        frame_times_wanted_ = static_cast<std::size_t>(std::max(0L, std::strtol(wanted, nullptr, 10)));
        frame_times_.reserve(frame_times_wanted_);
    }
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 previous = SDL_GetPerformanceCounter();
    double delta = 0.0;
    while (step(delta)) {
        _note_frame_time((SDL_GetPerformanceCounter() - previous) / frequency);
        if (frame_rate_limit_ > 0) {
            const double spent = (SDL_GetPerformanceCounter() - previous) / frequency;
            const double budget = 1.0 / frame_rate_limit_;
            // At 60 frames per second the budget is 16.67 ms; after 5 ms of work the wait is cut
            // to 11 whole milliseconds.
            if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
        }
        // Taken after the wait, so delta covers both work and sleep.
        const Uint64 now = SDL_GetPerformanceCounter();
        delta = (now - previous) / frequency;
        previous = now;
    }
    return tree_.get_exit_code();
}

}  // namespace engine
