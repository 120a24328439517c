#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sigc++/sigc++.h>

#include "audio/audio_clip_loader.h"
#include "audio/audio_snapshot.h"
#include "audio/audio_voice.h"
#include "audio/enemy_hit_audio.h"
#include "audio/raid_audio_probe.h"
#include "core/config/config_catalog.h"
#include "engine/core/node.h"
#include "engine/core/seeded_stream.h"
#include "engine/sdl/audio_device.h"
#include "engine/sdl/audio_player.h"
#include "features/session/raid_result.h"

namespace game {

class RaidWorld;

// All music and ambience, node "AudioDirector" under the shell: camp music on camp pages,
// exploration music alternating between two loops in a raid, pressure music while enemies crowd
// the player, extraction music near the end, a cue on the result page, ambience whose levels
// follow the player's surroundings, spot sounds around the player, and the purchase and reward
// sounds. Falls silent in the background and under the raid's silencing windows. Owns the enemy
// hit voices (its child "EnemyHitAudio") and the probe that samples the raid world.
//
// Every decision is made on the main thread, in the frame callback and the calls below; the
// audio thread only mixes what the players were told.
//
// The implementation is split: audio_director.cpp (set-up, pages, suspension, volumes, mixing,
// teardown), audio_director_raid.cpp (the running raid: music, ambience, spot sounds, hits).
class AudioDirector : public engine::Node {
public:
    static constexpr std::string_view NODE_NAME = "AudioDirector";
    static constexpr std::string_view RULE_ID = "audio_default";

    // What the music follows: the camp's pages (the title among them), a running raid, or the
    // result of one.
    enum class Scene { CAMP, RAID, RESULT };
    static constexpr std::string_view MUSIC_BUS = "Music";
    static constexpr std::string_view AMBIENCE_BUS = "Ambience";
    static constexpr std::string_view ENVIRONMENT_BUS = "Environment";
    static constexpr std::string_view ENEMY_HITS_BUS = EnemyHitAudio::BUS;

    // Pages.
    static constexpr std::string_view PREVIEW_KEY = "preview";

    // Clips by role.
    static constexpr std::string_view MUS_HUB = "mus_hub";
    static constexpr std::string_view MUS_FOREST_A = "mus_forest_a";
    static constexpr std::string_view MUS_FOREST_B = "mus_forest_b";
    static constexpr std::string_view MUS_PRESSURE = "mus_pressure";
    static constexpr std::string_view MUS_EXTRACT = "mus_extract";
    static constexpr std::string_view CUE_SUCCESS = "cue_success";
    static constexpr std::string_view CUE_FAILURE = "cue_failure";
    static constexpr std::string_view AMB_HUB = "amb_hub";
    static constexpr std::string_view AMB_FOREST = "amb_forest";
    static constexpr std::string_view AMB_CANOPY = "amb_canopy";
    static constexpr std::string_view AMB_SPORE_GLOW = "amb_spore_glow";
    static constexpr std::string_view ENV_CREATURE_A = "env_creature_a";
    static constexpr std::string_view ENV_CREATURE_B = "env_creature_b";
    static constexpr std::string_view ENV_LEAVES = "env_leaves";
    static constexpr std::string_view ENV_SPORE_POP = "env_spore_pop";
    static constexpr std::string_view CREATURE_PREFIX = "env_creature";

    // Purchase and reward sounds.
    static constexpr std::string_view PURCHASE_SOUND = "assets/audio/purchase.wav";
    static constexpr double PURCHASE_VOLUME_DB = -6.0;

    // Levels and timings.
    static constexpr double SILENT_DB = -80.0;
    static constexpr double MIN_LINEAR = 0.0001;
    static constexpr double SPOT_REACH = 1000.0;      // positional clips are heard this far
    static constexpr double SPOT_ATTENUATION = 1.0;
    static constexpr double SPOT_DISTANCE = 200.0;    // spot sounds around the player
    static constexpr double SPORE_POP_SPORE = 0.15;   // the spore pop needs more glow than this
    static constexpr double SAMPLE_SECONDS = 0.2;
    static constexpr double RESULT_FADE_SECONDS = 0.3;
    // Times and levels compare with this tolerance, so sums of frame times reach their marks.
    static constexpr double EPSILON = 1e-7;

    // Channel settings.
    static constexpr std::string_view MUSIC_VOLUME = "music_volume";
    static constexpr std::string_view SFX_VOLUME = "sfx_volume";

    // Without a device everything runs but nothing sounds. `log` receives the line of a sound
    // that is skipped (standard error by default).
    explicit AudioDirector(std::shared_ptr<engine::AudioDevice> device = nullptr, AudioClipLoader::Log log = {});
    ~AudioDirector() override;

    std::string_view get_class_name() const override { return "AudioDirector"; }

    // The linear level v (0..1) as decibels: 20 x log10(max(v, 0.0001)); a level that is not a
    // number counts as 0.
    static double volume_db(double value);

    // ---- operations
    // The rule, the hit voices, the buses, a voice per clip, the purchase and reward players.
    // Only the first call counts.
    void setup(const ConfigCatalog& catalog);
    // The scene shown; `raid_world` only for a raid, `result` for a result. Never called for the
    // studio intro, which stays silent.
    void set_scene(Scene scene, RaidWorld* raid_world = nullptr, const RaidResult& result = {});
    void set_background(bool value);
    void set_raid_paused(bool value);
    // "music_volume" sets the bus "Music"; "sfx_volume" sets "Ambience", "Environment" and
    // "EnemyHits"; other keys are ignored. A linear 0..1 level, in decibels; a level at or below
    // 0 (or not a number) mutes the bus.
    void set_channel_volume(std::string_view key, double value);
    void play_purchase();
    void play_reward();
    // In the background, or on the raid page under a silencing window.
    bool is_suspended() const;
    // The raid's music, ambience and spot sounds for one frame with the latest snapshot.
    void advance_raid(double delta, const AudioSnapshot& snapshot);

    // ---- state
    const std::string& music_id() const { return music_id_; }
    Scene scene() const { return scene_; }
    // The raid world while the page is "raid" and the world still exists.
    RaidWorld* world() const;
    bool background() const { return background_; }
    bool raid_paused() const { return raid_paused_; }
    double music_elapsed() const { return music_elapsed_; }
    double pressure_elapsed() const { return pressure_elapsed_; }
    double calm_elapsed() const { return calm_elapsed_; }
    double spot_remaining() const { return spot_remaining_; }
    const std::string& last_spot() const { return last_spot_; }
    const std::string& last_creature() const { return last_creature_; }
    const std::string& last_result_key() const { return last_result_key_; }
    const std::string& forest_id() const { return _forest_id; }
    bool pressure() const { return _pressure; }
    double poll_remaining() const { return _poll_remaining; }
    const AudioSnapshot& snapshot() const { return _snapshot; }

    std::shared_ptr<const AudioRuleDef> rule() const { return rule_; }
    // The voice of a clip id, or null.
    const AudioVoice* voice(std::string_view id) const;
    const std::map<std::string, AudioVoice, std::less<>>& voices() const { return voices_; }
    const engine::AudioPlayer* purchase_player() const { return purchase_.get(); }
    const engine::AudioPlayer* reward_player() const { return reward_.get(); }
    EnemyHitAudio* hit_audio() const { return hit_audio_; }
    RaidAudioProbe& probe() { return probe_; }
    const engine::AudioDevice* device() const { return device_.get(); }

    // The random seed taken at set-up; replaceable before it for reproducible spot sounds.
    std::function<std::uint32_t()> random_seed;
    // Set before set-up: the clips are decoded on a thread of their own, started at the first
    // frame after the set-up, instead of during it, so the first frame neither waits for them nor
    // shares the processor with them. A voice plays once its sound has come (a loop that
    // should be sounding starts then); a raid waits for them all, since its music needs their
    // lengths.
    bool decode_in_background = false;
    // Whether every clip of the set-up has come (always, without background decoding).
    bool clips_ready() const { return !pending_.valid() && undecoded_.empty(); }
    // Waits for the background decode and hands its clips to the voices.
    void finish_decoding();

protected:
    void _process(double delta) override;
    void _exit_tree() override;

private:
    // ---- audio_director.cpp
    void _select_music(std::string_view id);
    void _set_loop(std::string_view id, double gain);
    void _start(std::string_view id, bool immediate);
    void _mix(double delta);
    void _stop_environment();
    void _apply_pause();
    void _forget_world();
    void _play_sound(engine::AudioPlayer* player);
    // Hands the loaded clips to the voices and the purchase and reward players.
    void _give_clips();
    // Takes the background decode's clips once they are all there.
    void _poll_decoding();
    AudioVoice* _voice(std::string_view id);
    void _teardown();

    // ---- audio_director_raid.cpp
    void _begin_raid(RaidWorld* raid_world);
    void _play_spot(const AudioSnapshot& snapshot);
    void _draw_spot_delay();
    bool _raid_running() const;
    void _on_enemy_hit(const std::string& monster_id, engine::Vector2 at);

    std::shared_ptr<engine::AudioDevice> device_;
    AudioClipLoader::Log log_;
    std::shared_ptr<const AudioRuleDef> rule_;
    EnemyHitAudio* hit_audio_ = nullptr;  // the child node
    RaidAudioProbe probe_;
    engine::SeededStream rng_{0};
    std::map<std::string, AudioVoice, std::less<>> voices_;
    std::unique_ptr<engine::AudioPlayer> purchase_;
    std::unique_ptr<engine::AudioPlayer> reward_;
    std::unique_ptr<AudioClipLoader> loader_;
    std::future<std::vector<AudioClipLoader::Decoded>> pending_;
    std::vector<std::string> undecoded_;  // the paths the background decode has still to start on
    bool set_up_ = false;

    std::string music_id_;
    Scene scene_ = Scene::CAMP;
    // Valid only while `world_hit_` is connected: the world's signal goes with the world.
    RaidWorld* world_ = nullptr;
    sigc::connection world_hit_;
    bool background_ = false;
    bool raid_paused_ = false;
    double music_elapsed_ = 0.0;
    double pressure_elapsed_ = 0.0;
    double calm_elapsed_ = 0.0;
    double spot_remaining_ = 0.0;
    std::string last_spot_;
    std::string last_creature_;
    std::string last_result_key_;
    std::string _forest_id{MUS_FOREST_A};
    bool _pressure = false;
    double _poll_remaining = 0.0;
    AudioSnapshot _snapshot;
};

}  // namespace game
