/*
 * Plays a clip on a mixer channel taken from the device at construction and given back at
 * destruction. The level, bus and distance setters store their values and push the combined gain
 * to the channel through one function, which play() also runs before it starts the clip. Without a
 * channel (a negative number) the settings are still kept, but play() returns false.
 */
#include "engine/sdl/audio_player.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {

AudioPlayer::AudioPlayer(std::shared_ptr<AudioDevice> device) : device_(std::move(device)) {
    if (device_) channel_ = device_->_acquire_channel(this);
    _apply_volume();
}

AudioPlayer::~AudioPlayer() {
    if (device_) device_->_release_channel(channel_);
}

void AudioPlayer::set_clip(std::shared_ptr<AudioClip> clip) {
    // Halted while the old clip is still held: the assignment below may release the last owner of
    // the samples being mixed.
    if (clip != clip_ && channel_ >= 0) Mix_HaltChannel(channel_);
    clip_ = std::move(clip);
    paused_ = false;
}

bool AudioPlayer::set_bus(std::string_view bus) {
    const bool known = device_ && device_->has_bus(bus);
    bus_ = known ? std::string(bus) : std::string(AudioDevice::MASTER);
    _apply_volume();
    return known;
}

void AudioPlayer::set_volume_db(double db) {
    if (std::isnan(db)) return;
    volume_db_ = db;
    _apply_volume();
}

void AudioPlayer::set_positional(bool positional, double max_distance, double attenuation) {
    positional_ = positional;
    // Zero, negative and NaN arguments fail the comparison and become 1, which keeps the division
    // in effective_gain() defined.
    max_distance_ = max_distance > 0.0 ? max_distance : 1.0;
    attenuation_ = attenuation > 0.0 ? attenuation : 1.0;
    _apply_volume();
}

void AudioPlayer::set_position(Vector2 position) {
    position_ = position;
    if (positional_) _apply_volume();
}

double AudioPlayer::effective_gain() const {
    if (!device_) return 0.0;
    double gain = AudioDevice::db_to_linear(volume_db_) * device_->bus_gain(bus_);
    if (positional_) {
        const double d = position_.distance_to(device_->listener());
        gain *= std::pow(std::clamp(1.0 - d / max_distance_, 0.0, 1.0), attenuation_);
    }
    return std::isfinite(gain) ? std::max(gain, 0.0) : 0.0;
}

void AudioPlayer::_apply_volume() {
    if (channel_ < 0) return;
    // Gain above 1 is cut to full volume: 0.5 gives 64 of 128, while 2.0 gives 128.
    const double v = std::clamp(effective_gain(), 0.0, 1.0) * MIX_MAX_VOLUME;
    Mix_Volume(channel_, static_cast<int>(std::lround(v)));
}

bool AudioPlayer::play() {
    if (!clip_ || !clip_->chunk() || channel_ < 0) return false;
    _apply_volume();
    paused_ = false;
    return Mix_PlayChannel(channel_, clip_->chunk(), loop_ ? -1 : 0) == channel_;
}

void AudioPlayer::stop() {
    if (channel_ >= 0) Mix_HaltChannel(channel_);
    paused_ = false;
}

void AudioPlayer::set_paused(bool paused) {
    if (channel_ < 0) return;
    paused_ = paused;
    if (paused) {
        Mix_Pause(channel_);
    } else {
        Mix_Resume(channel_);
    }
}

bool AudioPlayer::is_playing() const {
    // SDL_mixer counts a paused channel as playing, so a pause does not end this.
    return channel_ >= 0 && clip_ && Mix_Playing(channel_) != 0 && Mix_GetChunk(channel_) == clip_->chunk();
}

}  // namespace engine
