#include "audio/audio_director.h"

#include <algorithm>
#include <cmath>

#include "engine/sdl/audio_device.h"

namespace game {

AudioDirector::AudioDirector(std::shared_ptr<engine::AudioDevice> device)
    : engine::Node(std::string(NODE_NAME)), device_(std::move(device)) {}

AudioDirector::~AudioDirector() = default;

double AudioDirector::volume_db(double value) {
    const double level = std::isfinite(value) ? value : 0.0;
    return 20.0 * std::log10(std::max(level, 0.0001));
}

void AudioDirector::setup(const ConfigCatalog& catalog) {
    catalog_ = &catalog;
    if (!device_) return;
    for (std::string_view bus : {MUSIC_BUS, AMBIENCE_BUS, ENVIRONMENT_BUS}) {
        if (!device_->has_bus(bus)) device_->add_bus(bus);
    }
    // The clip voices, the purchase and reward players and the hit voices come with the music.
}

void AudioDirector::set_page(std::string_view kind, RaidWorld* raid_world, const RaidResult& /*result*/) {
    page_id_ = std::string(kind);
    world_ = kind == "raid" ? raid_world : nullptr;
    raid_paused_ = false;
    // Music and ambience per page are not chosen yet.
    _apply_pause_state();
}

void AudioDirector::set_background(bool value) {
    background_ = value;
    _apply_pause_state();
}

void AudioDirector::set_raid_paused(bool value) {
    raid_paused_ = value;
    _apply_pause_state();
}

void AudioDirector::set_channel_volume(std::string_view key, double value) {
    if (!device_) return;
    auto apply = [&](std::string_view bus) {
        if (!device_->has_bus(bus)) return;
        device_->set_bus_volume_db(bus, volume_db(value));
        device_->set_bus_mute(bus, !(value > 0.0));
    };
    if (key == "music_volume") {
        apply(MUSIC_BUS);
    } else if (key == "sfx_volume") {
        for (std::string_view bus : {AMBIENCE_BUS, ENVIRONMENT_BUS, ENEMY_HITS_BUS}) apply(bus);
    }
}

void AudioDirector::play_purchase() {
    // The purchase player comes with the music.
}

void AudioDirector::play_reward() {
    // The reward player comes with the music.
}

bool AudioDirector::is_suspended() const { return background_ || (page_id_ == "raid" && raid_paused_); }

void AudioDirector::_apply_pause_state() {
    // Nothing plays yet, so there is nothing to pause or resume.
}

}  // namespace game
