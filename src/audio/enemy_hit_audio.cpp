/*
 * Plays enemy hit sounds through a fixed pool of voices that is built once and then reused. Set-up
 * maps each monster to its clip, and the sounds arrive either right there or later through a
 * loader handed in. A hit passes the suspension, sound and distance checks before it claims a
 * slot. Slots return to the pool when their player has finished, when a start fails or when
 * everything is stopped.
 */
#include "audio/enemy_hit_audio.h"

#include <algorithm>

namespace game {

EnemyHitAudio::EnemyHitAudio(std::shared_ptr<engine::AudioDevice> device, AudioClipLoader::Log log)
    : engine::Node(std::string(NODE_NAME)), device_(std::move(device)), log_(std::move(log)) {}

EnemyHitAudio::~EnemyHitAudio() { stop_all(); }

void EnemyHitAudio::setup(const ConfigCatalog& catalog, bool deferred) {
    if (set_up_) return;
    set_up_ = true;
    rule_ = catalog.get<EnemyHitAudioRuleDef>(RULE_ID);
    // The bus is added only if the device lacks it, and without a device the step is skipped.
    if (device_ && !device_->has_bus(BUS)) device_->add_bus(BUS);

    // Rows are keyed by monster, so a later row for the same monster replaces the earlier one. The
    // map must be filled before the sounds are taken, since that step walks it.
    for (const auto& row : catalog.rows<EnemyHitAudioDef>()) clips_[row->monster_id()] = Clip{row, nullptr};
    if (!deferred) {
        AudioClipLoader loader(device_, catalog.package_root(), log_);
        take_sounds(loader);
    }

    // The pool holds 1 to 8 voices: a configured 0 gives 1, and 20 gives 8. Without a rule there
    // are none, and every hit is refused.
    const std::int64_t count = rule_ ? std::clamp<std::int64_t>(rule_->max_voices(), 1, MAX_POOL) : 0;
    const double reach = rule_ ? rule_->max_distance() : 0.0;
    for (std::int64_t i = 0; i < count; ++i) {
        HitVoiceSlot voice;
        voice.player = std::make_unique<engine::AudioPlayer>(device_);
        voice.player->set_bus(BUS);
        voice.player->set_positional(true, reach, ATTENUATION);
        voices_.push_back(std::move(voice));
    }
}

std::vector<std::string> EnemyHitAudio::sound_paths() const {
    std::vector<std::string> paths;
    for (const auto& [monster_id, clip] : clips_) {
        const std::string& path = clip.definition->path();
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    }
    return paths;
}

void EnemyHitAudio::take_sounds(AudioClipLoader& loader) {
    // Once: a sound that failed is reported by the loader that tried it, not again.
    if (sounds_taken_) return;
    sounds_taken_ = true;
    for (auto& [monster_id, clip] : clips_) {
        // A sound that did not load stays null, which makes later hits of that monster return
        // false.
        if (!clip.stream) clip.stream = loader.load(clip.definition->path());
    }
}

bool EnemyHitAudio::play_hit(std::string_view monster_id, engine::Vector2 at, engine::Vector2 listener) {
    if (suspended_ || !rule_) return false;
    const auto clip = clips_.find(monster_id);
    if (clip == clips_.end() || !clip->second.stream) return false;
    // A distance that is not finite is no nearer than the limit.
    if (!(at.distance_to(listener) < rule_->max_distance())) return false;

    // Finished slots are released first, so a sound that has just ended blocks neither its own
    // monster nor the last free voice.
    _free_finished();
    HitVoiceSlot* free_voice = nullptr;
    // The search runs on after finding a free slot, because a later slot may still hold this
    // monster. With slot 0 free and slot 2 sounding for it, the hit is refused.
    for (HitVoiceSlot& voice : voices_) {
        if (voice.busy && voice.monster_id == monster_id) return false;
        if (!voice.busy && !free_voice) free_voice = &voice;
    }
    if (!free_voice) return false;

    free_voice->monster_id = std::string(monster_id);
    free_voice->busy = true;
    free_voice->player->set_clip(clip->second.stream);
    free_voice->player->set_position(at);
    free_voice->player->set_volume_db(clip->second.definition->volume_db());
    if (!free_voice->player->play()) {
        // Without this the slot would stay marked busy for a sound that never began.
        _free(*free_voice);
        return false;
    }
    return true;
}

void EnemyHitAudio::set_suspended(bool value) {
    // The flag is kept besides pausing the players, so that new hits are refused as well while
    // suspended.
    suspended_ = value;
    for (HitVoiceSlot& voice : voices_) voice.player->set_paused(value);
}

void EnemyHitAudio::stop_all() {
    for (HitVoiceSlot& voice : voices_) {
        voice.player->stop();
        _free(voice);
    }
}

void EnemyHitAudio::_process(double) { _free_finished(); }

void EnemyHitAudio::_exit_tree() {
    stop_all();
    clips_.clear();
}

// Only clears the slot and does not stop the player, so callers use it once the sound has ended,
// failed to start or been stopped.
void EnemyHitAudio::_free(HitVoiceSlot& voice) {
    voice.busy = false;
    voice.monster_id.clear();
    voice.player->set_clip(nullptr);
}

void EnemyHitAudio::_free_finished() {
    for (HitVoiceSlot& voice : voices_) {
        // A paused voice still counts as playing, so a suspension frees nothing.
        if (voice.busy && !voice.player->is_playing()) _free(voice);
    }
}

}  // namespace game
