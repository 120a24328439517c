/*
 * Opens the process's single SDL_mixer output and keeps named buses and channel ownership on top
 * of it. Each bus sends to one made before it, and bus_gain multiplies the volumes along that path
 * up to the master. The index into owners_ is the mixer channel number, so the table and the
 * mixer's channel count must grow together. A change of bus volume, mute or listener is pushed at
 * once to the players that own a channel.
 */
#include "engine/sdl/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/sdl/audio_player.h"

namespace engine {

namespace {

// SDL_mixer has one set of channels per process, so only one device may own them.
bool device_open = false;

}  // namespace

std::shared_ptr<AudioDevice> AudioDevice::open(std::string& error, int frequency, int channels, int chunk_size) {
    if (device_open) {
        error = "audio device already open";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio init failed: ") + SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(frequency, AUDIO_S16SYS, channels, chunk_size) != 0) {
        error = std::string("audio device failed: ") + Mix_GetError();
        // Balances the init above, so a failed open leaves no audio subsystem reference behind and
        // can be tried again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::shared_ptr<AudioDevice> device(new AudioDevice());
    device_open = true;
    Uint16 format = 0;
    // Reads back what was really opened, as the rate and channel count may differ from those asked
    // for.
    Mix_QuerySpec(&device->frequency_, &format, &device->output_channels_);
    Mix_AllocateChannels(16);
    device->owners_.assign(16, nullptr);
    // The master sits at index 0, and its send of -1 is what ends the walk in bus_gain.
    device->buses_.push_back({std::string(MASTER), -1, 0.0, false});
    return device;
}

AudioDevice::~AudioDevice() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_open = false;
}

// 0 dB gives 1, -20 dB gives 0.1 and minus infinity gives 0.
double AudioDevice::db_to_linear(double db) { return std::pow(10.0, db / 20.0); }

int AudioDevice::_bus(std::string_view name) const {
    for (std::size_t i = 0; i < buses_.size(); ++i) {
        if (buses_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

bool AudioDevice::add_bus(std::string_view name, std::string_view send) {
    if (name.empty() || _bus(name) >= 0) return false;
    // Looked up before the new bus is added, so a bus cannot send to itself.
    const int target = _bus(send);
    if (target < 0) return false;
    buses_.push_back({std::string(name), target, 0.0, false});
    return true;
}

std::vector<std::string> AudioDevice::bus_names() const {
    std::vector<std::string> names;
    for (const Bus& b : buses_) names.push_back(b.name);
    return names;
}

bool AudioDevice::set_bus_volume_db(std::string_view name, double db) {
    const int i = _bus(name);
    // Minus infinity is allowed as plain silence. Plus infinity is refused because multiplied by a
    // silent bus it would make the gain NaN.
    if (i < 0 || std::isnan(db) || db == INFINITY) return false;
    buses_[static_cast<std::size_t>(i)].volume_db = db;
    _refresh_players();
    return true;
}

double AudioDevice::bus_volume_db(std::string_view name) const {
    const int i = _bus(name);
    return i < 0 ? 0.0 : buses_[static_cast<std::size_t>(i)].volume_db;
}

bool AudioDevice::set_bus_mute(std::string_view name, bool mute) {
    const int i = _bus(name);
    if (i < 0) return false;
    buses_[static_cast<std::size_t>(i)].mute = mute;
    _refresh_players();
    return true;
}

bool AudioDevice::is_bus_mute(std::string_view name) const {
    const int i = _bus(name);
    return i >= 0 && buses_[static_cast<std::size_t>(i)].mute;
}

double AudioDevice::bus_gain(std::string_view name) const {
    double gain = 1.0;
    // Sends only point at buses made earlier, so the chain ends.
    for (int i = _bus(name); i >= 0; i = buses_[static_cast<std::size_t>(i)].send) {
        const Bus& b = buses_[static_cast<std::size_t>(i)];
        if (b.mute) return 0.0;
        // Gains multiply where decibels add: a bus at -20 dB sending to a master at -20 dB gives
        // 0.1 * 0.1 = 0.01.
        gain *= db_to_linear(b.volume_db);
    }
    // For an unknown name the loop never ran and the gain is still 1, so silence has to be
    // returned explicitly.
    return _bus(name) < 0 ? 0.0 : gain;
}

void AudioDevice::set_listener(Vector2 position) {
    listener_ = position;
    _refresh_players();
}

int AudioDevice::_acquire_channel(AudioPlayer* player) {
    for (std::size_t i = 0; i < owners_.size(); ++i) {
        if (!owners_[i]) {
            owners_[i] = player;
            return static_cast<int>(i);
        }
    }
    // With every channel taken the pool doubles: 16 owned channels become 32, and the caller gets
    // channel 16, the first new one.
    const std::size_t grown = owners_.size() * 2;
    Mix_AllocateChannels(static_cast<int>(grown));
    const int channel = static_cast<int>(owners_.size());
    owners_.resize(grown, nullptr);
    owners_[static_cast<std::size_t>(channel)] = player;
    return channel;
}

void AudioDevice::_release_channel(int channel) {
    if (channel < 0 || channel >= static_cast<int>(owners_.size())) return;
    // Halted before the slot is cleared, so the next owner does not take over a channel that is
    // still sounding.
    Mix_HaltChannel(channel);
    owners_[static_cast<std::size_t>(channel)] = nullptr;
}

void AudioDevice::_refresh_players() {
    for (AudioPlayer* p : owners_) {
        if (p) p->_apply_volume();
    }
}

}  // namespace engine
