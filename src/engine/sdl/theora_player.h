#pragma once

#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/package_files.h"
#include "engine/core/video_stream.h"
#include "engine/sdl/audio_device.h"
#include "engine/sdl/audio_player.h"
#include "engine/sdl/render_device.h"
#include "engine/sdl/sdl_texture.h"
#include "engine/sdl/theora_decoder.h"

namespace engine {

// Plays an Ogg Theora video: frames go into a streaming YUV texture that any canvas draws, the
// Vorbis sound plays on a mixer channel of its own, routed to a bus. The picture follows the
// caller's clock (`advance`); the sound starts, pauses and stops with it. Frames are decoded
// only up to the one the clock has reached, and only the newest is uploaded.
//
// The sound is decoded on a worker started by `open`, so opening costs no more than the
// picture's headers and first frame. A picture that starts before its sound has come plays on;
// the sound joins it at the picture's time, so the two stay in step.
class TheoraPlayer : public VideoStream {
public:
    // Checks the whole file (see TheoraDecoder::open); null with `error` when it is no video
    // that plays. Without an audio device, or when the sound cannot be converted, it plays silent.
    static std::unique_ptr<TheoraPlayer> open(const std::shared_ptr<RenderDevice>& render,
                                              const std::shared_ptr<AudioDevice>& audio, std::string_view bytes,
                                              std::string& error);
    // From a package path; the path leads the error.
    static std::unique_ptr<TheoraPlayer> load(const std::shared_ptr<RenderDevice>& render,
                                              const std::shared_ptr<AudioDevice>& audio, PackageFiles& files,
                                              std::string_view path, std::string& error);
    ~TheoraPlayer() override;
    TheoraPlayer(const TheoraPlayer&) = delete;
    TheoraPlayer& operator=(const TheoraPlayer&) = delete;

    bool play() override;
    void stop() override;
    void set_paused(bool paused) override;
    bool is_paused() const override { return playing_ && paused_; }
    bool is_playing() const override { return playing_; }
    void advance(double delta) override;

    double position_seconds() const override { return position_; }
    // The longer of the pictures and the sound.
    double length_seconds() const override;
    std::shared_ptr<Texture> texture() const override { return texture_; }
    bool set_audio_bus(std::string_view bus) override;
    bool failed() const override { return failed_; }
    const std::string& last_error() const override { return last_error_; }

    // Index of the frame on show; -1 before `play`.
    std::int64_t frame_index() const { return decoder_.frame_index(); }
    double frame_rate() const { return decoder_.frame_rate(); }
    // Whether the video has a sound to play, come or still decoding.
    bool has_sound() const { return sound_ != nullptr; }
    // The sound's player (null when silent), for its bus and state; it holds no clip until the
    // sound has come.
    const AudioPlayer* sound() const { return sound_.get(); }
    // Whether the worker is done with the sound (at once for a silent video).
    bool sound_decoded() const;
    // Waits for the sound's decode and lets it join the picture.
    void wait_for_sound();

private:
    TheoraPlayer() = default;
    bool _upload();
    // Takes the decoded sound once it is there; with `wait`, waits for it.
    void _collect_sound(bool wait);
    // Starts the sound at the picture's time when it has come and is not sounding yet.
    void _join_sound();
    // Ends playback; emits `finished`, which must be the last thing the caller does.
    void _end(bool failed, std::string error);

    TheoraDecoder decoder_;
    std::shared_ptr<SdlTexture> texture_;
    std::shared_ptr<AudioDevice> audio_;
    std::unique_ptr<AudioPlayer> sound_;
    std::future<std::shared_ptr<AudioClip>> coming_;
    std::shared_ptr<AudioClip> clip_;  // the whole sound, once decoded
    bool sound_started_ = false;       // the sound was started for this playback
    double position_ = 0.0;
    bool playing_ = false;
    bool paused_ = false;
    bool failed_ = false;
    std::string last_error_;
};

}  // namespace engine
