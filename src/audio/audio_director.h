#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/node.h"
#include "features/session/raid_result.h"

namespace engine {
class AudioDevice;
}

namespace game {

class ConfigCatalog;
class RaidWorld;

// Chooses and mixes the music and ambience of every page and of a running raid, plays the
// purchase and reward sounds, sets the channel volumes, and falls silent while the game is in
// the background or a silencing window lies over the raid. The shell owns one, as its child
// "AudioDirector".
//
// Only the surface the shell calls is here so far: the channel buses and their volumes, and the
// page, background and pause state the shell hands over. Music selection, mixing, the raid probe,
// spot sounds, the hit voices and the purchase and reward players are not built yet.
class AudioDirector : public engine::Node {
public:
    static constexpr std::string_view NODE_NAME = "AudioDirector";
    static constexpr std::string_view MUSIC_BUS = "Music";
    static constexpr std::string_view AMBIENCE_BUS = "Ambience";
    static constexpr std::string_view ENVIRONMENT_BUS = "Environment";
    static constexpr std::string_view ENEMY_HITS_BUS = "EnemyHits";

    // Without a device (no sound output) every call still keeps its state and plays nothing.
    explicit AudioDirector(std::shared_ptr<engine::AudioDevice> device = {});
    ~AudioDirector() override;

    std::string_view get_class_name() const override { return "AudioDirector"; }

    // The linear level v (0..1) as decibels: 20 x log10(max(v, 0.0001)); a level that is not a
    // number counts as 0.
    static double volume_db(double value);

    void setup(const ConfigCatalog& catalog);
    // The page the router shows (every page but the studio intro), the raid world on "raid"
    // (else null) and the settlement the result page shows.
    void set_page(std::string_view kind, RaidWorld* raid_world = nullptr, const RaidResult& result = {});
    void set_background(bool value);
    void set_raid_paused(bool value);
    // "music_volume" sets the bus "Music"; "sfx_volume" sets "Ambience", "Environment" and
    // "EnemyHits"; other keys are ignored. A value at or below 0 mutes the bus.
    void set_channel_volume(std::string_view key, double value);
    void play_purchase();
    void play_reward();
    // The game is in the background, or a silencing window lies over the raid page.
    bool is_suspended() const;

    const std::string& page_id() const { return page_id_; }
    bool background() const { return background_; }
    bool raid_paused() const { return raid_paused_; }
    RaidWorld* world() const { return world_; }
    const engine::AudioDevice* device() const { return device_.get(); }

private:
    void _apply_pause_state();

    std::shared_ptr<engine::AudioDevice> device_;
    const ConfigCatalog* catalog_ = nullptr;
    std::string page_id_;
    RaidWorld* world_ = nullptr;
    bool background_ = false;
    bool raid_paused_ = false;
};

}  // namespace game
