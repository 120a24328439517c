// The audio director: set-up, pages, suspension, channel volumes, mixing and teardown.
#include "audio/audio_director.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <utility>
#include <cmath>

#include "engine/core/random_bytes.h"
#include "features/raid/world/raid_world.h"

namespace game {

namespace {

std::uint32_t fresh_seed() {
    std::uint8_t bytes[4] = {};
    if (engine::RandomBytes::fill(bytes, sizeof bytes)) {
        // The bytes are joined lowest first whatever the machine's byte order: 1, 2, 0, 0 gives
        // 513.
        return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
               static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    }
    // Only which spot sound plays next depends on it.
    return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

// `random_seed` is a replaceable function that setup() calls once, so a caller that wants a fixed
// stream must set it before then.
AudioDirector::AudioDirector(std::shared_ptr<engine::AudioDevice> device, AudioClipLoader::Log log)
    : engine::Node(std::string(NODE_NAME)), random_seed(fresh_seed), device_(std::move(device)), log_(std::move(log)) {}

AudioDirector::~AudioDirector() { _teardown(); }

// Turns a linear level into decibels: 1.0 gives 0 dB and 0.5 about -6 dB. The floor of MIN_LINEAR
// keeps log10 away from zero and negative values, and a value that is not finite counts as 0.
double AudioDirector::volume_db(double value) {
    const double level = std::isfinite(value) ? value : 0.0;
    return 20.0 * std::log10(std::max(level, MIN_LINEAR));
}

void AudioDirector::setup(const ConfigCatalog& catalog) {
    if (set_up_) return;
    set_up_ = true;
    rule_ = catalog.get<AudioRuleDef>(RULE_ID);

    // In the background the hit sounds are decoded with the other clips.
    const bool background = decode_in_background && device_;
    hit_audio_ = add<EnemyHitAudio>(device_, log_);
    if (hit_audio_) hit_audio_->setup(catalog, background);

    rng_ = engine::SeededStream(random_seed ? random_seed() : fresh_seed());

    if (device_) {
        for (const std::string_view bus : {MUSIC_BUS, AMBIENCE_BUS, ENVIRONMENT_BUS}) {
            if (!device_->has_bus(bus)) device_->add_bus(bus);
        }
    }

    loader_ = std::make_unique<AudioClipLoader>(device_, catalog.package_root(), log_);
    std::vector<std::string> paths;
    for (const auto& row : catalog.rows<AudioClipDef>()) {
        // The first row with an id wins; a later duplicate adds neither a voice nor a path.
        if (voices_.count(row->id()) > 0) continue;
        AudioVoice voice;
        voice.clip = row;
        voice.player = std::make_unique<engine::AudioPlayer>(device_);
        voice.player->set_bus(row->bus());
        voice.player->set_loop(row->loop());
        // The voice stays silent until _start(), _give_clips() or _mix() gives it a level.
        voice.player->set_volume_db(SILENT_DB);
        if (row->bus() == ENVIRONMENT_BUS) voice.player->set_positional(true, SPOT_REACH, SPOT_ATTENUATION);
        voices_.emplace(row->id(), std::move(voice));
        paths.push_back(row->path());
    }
    // This sound gets no voice here, so its path has to be added by hand.
    paths.emplace_back(PURCHASE_SOUND);
    if (background && hit_audio_) {
        for (std::string& path : hit_audio_->sound_paths()) {
            // A path that both lists name is decoded only once.
            if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
        }
    }
    // Purchase and reward play the same sound, but each has its own player, so starting one does
    // not restart the other.
    for (std::unique_ptr<engine::AudioPlayer>* player : {&purchase_, &reward_}) {
        *player = std::make_unique<engine::AudioPlayer>(device_);
        (*player)->set_bus(ENVIRONMENT_BUS);
        (*player)->set_volume_db(PURCHASE_VOLUME_DB);
    }
    if (background) {
        // Only stored here: the decode starts with the first _process() or finish_decoding(),
        // whichever comes first.
        undecoded_ = std::move(paths);
    } else {
        for (const std::string& path : paths) loader_->load(path);
        _give_clips();
    }

    _draw_spot_delay();
}

// Blocks until the background decode is done, starting it first if no frame has yet. With nothing
// outstanding it returns at once; get() leaves the future invalid, so each batch is adopted once.
void AudioDirector::finish_decoding() {
    if (!undecoded_.empty()) pending_ = loader_->decode_in_background(std::exchange(undecoded_, {}));
    if (!pending_.valid()) return;
    loader_->adopt(pending_.get());
    _give_clips();
}

void AudioDirector::_poll_decoding() {
    if (!undecoded_.empty()) pending_ = loader_->decode_in_background(std::exchange(undecoded_, {}));
    // A wait of zero only asks for the state, so a frame never stalls here, and finish_decoding()
    // then finds the result ready.
    if (pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) finish_decoding();
}

void AudioDirector::_give_clips() {
    if (!loader_) return;
    const bool suspended = is_suspended();
    for (auto& [id, voice] : voices_) {
        // Voices that already have their clip are left alone, so what they are playing is not
        // disturbed.
        if (voice.player->clip()) continue;
        // Usually just a lookup, as the paths were loaded or adopted beforehand. A sound that
        // failed comes back null and leaves the voice with length 0.
        auto sound = loader_->load(voice.clip->path());
        voice.length = sound ? sound->length_seconds() : 0.0;
        voice.player->set_clip(std::move(sound));
        // A loop asked for while its sound was still coming starts now, at the level it reached.
        if (voice.clip->loop() && (voice.target > 0.0 || voice.gain > 0.0) && voice.player->clip()) {
            voice.player->set_volume_db(voice.clip->volume_db() + volume_db(voice.gain));
            voice.player->play();
            if (suspended) voice.player->set_paused(true);
        }
    }
    if (hit_audio_) hit_audio_->take_sounds(*loader_);
    const auto purchase_sound = loader_->load(PURCHASE_SOUND);
    for (engine::AudioPlayer* player : {purchase_.get(), reward_.get()}) {
        if (player && !player->clip()) player->set_clip(purchase_sound);
    }
}

// `world_` is a plain pointer, so it is handed out only while the `world_hit_` connection stands.
// Go through this method instead of reading the field.
RaidWorld* AudioDirector::world() const { return world_hit_.connected() ? world_ : nullptr; }

void AudioDirector::set_scene(Scene scene, RaidWorld* raid_world, const RaidResult& result) {
    const bool scene_changed = scene != scene_;
    // Must be worked out before the disconnect below, after which world() answers null.
    const bool new_world = raid_world != world();
    // Setting RAID again with the same world keeps the connection and lets hit sounds that are
    // playing go on.
    if (scene != Scene::RAID || new_world) {
        world_hit_.disconnect();
        if (hit_audio_) hit_audio_->stop_all();
    }
    scene_ = scene;
    // Every call clears the raid pause, so a caller that wants the raid paused must say so after
    // set_scene().
    raid_paused_ = false;

    if (scene == Scene::RAID) {
        // May wait for the worker, so that the raid begins with its sounds handed out.
        finish_decoding();
        if (new_world || scene_changed) _begin_raid(raid_world);
        // The two ambience loops cross-fade: these calls set targets, and _mix() moves the levels
        // towards them.
        _set_loop(AMB_HUB, 0.0);
        _set_loop(AMB_FOREST, 1.0);
    } else if (scene == Scene::RESULT) {
        _forget_world();
        _stop_environment();
        const std::string key = result.raid_id.empty() ? std::string(PREVIEW_KEY) : result.raid_id;
        // The cue is chosen once per key, so showing the same result again does not restart it.
        // Results without a raid id share PREVIEW_KEY and count as the same one.
        if (key != last_result_key_) {
            last_result_key_ = key;
            _select_music(result.success ? CUE_SUCCESS : CUE_FAILURE);
        }
    } else {
        _forget_world();
        _stop_environment();
        _select_music(MUS_HUB);
        _set_loop(AMB_HUB, 1.0);
    }
    // Comes last because both the scene and the raid pause, which decide suspension, may have
    // changed above.
    _apply_pause();
}

// A raid pause counts only in the RAID scene, while being in the background suspends every scene.
bool AudioDirector::is_suspended() const { return background_ || (scene_ == Scene::RAID && raid_paused_); }

void AudioDirector::set_background(bool value) {
    background_ = value;
    _apply_pause();
}

void AudioDirector::set_raid_paused(bool value) {
    raid_paused_ = value;
    _apply_pause();
}

void AudioDirector::set_channel_volume(std::string_view key, double value) {
    if (!device_) return;
    std::vector<std::string_view> buses;
    if (key == MUSIC_VOLUME) {
        buses = {MUSIC_BUS};
    } else if (key == SFX_VOLUME) {
        buses = {AMBIENCE_BUS, ENVIRONMENT_BUS, ENEMY_HITS_BUS};
    } else {
        return;
    }
    for (const std::string_view bus : buses) {
        if (!device_->has_bus(bus)) continue;
        device_->set_bus_volume_db(bus, volume_db(value));
        // Written as a negated comparison so that NaN mutes the bus too; `value <= 0.0` would be
        // false for it.
        device_->set_bus_mute(bus, !(value > 0.0));
    }
}

void AudioDirector::play_purchase() { _play_sound(purchase_.get()); }

void AudioDirector::play_reward() { _play_sound(reward_.get()); }

void AudioDirector::_play_sound(engine::AudioPlayer* player) {
    // Refused while suspended, and not kept for later.
    if (!player || is_suspended()) return;
    player->play();
}

const AudioVoice* AudioDirector::voice(std::string_view id) const {
    const auto found = voices_.find(id);
    return found == voices_.end() ? nullptr : &found->second;
}

AudioVoice* AudioDirector::_voice(std::string_view id) {
    const auto found = voices_.find(id);
    return found == voices_.end() ? nullptr : &found->second;
}

void AudioDirector::_select_music(std::string_view id) {
    // Asking for the current music again changes nothing, so it plays on without a restart.
    if (id == music_id_) return;
    music_id_ = std::string(id);
    music_elapsed_ = 0.0;
    // Every track is sent towards silence first and the chosen one is then raised again, which
    // makes the cross-fade. An id without a voice just fades the music out.
    for (auto& [clip_id, voice] : voices_) {
        if (voice.clip->bus() == MUSIC_BUS) voice.target = 0.0;
    }
    AudioVoice* chosen = _voice(id);
    if (!chosen) return;
    chosen->target = 1.0;
    // A loop still fading out fades back in from where it is.
    if (!chosen->player->is_playing()) _start(id, !chosen->clip->loop());
}

void AudioDirector::_set_loop(std::string_view id, double gain) {
    AudioVoice* voice = _voice(id);
    if (!voice) return;
    // A target of 0 does not stop the loop here; _mix() fades it out and then stops it.
    voice->target = std::isfinite(gain) ? std::clamp(gain, 0.0, 1.0) : 0.0;
    if (voice->target > 0.0 && !voice->player->is_playing()) _start(id, false);
}

void AudioDirector::_start(std::string_view id, bool immediate) {
    AudioVoice* voice = _voice(id);
    if (!voice) return;
    voice->gain = immediate ? 1.0 : 0.0;
    voice->player->set_volume_db(immediate ? voice->clip->volume_db() : SILENT_DB);
    voice->player->play();
    // A voice started while suspended is paused at once and waits for _apply_pause() to release
    // it.
    if (is_suspended()) voice->player->set_paused(true);
}

// Moves each voice's gain towards its target in a straight line. With a fade of 2 s and a delta of
// 0.5 s the step is 0.25, so going from 0 to 1 takes four calls. Without a fade time the step is
// 1.0 and the gain jumps.
void AudioDirector::_mix(double delta) {
    double fade = rule_ ? rule_->fade_seconds() : 0.0;
    if (scene_ == Scene::RESULT) fade = std::min(fade, RESULT_FADE_SECONDS);
    const double step = fade > 0.0 ? delta / fade : 1.0;
    for (auto& [id, voice] : voices_) {
        // Snapping to the target when it is within one step prevents overshoot, and EPSILON
        // absorbs rounding, so the test for silence below can succeed.
        if (std::abs(voice.target - voice.gain) <= step + EPSILON) {
            voice.gain = voice.target;
        } else {
            voice.gain += voice.gain < voice.target ? step : -step;
        }
        // The gain is turned into decibels and added to the clip's own volume, so a gain of 1.0
        // plays the clip at its configured level.
        voice.player->set_volume_db(voice.clip->volume_db() + volume_db(voice.gain));
        // The target is tested too, so a voice about to fade in from 0 is not stopped.
        if (voice.gain <= 0.0 && voice.target <= 0.0 && voice.player->is_playing()) voice.player->stop();
    }
}

void AudioDirector::_stop_environment() {
    for (auto& [id, voice] : voices_) {
        if (voice.clip->bus() == MUSIC_BUS) continue;
        voice.target = 0.0;
        // Loops are left to fade out in _mix(); one-shot sounds are cut off now.
        if (!voice.clip->loop()) {
            voice.player->stop();
            voice.gain = 0.0;
        }
    }
}

void AudioDirector::_apply_pause() {
    const bool suspended = is_suspended();
    for (engine::AudioPlayer* player : {purchase_.get(), reward_.get()}) {
        // Both players are null before setup() and after teardown, yet the pause state may change
        // at those times.
        if (player) player->set_paused(suspended);
    }
    for (auto& [id, voice] : voices_) voice.player->set_paused(suspended);
    if (hit_audio_) hit_audio_->set_suspended(suspended);
}

void AudioDirector::_forget_world() {
    world_hit_.disconnect();
    world_ = nullptr;
    probe_.unbind();
}

void AudioDirector::_process(double delta) {
    // Runs before the suspension check, so decoding goes on while the game is paused or in the
    // background.
    _poll_decoding();
    // While suspended no time passes here, so fades freeze and resume where they were. A bad delta
    // is dropped before it can spoil the gains and timers.
    if (!rule_ || is_suspended() || !std::isfinite(delta) || delta < 0.0) return;
    music_elapsed_ += delta;
    if (_raid_running()) {
        RaidWorld& raid_world = *world();
        if (device_) device_->set_listener(raid_world.camera().center());
        _poll_remaining -= delta;
        if (_poll_remaining <= EPSILON) {
            _snapshot = probe_.sample(raid_world, *rule_);
            // Set afresh rather than added to, so one long frame leads to one sample and not a
            // burst. Frames in between reuse the last snapshot.
            _poll_remaining = SAMPLE_SECONDS;
        }
        advance_raid(delta, _snapshot);
    }
    _mix(delta);
}

void AudioDirector::_exit_tree() { _teardown(); }

// Runs from _exit_tree() and again from the destructor, so each step has to cope with things
// already released.
void AudioDirector::_teardown() {
    // The decode is let finish, and its clips go with the rest.
    if (pending_.valid()) pending_.wait();
    pending_ = {};
    // With the list and the future both empty, the decoding methods return before they touch the
    // loader, which is reset below.
    undecoded_.clear();
    _forget_world();
    // The reward player too: a reward sound still playing would outlive the director otherwise.
    for (std::unique_ptr<engine::AudioPlayer>* player : {&purchase_, &reward_}) {
        if (!*player) continue;
        (*player)->stop();
        (*player)->set_clip(nullptr);
        player->reset();
    }
    for (auto& [id, voice] : voices_) {
        voice.player->stop();
        voice.player->set_clip(nullptr);
    }
    voices_.clear();
    loader_.reset();
}

}  // namespace game
