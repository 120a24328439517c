// The audio director during a raid: music by pressure and extraction, ambience levels, spot
// sounds, and the enemy hits it passes on.
#include <algorithm>
#include <numbers>
#include <vector>

#include "audio/audio_director.h"
#include "features/raid/world/raid_world.h"

namespace game {

// Starts a raid's audio from a clean state: the pressure timers go back to zero and the first
// exploration loop is chosen, whatever the previous raid ended on. A null world leaves the probe
// unbound and the snapshot at its defaults.
void AudioDirector::_begin_raid(RaidWorld* raid_world) {
    world_ = raid_world;
    if (raid_world) {
        // A second connection would pass every hit on twice, so an existing one is kept.
        if (!world_hit_.connected()) {
            world_hit_ = raid_world->enemy_hit.connect(sigc::mem_fun(*this, &AudioDirector::_on_enemy_hit));
        }
        probe_.bind_world(*raid_world);
    } else {
        probe_.unbind();
    }
    _pressure = false;
    pressure_elapsed_ = 0.0;
    calm_elapsed_ = 0.0;
    _forest_id = std::string(MUS_FOREST_A);
    _snapshot = raid_world && rule_ ? probe_.sample(*raid_world, *rule_) : AudioSnapshot{};
    _poll_remaining = 0.0;
    _draw_spot_delay();
    _select_music(MUS_FOREST_A);
}

bool AudioDirector::_raid_running() const {
    if (scene_ != Scene::RAID) return false;
    const RaidWorld* raid_world = world();
    return raid_world && raid_world->is_ready() && !raid_world->paused() && raid_world->session() &&
           raid_world->session()->raid.active;
}

// Settles the pressure state first, because the choice of music and the spot sounds below both
// read it. While suspended it returns before any timer moves, so the raid's music and spot timing
// resume where they stood.
void AudioDirector::advance_raid(double delta, const AudioSnapshot& snapshot) {
    if (is_suspended() || !rule_) return;

    if (snapshot.threat) {
        calm_elapsed_ = 0.0;
        if (!_pressure) {
            _pressure = true;
            pressure_elapsed_ = 0.0;
        }
    } else {
        calm_elapsed_ += delta;
    }
    if (_pressure) {
        pressure_elapsed_ += delta;
        // Pressure ends only when both times have passed. With a hold of 10 s and a calm time of 4
        // s, a threat lasting 8 s keeps pressure until second 12; one lasting 2 s keeps it until
        // second 10.
        if (!snapshot.threat && pressure_elapsed_ + EPSILON >= rule_->pressure_hold_seconds() &&
            calm_elapsed_ + EPSILON >= rule_->calm_seconds()) {
            _pressure = false;
        }
    }

    // Extraction outranks pressure, and pressure outranks the exploration loop. The loop id stays
    // untouched meanwhile, so the music returns to the loop that was interrupted.
    std::string wanted = snapshot.extract ? std::string(MUS_EXTRACT) : _pressure ? std::string(MUS_PRESSURE) : _forest_id;
    if (wanted == _forest_id && music_id_ == _forest_id) {
        // The other loop takes over one fade before this one ends; a loop shorter than two fades
        // still plays one fade first, so the hand-over is never due before it began.
        const AudioVoice* current = voice(_forest_id);
        const double fade = rule_->fade_seconds();
        // With a fade of 3 s, a 60 s loop hands over at 57 s and a 4 s loop at 3 s.
        const double hand_over = std::max((current ? current->length : 0.0) - fade, fade);
        if (music_elapsed_ + EPSILON >= hand_over) {
            _forest_id = std::string(_forest_id == MUS_FOREST_A ? MUS_FOREST_B : MUS_FOREST_A);
            wanted = _forest_id;
        }
    }
    _select_music(wanted);

    _set_loop(AMB_CANOPY, snapshot.canopy);
    _set_loop(AMB_SPORE_GLOW, snapshot.spore);

    spot_remaining_ -= delta;
    if (spot_remaining_ <= EPSILON) {
        // A spot that falls due under threat, pressure or extraction is dropped, not postponed:
        // the next delay is drawn either way.
        if (!snapshot.threat && !_pressure && !snapshot.extract) _play_spot(snapshot);
        _draw_spot_delay();
    }
}

void AudioDirector::_draw_spot_delay() {
    if (!rule_) {
        spot_remaining_ = 0.0;
        return;
    }
    // Ordering the two bounds keeps the range valid even when the rule gives them swapped.
    const double low = std::min(rule_->spot_min_seconds(), rule_->spot_max_seconds());
    const double high = std::max(rule_->spot_min_seconds(), rule_->spot_max_seconds());
    spot_remaining_ = rng_.range_real(low, high);
}

void AudioDirector::_play_spot(const AudioSnapshot& snapshot) {
    std::vector<std::string_view> candidates{ENV_CREATURE_A, ENV_CREATURE_B, ENV_LEAVES};
    if (snapshot.spore > SPORE_POP_SPORE) candidates.push_back(ENV_SPORE_POP);
    // Removes at most two ids, so one of the three fixed candidates is always left. After
    // env_creature_a and then env_leaves, only env_creature_b remains, plus the spore pop if the
    // glow exceeds 0.15. Creature calls therefore alternate even with other sounds between them.
    std::erase_if(candidates, [&](std::string_view id) { return id == last_spot_ || id == last_creature_; });
    if (candidates.empty()) return;

    const auto pick = rng_.range_int(0, static_cast<std::int64_t>(candidates.size()) - 1);
    const std::string_view id = candidates[static_cast<std::size_t>(pick)];
    last_spot_ = std::string(id);
    if (id.starts_with(CREATURE_PREFIX)) last_creature_ = std::string(id);

    // The spore pop sounds at the glowing point itself; the others sound 200 units from the player
    // in a random direction.
    engine::Vector2 at = snapshot.spore_position;
    if (id != ENV_SPORE_POP) {
        const double angle = rng_.range_real(-std::numbers::pi, std::numbers::pi);
        at = snapshot.position + engine::Vector2::from_angle(angle) * SPOT_DISTANCE;
    }
    AudioVoice* spot = _voice(id);
    if (!spot) return;
    spot->player->set_position(at);
    spot->target = 1.0;
    _start(id, true);
}

void AudioDirector::_on_enemy_hit(const std::string& monster_id, engine::Vector2 at) {
    if (scene_ != Scene::RAID || is_suspended() || !hit_audio_) return;
    const RaidWorld* raid_world = world();
    if (!raid_world || raid_world->paused() || !raid_world->session() || !raid_world->session()->raid.active) return;
    hit_audio_->play_hit(monster_id, at, raid_world->player_position());
}

}  // namespace game
