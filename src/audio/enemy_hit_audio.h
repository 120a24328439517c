#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_clip_loader.h"
#include "audio/hit_voice_slot.h"
#include "core/config/config_catalog.h"
#include "engine/core/node.h"
#include "engine/core/vector2.h"

namespace game {

// The short hit sounds of enemies, node "EnemyHitAudio" under the audio director. A small fixed
// pool of positional voices plays them: a monster kind never sounds twice at once, and a hit
// that finds no free voice or lies too far away is skipped, never queued.
//
// A voice is freed when its sound has finished: the pool looks at its players on the main
// thread (every frame and before each hit), so the audio thread never touches it.
class EnemyHitAudio : public engine::Node {
public:
    static constexpr std::string_view NODE_NAME = "EnemyHitAudio";
    static constexpr std::string_view BUS = "EnemyHits";
    static constexpr std::string_view RULE_ID = "enemy_hit_default";
    static constexpr std::string_view VOICE_PREFIX = "HitVoice";
    static constexpr double ATTENUATION = 1.0;
    static constexpr std::int64_t MAX_POOL = 8;

    struct Clip {
        std::shared_ptr<const EnemyHitAudioDef> definition;
        std::shared_ptr<engine::AudioClip> stream;
    };

    EnemyHitAudio(std::shared_ptr<engine::AudioDevice> device, AudioClipLoader::Log log = {});
    ~EnemyHitAudio() override;

    std::string_view get_class_name() const override { return "EnemyHitAudio"; }

    // The rule, the bus "EnemyHits" (sending into "Master"), each monster's sound and the pool.
    // Only the first call counts. With `deferred` the sounds are not loaded here but handed over
    // by `take_sounds` (the director decodes them with its other clips); a hit before then is
    // skipped.
    void setup(const ConfigCatalog& catalog, bool deferred = false);
    // The package paths of the monsters' sounds, each once.
    std::vector<std::string> sound_paths() const;
    // Gives each monster the sound `loader` has for its path; only the first call counts.
    void take_sounds(AudioClipLoader& loader);
    // Starts the monster's hit sound at `at`; false when suspended, when the monster has no
    // sound, when `at` is `max_distance` or more from `listener`, when this monster already
    // sounds, or when every voice is busy.
    bool play_hit(std::string_view monster_id, engine::Vector2 at, engine::Vector2 listener);
    // Pauses every voice where it is, or resumes it.
    void set_suspended(bool value);
    bool suspended() const { return suspended_; }
    // Stops and frees every voice.
    void stop_all();

    const std::vector<HitVoiceSlot>& voices() const { return voices_; }
    const std::map<std::string, Clip, std::less<>>& clips() const { return clips_; }
    std::shared_ptr<const EnemyHitAudioRuleDef> rule() const { return rule_; }

protected:
    void _process(double delta) override;
    void _exit_tree() override;

private:
    void _free(HitVoiceSlot& voice);
    void _free_finished();

    std::shared_ptr<engine::AudioDevice> device_;
    AudioClipLoader::Log log_;
    std::shared_ptr<const EnemyHitAudioRuleDef> rule_;
    std::map<std::string, Clip, std::less<>> clips_;
    std::vector<HitVoiceSlot> voices_;
    bool set_up_ = false;
    bool sounds_taken_ = false;
    bool suspended_ = false;
};

}  // namespace game
