#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <sigc++/sigc++.h>

#include "engine/core/texture.h"

namespace engine {

// A video ready to show: its picture as a texture a canvas draws, its sound on an audio bus, and
// a clock of its own that the caller moves on every frame, so playback follows the game's time
// (and a test's manual clock), pauses with it and never runs ahead of what was shown.
class VideoStream {
public:
    virtual ~VideoStream() = default;

    // Starts from the first frame, unpaused; false with `last_error` when it cannot.
    virtual bool play() = 0;
    // Ends playback (no `finished`); the last frame shown stays in the texture.
    virtual void stop() = 0;
    // Pausing keeps the position and silences the sound; resuming goes on from it.
    virtual void set_paused(bool paused) = 0;
    virtual bool is_paused() const = 0;
    // Started and neither finished, failed nor stopped; a paused stream is still playing.
    virtual bool is_playing() const = 0;
    // Moves the clock on by `delta` seconds while playing and not paused (a negative or
    // non-finite delta counts as zero) and shows the frame of the new time. Reaching the end, or
    // a frame that does not decode, ends playback and emits `finished` once.
    virtual void advance(double delta) = 0;

    virtual double position_seconds() const = 0;
    virtual double length_seconds() const = 0;
    // The frame on show; never null, empty before the first frame.
    virtual std::shared_ptr<Texture> texture() const = 0;
    // Routes the sound to a bus, made (sending into the master bus) when the audio output has
    // none of that name yet; false for a silent video or a bus that cannot be made.
    virtual bool set_audio_bus(std::string_view bus) = 0;
    // Playback ended on a fault, whose reason is in `last_error`.
    virtual bool failed() const = 0;
    virtual const std::string& last_error() const = 0;

    // Playback reached the end or stopped on a fault; `failed` tells which.
    sigc::signal<void()> finished;
};

}  // namespace engine
