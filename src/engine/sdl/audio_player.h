#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/vector2.h"
#include "engine/sdl/audio_clip.h"
#include "engine/sdl/audio_device.h"

namespace engine {

// Plays one clip on a mixer channel of its own, routed to a bus, at a level in decibels. A
// positional player also fades with its distance from the device's listener:
// (1 - distance / max_distance) ^ attenuation, silent beyond max_distance.
class AudioPlayer {
public:
    explicit AudioPlayer(std::shared_ptr<AudioDevice> device);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    void set_clip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Routes the player; an unknown bus routes it to "Master" and returns false.
    bool set_bus(std::string_view bus);
    const std::string& bus() const { return bus_; }
    void set_volume_db(double db);
    double volume_db() const { return volume_db_; }
    void set_loop(bool loop) { loop_ = loop; }
    bool is_looping() const { return loop_; }

    void set_positional(bool positional, double max_distance = 1000.0, double attenuation = 1.0);
    void set_position(Vector2 position);
    Vector2 position() const { return position_; }

    // Starts the clip from the beginning, unpaused; false without a clip.
    bool play();
    void stop();
    // Pausing keeps the position; resuming goes on from it.
    void set_paused(bool paused);
    bool is_paused() const { return paused_ && is_playing(); }
    // Started and neither finished nor stopped; a paused player is still playing.
    bool is_playing() const;

    int channel() const { return channel_; }
    // The linear gain applied to the channel now (level, buses and distance).
    double effective_gain() const;
    // Re-applies the gain to the channel (the device calls it when a bus changes).
    void _apply_volume();

private:
    std::shared_ptr<AudioDevice> device_;
    std::shared_ptr<AudioClip> clip_;
    std::string bus_{AudioDevice::MASTER};
    double volume_db_ = 0.0;
    bool loop_ = false;
    bool paused_ = false;
    bool positional_ = false;
    double max_distance_ = 1000.0;
    double attenuation_ = 1.0;
    Vector2 position_;
    int channel_ = -1;
};

}  // namespace engine
