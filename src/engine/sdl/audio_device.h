#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/vector2.h"

namespace engine {

class AudioPlayer;

// The opened audio output (SDL_mixer) with its mixer buses. Every player owns one mixer channel;
// a bus is the group of channels whose players are routed to it, and its linear gain (from
// decibels, 10^(dB/20)) times the gains of the buses it sends into is applied to each of those
// channels. "Master" exists from the start and sends nowhere; a muted bus silences everything
// routed through it. Keeps the SDL audio subsystem open while it lives.
class AudioDevice {
public:
    static constexpr std::string_view MASTER = "Master";

    // Opens the default output device (the dummy driver works headless); null with `error`.
    static std::shared_ptr<AudioDevice> open(std::string& error, int frequency = 48000, int channels = 2,
                                             int chunk_size = 1024);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // A new bus sending into `send`; false when the name is taken or the send bus is missing.
    bool add_bus(std::string_view name, std::string_view send = MASTER);
    bool has_bus(std::string_view name) const { return _bus(name) >= 0; }
    std::vector<std::string> bus_names() const;
    // False for a missing bus. Non-finite levels are refused.
    bool set_bus_volume_db(std::string_view name, double db);
    double bus_volume_db(std::string_view name) const;
    bool set_bus_mute(std::string_view name, bool mute);
    bool is_bus_mute(std::string_view name) const;
    // The linear gain a bus passes to the output: its own and those of the buses it sends into;
    // 0 when any of them is muted or the bus is missing.
    double bus_gain(std::string_view name) const;

    // Where positional players are heard from.
    void set_listener(Vector2 position);
    Vector2 listener() const { return listener_; }

    int frequency() const { return frequency_; }
    int output_channels() const { return output_channels_; }
    int allocated_channels() const { return static_cast<int>(owners_.size()); }

    static double db_to_linear(double db);

    // Used by players: a channel of their own, and its release.
    int _acquire_channel(AudioPlayer* player);
    void _release_channel(int channel);

private:
    struct Bus {
        std::string name;
        int send = -1;
        double volume_db = 0.0;
        bool mute = false;
    };

    AudioDevice() = default;
    int _bus(std::string_view name) const;
    void _refresh_players();

    std::vector<Bus> buses_;
    std::vector<AudioPlayer*> owners_;  // by channel; null when free
    Vector2 listener_;
    int frequency_ = 0;
    int output_channels_ = 0;
};

}  // namespace engine
