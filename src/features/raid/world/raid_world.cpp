#include "features/raid/world/raid_world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/core/numbers.h"
#include "engine/core/random_bytes.h"
#include "engine/core/scene_document.h"

namespace game {

namespace {

// Marks a step as running, and removes marked records however the step ends.
class StepScope {
public:
    StepScope(bool& stepping, std::function<void()> sweep) : stepping_(stepping), sweep_(std::move(sweep)) {
        stepping_ = true;
    }
    ~StepScope() {
        stepping_ = false;
        sweep_();
    }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

private:
    bool& stepping_;
    std::function<void()> sweep_;
};

// A timer counted down by one step; within the time tolerance of 0 it is 0.
void count_down(double& timer, double delta) {
    timer -= delta;
    if (!(timer > engine::Numbers::TIME_EPSILON)) timer = 0.0;
}

// `value` limited to [lo, hi]; the middle of the range when it is empty (a map smaller than a
// body).
double clamp_into(double value, double lo, double hi) {
    if (hi < lo) return (lo + hi) * 0.5;
    return std::clamp(value, lo, hi);
}

std::string json_text(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

}  // namespace

RaidWorld::RaidWorld(ResourceInspector& resources) : random_hex(&engine::RandomBytes::hex), resources_(resources) {}

RaidWorld::~RaidWorld() = default;

void RaidWorld::set_presentation(RaidPresentation* presentation) {
    presentation_ = presentation ? presentation : &no_presentation_;
}

// ---------------------------------------------------------------- set-up

bool RaidWorld::_fail_setup(std::string message) {
    is_ready = false;
    last_error = std::move(message);
    return false;
}

bool RaidWorld::setup(GameSession& owner, std::string_view map, std::string_view requested_seed) {
    is_ready = false;
    last_error.clear();
    session = &owner;
    catalog = owner.catalog();
    map_id = std::string(map);
    if (!catalog) return _fail_setup(std::string(MISSING_MAP));
    if (!_seed_rng()) return _fail_setup(std::string(NO_RANDOMNESS));

    const auto map_row = catalog->get<MapDef>(map_id);
    std::shared_ptr<const MapRuntimeDef> runtime;
    for (const auto& row : catalog->rows<MapRuntimeDef>()) {
        if (row->map_id() == map_id) runtime = row;  // the last one counts
    }
    if (!map_row || !runtime) return _fail_setup(std::string(MISSING_MAP));
    generation_mode = map_row->generation_mode();
    is_rift = generation_mode == "rift_v1";
    is_tower = generation_mode == "tower_v1" || is_rift;
    _runtime = runtime;

    _rule = catalog->get<RaidRuleDef>(map_row->raid_rule_id());
    // The time limit decides every raid's end: a map without its rule cannot run.
    if (!_rule) return _fail_setup(std::string(MISSING_MAP));
    _player_def = owner.selected_player();
    _basic_skill = _player_def ? catalog->get<SkillDef>(_player_def->attack_skill_id()) : nullptr;
    _active_skill = _player_def ? catalog->get<SkillDef>(_player_def->active_skill_id()) : nullptr;
    performance_rule = catalog->get<EnemyPerformanceDef>("performance_default");
    enemy_scaling.setup(owner);

    const auto exits = catalog->extractions_for_map(map_id);
    if (exits.empty()) return _fail_setup(std::string(MISSING_EXIT));
    _exit_def = exits.front();
    world_size = {static_cast<double>(runtime->width()), static_cast<double>(runtime->height())};

    if (generation_mode != "static") {
        if (!_setup_generated(requested_seed)) return false;
    } else if (!_setup_static(*map_row)) {
        return false;
    }

    _prepare_drops();
    _setup_player();
    _camera.set_limits(engine::Rect2({}, world_size));
    _camera.set_center(player_position);
    if (!is_tower) spawn_director.setup(*this, map_id, seed_text);

    if (random_map) {
        random_map->spawn_contents(*this);
    } else {
        _spawn_static_contents();
    }
    _last_damage_event = owner.raid.damage_events;

    if (is_rift) {
        rift_skills = rift_skills_factory ? rift_skills_factory() : nullptr;
        if (rift_skills) rift_skills->setup(*this);
        if (random_map) random_map->prepare_entry(*this);
    }

    remaining_seconds = time_limit_seconds();
    is_ready = true;
    _sweep_removed();
    _update_hint();
    changed.emit();
    return true;
}

bool RaidWorld::_seed_rng() {
    const std::string hex = random_hex ? random_hex(4) : std::string();
    if (hex.size() != 8) return false;
    std::uint32_t seed = 0;
    for (const char c : hex) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else {
            return false;
        }
        seed = seed * 16 + digit;
    }
    rng = engine::SeededStream(seed);
    return true;
}

bool RaidWorld::_setup_generated(std::string_view requested_seed) {
    seed_text = std::string(requested_seed);
    if (seed_text.empty()) {
        // A fresh seed for every raid: never a fixed text and never the time.
        seed_text = random_hex ? random_hex(8) : std::string();
        if (seed_text.size() != 16) return _fail_setup(std::string(NO_RANDOMNESS));
    }
    random_map = controller_factory ? controller_factory(generation_mode) : nullptr;
    if (!random_map) return _fail_setup(std::string(GENERATION_FAILED) + std::string(MODE_UNAVAILABLE) + generation_mode);
    if (is_rift) session->rift_cards().setup(*catalog, seed_text);
    if (!random_map->setup(*this, map_id, seed_text)) {
        return _fail_setup(std::string(GENERATION_FAILED) + random_map->last_error);
    }
    return true;
}

bool RaidWorld::_setup_static(const MapDef& map) {
    const auto asset = catalog->get<AssetDef>(map.scene_asset_id());
    engine::SceneDocument scene;
    if (!asset || !resources_.scene(asset->path(), scene)) return _fail_setup(std::string(SCENE_FAILED));
    if (!static_map.load(std::move(scene))) return _fail_setup(std::string(SCENE_FAILED));
    for (const StaticMapScene::Solid& solid : static_map.solids()) {
        const engine::Rect2 rect = solid.rect;
        if (space.add_static_body({&rect, 1}, SOLID_LAYER) == engine::INVALID_BODY) {
            return _fail_setup(std::string(SCENE_FAILED));
        }
    }
    player_position = static_map.marker(PLAYER_START);
    exit_position = static_map.marker(_exit_def->marker_key());
    return true;
}

void RaidWorld::_setup_player() {
    const double radius = static_cast<double>(_runtime->actor_radius());
    player_weapon = weapon_factory && _player_def ? weapon_factory(_player_def->id()) : nullptr;
    if (player_weapon) {
        player_weapon->setup(*this, player_body);
    } else {
        auto look = std::make_shared<ActorLook>();
        look->texture = std::string(SLIME_TEXTURE);
        look->walk[Facing::left] = std::string(SLIME_LEFT_TEXTURE);
        look->walk[Facing::right] = std::string(SLIME_RIGHT_TEXTURE);
        look->walk[Facing::up] = std::string(SLIME_BACK_TEXTURE);
        look->display_height = SLIME_DISPLAY_HEIGHT;
        player_body.setup(std::move(look), radius);
    }
    player_body.position = player_position;
}

void RaidWorld::_spawn_static_contents() {
    for (const auto& point : catalog->spawns_for_map(map_id)) {
        const engine::Vector2 at = static_map.marker(point->marker_key());
        if (point->spawn_kind() == "monster") {
            _spawn_enemy(json_text(point->monster_id()), at);
        } else {
            _spawn_container(json_text(point->loot_container_id()), at);
        }
    }
}

// ---------------------------------------------------------------- the step

bool RaidWorld::can_step() const {
    return is_ready && !paused && session && session->raid.active && !session->raid.settling &&
           !_pending_settlement;
}

bool RaidWorld::_rift_choosing() const { return is_rift && random_map && random_map->state() == FloorState::choosing; }

bool RaidWorld::_step_interrupted() const { return !can_step() || _rift_choosing(); }

void RaidWorld::step(double delta) {
    if (!std::isfinite(delta) || delta < 0.0) return;
    if (!can_step()) return;
    StepScope scope(stepping_, [this] { _sweep_removed(); });
    _step_start = _time;

    // The rift's card choice stops time.
    if (_rift_choosing()) return;
    // Potions and statuses, then the raid clock; the raid may end on either.
    session->tick(delta);
    _advance_clock(delta);
    if (_out_of_health()) return _finish(false, OUT_OF_HEALTH);
    if (!is_tower && remaining_seconds <= 0.0) return _finish(false, OUT_OF_TIME);
    // The player's body, weapon and the camera following it.
    _count_down_timers(delta);
    const engine::Vector2 displacement = _move_player(delta);
    _drive_weapon(displacement, delta);
    _follow_camera();
    // Dying enemies, drops and containers age before the attacks.
    _update_feedback(delta);
    // The player's attacks: a windup released, a queued active skill, the basic attack, the pose.
    _advance_windup(delta);
    _try_active_request();
    _serve_basic_attack(delta);
    _pose_player();
    enemy_combat.update_projectiles(*this, delta);
    _advance_rift_skills(delta);
    if (_close_rift_battle()) return;
    _update_enemy_phase(delta);
    if (_out_of_health()) return _finish(false, OUT_OF_HEALTH);
    // What the player's hurt cancels or resets: the search and the extraction channel.
    const bool took_damage = _take_damage_events();
    _update_search(delta);
    _update_extraction(delta, took_damage);
    // A settlement started in this step (an exit, a portal), a pause or a card choice ends the
    // step here.
    if (_step_interrupted()) return;
    if (!is_tower) spawn_director.update(*this, delta);
    _sweep_removed();
    _update_hint();
    changed.emit();
}

void RaidWorld::_advance_clock(double delta) {
    RaidRecord& raid = session->raid;
    raid.elapsed += delta;
    _time += delta;
    remaining_seconds = std::max(0.0, time_limit_seconds() - raid.elapsed);
    if (remaining_seconds <= engine::Numbers::TIME_EPSILON) remaining_seconds = 0.0;
}

bool RaidWorld::_out_of_health() const { return session->raid.hp <= 0; }

void RaidWorld::_count_down_timers(double delta) {
    count_down(_attack_remaining, delta);
    count_down(skill_remaining, delta);
    count_down(_recovery_remaining, delta);
    count_down(_notice_cooldown, delta);
}

engine::Vector2 RaidWorld::_move_player(double delta) {
    const engine::Vector2 before = player_body.position;
    engine::Vector2 velocity;
    if (!input_blocked && move_input.is_finite()) {
        const double speed = _stats().move_speed;
        velocity = move_input.limit_length(1.0) * (std::isfinite(speed) ? speed : 0.0);
    }
    player_body.velocity = velocity;
    player_body.move_and_slide(space, velocity * delta);
    const double r = static_cast<double>(_runtime->actor_radius());
    player_body.position = {clamp_into(player_body.position.x, r, world_size.x - r),
                            clamp_into(player_body.position.y, r, world_size.y - r)};
    player_position = player_body.position;
    return player_position - before;
}

void RaidWorld::_drive_weapon(engine::Vector2 displacement, double delta) {
    if (!player_weapon) return;
    player_weapon->track_movement(displacement);
    if (player_weapon->kind() != PlayerWeapon::Kind::fire_magic) player_weapon->advance(*this, delta);
}

void RaidWorld::_follow_camera() { _camera.set_center(player_position); }

void RaidWorld::_advance_windup(double delta) {
    const bool fire = player_weapon && player_weapon->kind() == PlayerWeapon::Kind::fire_magic;
    if (!_pending_skill) {
        if (fire) player_weapon->advance(*this, delta);
        return;
    }
    // Fire magic keeps its own clock: it is brought to the release instant, then carried on.
    const double before_release = std::clamp(_windup, 0.0, delta);
    if (fire) player_weapon->advance(*this, before_release);
    _windup -= delta;
    const bool released = fire ? _windup <= engine::Numbers::TIME_EPSILON : _windup <= 0.0;
    if (!released) return;
    const std::shared_ptr<const SkillDef> skill = _pending_skill;
    _resolve_player_attack(*skill, std::max(0.0, -_windup));
    if (_pending_skill == skill) _pending_skill.reset();
    if (fire && player_weapon) {
        player_weapon->advance(*this, delta - before_release);
        player_weapon->show_aim(*this);
    }
}

void RaidWorld::_serve_basic_attack(double delta) {
    count_down(_basic_buffer, delta);
    const bool wants = attack_held || _attack_requested || _basic_buffer > 0.0;
    _attack_requested = false;
    if (wants && !input_blocked && !ground_aiming && _attack_remaining <= 0.0 && _basic_skill) {
        _start_attack(*_basic_skill);
    }
}

void RaidWorld::_pose_player() {
    BodyPose pose;
    if (player_weapon) {
        player_weapon->pose(_pending_skill.get(), _windup, _reduced_motion());
        pose = player_weapon->body_pose;
    }
    player_body.set_facing(pose.attacking() ? pose.direction : player_body.velocity);
}

void RaidWorld::_advance_rift_skills(double delta) {
    if (is_rift && rift_skills) rift_skills->advance(*this, delta);
}

bool RaidWorld::_close_rift_battle() {
    if (!is_rift || !random_map) return false;
    if (random_map->state() != FloorState::battle || random_map->pending_count() != 0 || random_map->alive_count(*this) != 0) {
        return false;
    }
    random_map->update(*this, 0.0, false);
    return _step_interrupted();
}

void RaidWorld::_update_enemy_phase(double delta) {
    enemy_combat.update_effects(*this, delta);
    if (random_map) random_map->begin_frame();
    _update_enemies(delta);
}

bool RaidWorld::_take_damage_events() {
    const std::int64_t events = session->raid.damage_events;
    const bool took_damage = events != _last_damage_event;
    _last_damage_event = events;
    if (took_damage) {
        player_body.hurt(_time);
        if (is_searching()) _cancel_search();
    }
    return took_damage;
}

void RaidWorld::_update_extraction(double delta, bool took_damage) {
    if (random_map) {
        random_map->update(*this, delta, took_damage);
    } else {
        _update_static_extraction(delta, took_damage);
    }
}

// ---------------------------------------------------------------- the end of a raid and notices

void RaidWorld::_finish(bool success, std::string_view reason) {
    if (!session) return;
    const std::string why(reason);
    release_inputs();
    _pending_skill.reset();
    _windup = 0.0;
    if (rift_skills) rift_skills->clear(*this);
    if (player_weapon) player_weapon->clear();
    enemy_combat.clear(*this);
    // On success the session has saved, announced the result and closed the raid record, so no
    // step runs again; the shell frees the world.
    if (session->settle(success, why)) return;
    _pending_settlement = PendingSettlement{success, why};
    interact_hint = std::string(RETRY_HINT);
    // Outside the spacing of `_say`: this message must not be lost.
    notice.emit(std::string(SETTLEMENT_NOT_SAVED) + session->last_error());
}

void RaidWorld::_say(std::string_view message) {
    if (_notice_cooldown > 0.0) return;
    // Set before the emission, so that a notice sent from a listener is spaced too.
    _notice_cooldown = NOTICE_SPACING_SECONDS;
    notice.emit(std::string(message));
}

// ---------------------------------------------------------------- records and reads

std::string RaidWorld::_claim_uid(std::string_view wanted, std::string_view prefix, std::int64_t serial) {
    std::string base(wanted);
    if (base.empty()) {
        char digits[24];
        std::snprintf(digits, sizeof digits, "_%08lld", static_cast<long long>(serial));
        base = std::string(prefix) + digits;
    }
    // A spawner that repeats an instance id still gets a record of its own.
    std::string uid = base;
    for (int copy = 2; used_uids_.count(uid) != 0; ++copy) uid = base + "#" + std::to_string(copy);
    used_uids_.insert(uid);
    return uid;
}

EnemyRecord* RaidWorld::find_enemy(std::string_view uid) {
    for (EnemyRecord& enemy : enemies) {
        if (!enemy.removed && enemy.uid == uid) return &enemy;
    }
    return nullptr;
}

DropRecord* RaidWorld::find_drop(std::string_view uid) {
    for (DropRecord& drop : drops) {
        if (!drop.removed && drop.uid == uid) return &drop;
    }
    return nullptr;
}

ContainerRecord* RaidWorld::find_container(std::string_view uid) {
    for (ContainerRecord& container : containers) {
        if (!container.removed && container.uid == uid) return &container;
    }
    return nullptr;
}

void RaidWorld::_sweep_removed() {
    const auto gone = [](const auto& record) { return record.removed; };
    std::erase_if(enemies, gone);
    std::erase_if(projectiles, gone);
    std::erase_if(drops, gone);
    std::erase_if(containers, gone);
}

void RaidWorld::_sweep_between_steps() {
    if (!stepping_) _sweep_removed();
}

const PlayerStats& RaidWorld::_stats() const {
    static const PlayerStats none;
    return session ? session->raid.stats : none;
}

bool RaidWorld::_reduced_motion() const {
    if (!session) return false;
    const engine::Json& profile = session->profile();
    const auto settings = profile.find("settings");
    if (settings == profile.end() || !settings->is_object()) return false;
    const auto flag = settings->find("reduced_motion");
    return flag != settings->end() && flag->is_boolean() && flag->get<bool>();
}

double RaidWorld::time_limit_seconds() const {
    return _rule ? engine::Numbers::seconds(_rule->time_limit_ms()) : 0.0;
}

engine::Vector2 RaidWorld::straight_direction(engine::Vector2 from, engine::Vector2 to) {
    const engine::Vector2 difference = to - from;
    if (!difference.is_finite() || difference.length_squared() <= 1e-12) return {};
    return difference.normalized();
}

}  // namespace game
