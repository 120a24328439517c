/*
 * Builds one raid from a session and a map, runs it in fixed steps and closes it through the
 * session's settlement. `setup` fills the shared members in dependency order and raises `ready_`
 * near its end, which is what lets `step` run. The stages of `step` pass data through those
 * members, the player's position, the raid record and the record lists above all, so their order
 * is part of the rules. Records that go during a step are marked and swept when it ends. `finish`
 * hands the outcome to the session; if saving fails, the stored outcome closes the run guard until
 * it is settled.
 */
#include "features/raid/world/raid_world.h"

#include <algorithm>
#include <charconv>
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
    // Holds a reference to the flag, which must outlive the scope. The destructor lowers the flag
    // and then sweeps, so the sweep must not throw.
    StepScope(bool& stepping, std::function<void()> sweep) : stepping_(stepping), sweep_(std::move(sweep)) {
        stepping_ = true;
    }
    ~StepScope() {
        stepping_ = false;
        sweep_();
    }
    // A copy would lower the flag and sweep a second time.
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

private:
    bool& stepping_;
    std::function<void()> sweep_;
};

// A timer counted down by one step; within the time tolerance of 0 it is 0.
void count_down(double& timer, double delta) {
    timer -= delta;
    // The negated comparison also turns NaN and values below 0 into 0, so the tests against 0 in
    // the stages can rely on a clean end.
    if (!(timer > engine::Numbers::TIME_EPSILON)) timer = 0.0;
}

// `value` limited to [lo, hi]; the middle of the range when it is empty (a map smaller than a
// body).
double clamp_into(double value, double lo, double hi) {
    // `std::clamp` is undefined when the bounds are reversed. With a map 20 wide and a radius of
    // 16 the range is [16, 4], and the body is put at 10.
    if (hi < lo) return (lo + hi) * 0.5;
    return std::clamp(value, lo, hi);
}

// prefix + "_%08d" of the serial.
std::string serial_uid(std::string_view prefix, std::int64_t serial) {
    // Room for the underscore, the 20 characters of the longest 64-bit number and the terminator.
    // Serial 42 gives "_00000042"; a serial above 99999999 just gets longer.
    char digits[24];
    std::snprintf(digits, sizeof digits, "_%08lld", static_cast<long long>(serial));
    return std::string(prefix) + digits;
}

// A null or otherwise non-text field reads as empty text, where a plain `get` would throw a type
// error.
std::string json_text(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

}  // namespace

RaidWorld::RaidWorld(ResourceInspector& resources)
    : resources_(resources), random_hex_(&engine::RandomBytes::hex) {}

RaidWorld::~RaidWorld() = default;

void RaidWorld::set_presentation(RaidPresentation* presentation) {
    // Falling back to the member that shows nothing keeps the pointer valid to dereference. The
    // world does not own a sink given here, so the caller keeps it alive while it is in use.
    presentation_ = presentation ? presentation : &no_presentation_;
}

// ---------------------------------------------------------------- set-up

bool RaidWorld::_fail_setup(std::string message) {
    // Clears `ready_` too, so that `step` refuses to run; returning false lets callers fail in one
    // statement.
    ready_ = false;
    last_error_ = std::move(message);
    return false;
}

bool RaidWorld::setup(GameSession& owner, std::string_view map, std::string_view requested_seed) {
    ready_ = false;
    last_error_.clear();
    session_ = &owner;
    catalog_ = owner.catalog();
    map_id_ = std::string(map);
    if (!catalog_) return _fail_setup(std::string(MISSING_MAP));
    // Seeded before the map is even looked up, so a raid on a generated map also fails when no
    // random bytes are to be had.
    if (!_seed_rng()) return _fail_setup(std::string(NO_RANDOMNESS));

    const auto map_row = catalog_->get<MapDef>(map_id_);
    std::shared_ptr<const MapRuntimeDef> runtime;
    for (const auto& row : catalog_->rows<MapRuntimeDef>()) {
        if (row->map_id() == map_id_) runtime = row;  // the last one counts
    }
    if (!map_row || !runtime) return _fail_setup(std::string(MISSING_MAP));
    generation_mode_ = map_row->generation_mode();
    rift_ = generation_mode_ == "rift_v1";
    // A rift counts as a tower as well. Code that tests `tower_` (the time limit, the continuous
    // spawner) therefore covers both, while `rift_` marks what rifts alone have.
    tower_ = generation_mode_ == "tower_v1" || rift_;
    runtime_ = runtime;

    rule_ = catalog_->get<RaidRuleDef>(map_row->raid_rule_id());
    // The time limit decides every raid's end: a map without its rule cannot run.
    if (!rule_) return _fail_setup(std::string(MISSING_MAP));
    player_def_ = owner.selected_player();
    // A missing player row is tolerated: the skills stay null, and `_serve_basic_attack` then
    // starts nothing.
    basic_skill_ = player_def_ ? catalog_->get<SkillDef>(player_def_->attack_skill_id()) : nullptr;
    active_skill_ = player_def_ ? catalog_->get<SkillDef>(player_def_->active_skill_id()) : nullptr;
    performance_rule_ = catalog_->get<EnemyPerformanceDef>("performance_default");
    enemy_scaling_.setup(owner);

    const auto exits = catalog_->extractions_for_map(map_id_);
    if (exits.empty()) return _fail_setup(std::string(MISSING_EXIT));
    // Must be set before the map is built: `_setup_static` takes the exit's marker from this row,
    // and `set_exit` keeps it when a controller passes a null row.
    exit_def_ = exits.front();
    world_size_ = {static_cast<double>(runtime->width()), static_cast<double>(runtime->height())};

    if (generation_mode_ != "static") {
        if (!_setup_generated(requested_seed)) return false;
    } else if (!_setup_static(*map_row)) {
        return false;
    }

    _prepare_drops();
    // Follows the building of the map, which settles `player_position_`; the body is placed from
    // that.
    _setup_player();
    camera_.set_limits(engine::Rect2({}, world_size_));
    camera_.set_center(player_position_);
    if (!tower_) spawn_director_.setup(*this, map_id_, seed_text_);

    if (random_map_) {
        random_map_->spawn_contents(*this);
    } else {
        _spawn_static_contents();
    }
    // Takes the count so far as the baseline, so that damage events already in the raid record are
    // not read as a hurt in the first step.
    last_damage_event_ = owner.raid.damage_events;

    if (rift_) {
        // The skill runner is made before `prepare_entry`, which may open a card choice, so it
        // already exists when the first card is picked.
        rift_skills_ = rift_skills_factory_ ? rift_skills_factory_() : nullptr;
        if (rift_skills_) rift_skills_->setup(*this);
        if (random_map_) random_map_->prepare_entry(*this);
    }

    remaining_seconds_ = time_limit_seconds();
    // While this is false, `place_player` stores just the position, as the body and camera may not
    // be set up yet. The sweep and the hint come before the signal so that listeners read the
    // finished state.
    ready_ = true;
    _sweep_removed();
    update_hint();
    changed.emit();
    return true;
}

// Turns four random bytes, written as eight hexadecimal digits, into the 32-bit seed of the loot
// stream. "000000ff" gives 255. A wrong length or a character outside 0-9 and a-f, capitals
// included, fails the set-up instead of giving a poor seed.
bool RaidWorld::_seed_rng() {
    const std::string hex = random_hex_ ? random_hex_(4) : std::string();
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
    rng_ = engine::SeededStream(seed);
    return true;
}

// A requested seed is used as it stands, which lets a map be asked for again; an empty one is
// replaced by eight random bytes as 16 digits. The controller reports the player's place and the
// exit back through `place_player` and `set_exit`.
bool RaidWorld::_setup_generated(std::string_view requested_seed) {
    seed_text_ = std::string(requested_seed);
    if (seed_text_.empty()) {
        // A fresh seed for every raid: never a fixed text and never the time.
        seed_text_ = random_hex_ ? random_hex_(8) : std::string();
        if (seed_text_.size() != 16) return _fail_setup(std::string(NO_RANDOMNESS));
    }
    random_map_ = controller_factory_ ? controller_factory_(generation_mode_) : nullptr;
    if (!random_map_) {
        return _fail_setup(std::string(GENERATION_FAILED) + std::string(MODE_UNAVAILABLE) + generation_mode_);
    }
    // The cards get the same seed text as the map, and are set up before the controller so that it
    // finds them ready.
    if (rift_) session_->rift_cards().setup(*catalog_, seed_text_);
    if (!random_map_->setup(*this, map_id_, seed_text_)) {
        return _fail_setup(std::string(GENERATION_FAILED) + random_map_->last_error);
    }
    return true;
}

bool RaidWorld::_setup_static(const MapDef& map) {
    const auto asset = catalog_->get<AssetDef>(map.scene_asset_id());
    engine::SceneDocument scene;
    if (!asset || !resources_.scene(asset->path(), scene)) return _fail_setup(std::string(SCENE_FAILED));
    if (!static_map_.load(std::move(scene))) return _fail_setup(std::string(SCENE_FAILED));
    for (const StaticMapScene::Solid& solid : static_map_.solids()) {
        const engine::Rect2 rect = solid.rect;
        // Each solid becomes a body of its own, passed as a run of one rectangle. One refused body
        // fails the whole set-up, since the map would otherwise have a hole in its walls.
        if (space_.add_static_body({&rect, 1}, SOLID_LAYER) == engine::INVALID_BODY) {
            return _fail_setup(std::string(SCENE_FAILED));
        }
    }
    player_position_ = static_map_.marker(PLAYER_START);
    exit_position_ = static_map_.marker(exit_def_->marker_key());
    return true;
}

void RaidWorld::_setup_player() {
    const double radius = static_cast<double>(runtime_->actor_radius());
    // Without a weapon for this player, the body gets the plain slime's look here; with one, the
    // weapon dresses the body itself.
    player_weapon_ = weapon_factory_ && player_def_ ? weapon_factory_(player_def_->id()) : nullptr;
    if (player_weapon_) {
        player_weapon_->setup(*this, player_body_);
    } else {
        auto look = std::make_shared<ActorLook>();
        look->texture = std::string(SLIME_TEXTURE);
        look->walk[Facing::left] = std::string(SLIME_LEFT_TEXTURE);
        look->walk[Facing::right] = std::string(SLIME_RIGHT_TEXTURE);
        look->walk[Facing::up] = std::string(SLIME_BACK_TEXTURE);
        look->display_height = SLIME_DISPLAY_HEIGHT;
        player_body_.setup(std::move(look), radius);
    }
    // Done after both branches, because the map stored the position before the body was set up.
    player_body_.position = player_position_;
}

void RaidWorld::_spawn_static_contents() {
    for (const auto& point : catalog_->spawns_for_map(map_id_)) {
        const engine::Vector2 at = static_map_.marker(point->marker_key());
        // Any kind other than "monster" is placed as a container.
        if (point->spawn_kind() == "monster") {
            spawn_enemy(json_text(point->monster_id()), at);
        } else {
            spawn_container(json_text(point->loot_container_id()), at);
        }
    }
}

// ---------------------------------------------------------------- the step

bool RaidWorld::can_step() const {
    return ready_ && !paused_ && session_ && session_->raid.active && !session_->raid.settling &&
           !pending_settlement_;
}

bool RaidWorld::_rift_choosing() const {
    return rift_ && random_map_ && random_map_->state() == FloorState::choosing;
}

// Asked again inside a step because the stages can end the raid, pause it or open a card choice
// after the guard at the top has passed.
bool RaidWorld::_step_interrupted() const { return !can_step() || _rift_choosing(); }

void RaidWorld::step(double delta) {
    if (!std::isfinite(delta) || delta < 0.0) return;
    if (!can_step()) return;
    // Made after the guards, so a refused call touches nothing. From here on, each return, early
    // ones included, ends in a sweep.
    StepScope scope(stepping_, [this] { _sweep_removed(); });
    // Taken before `_advance_clock` moves `time_` on.
    step_start_ = time_;

    // The rift's card choice stops time.
    if (_rift_choosing()) return;
    // Potions and statuses, then the raid clock; the raid may end on either.
    session_->tick(delta);
    _advance_clock(delta);
    if (_out_of_health()) return finish(false, OUT_OF_HEALTH);
    if (!tower_ && remaining_seconds_ <= 0.0) return finish(false, OUT_OF_TIME);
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
    enemy_combat_.update_projectiles(*this, delta);
    _advance_rift_skills(delta);
    if (_close_rift_battle()) return;
    _update_enemy_phase(delta);
    if (_out_of_health()) return finish(false, OUT_OF_HEALTH);
    // What the player's hurt cancels or resets: the search and the extraction channel.
    const bool took_damage = _take_damage_events();
    _update_search(delta);
    _update_extraction(delta, took_damage);
    // A settlement started in this step (an exit, a portal), a pause or a card choice ends the
    // step here.
    if (_step_interrupted()) return;
    if (!tower_) spawn_director_.update(*this, delta);
    // Swept here as well as by the scope, so that the hint and the listeners of `changed` do not
    // meet records already marked removed.
    _sweep_removed();
    update_hint();
    changed.emit();
}

void RaidWorld::_advance_clock(double delta) {
    RaidRecord& raid = session_->raid;
    raid.elapsed += delta;
    time_ += delta;
    // Derived from the raid record's elapsed time instead of being counted down, so the two cannot
    // drift apart. A remainder within the tolerance becomes 0, and a sum of deltas that falls a
    // hair short of the limit still ends the raid in that step.
    remaining_seconds_ = std::max(0.0, time_limit_seconds() - raid.elapsed);
    if (remaining_seconds_ <= engine::Numbers::TIME_EPSILON) remaining_seconds_ = 0.0;
}

bool RaidWorld::_out_of_health() const { return session_->raid.hp <= 0; }

void RaidWorld::_count_down_timers(double delta) {
    count_down(attack_.attack_remaining, delta);
    count_down(skill_remaining_, delta);
    count_down(attack_.recovery_remaining, delta);
    count_down(notice_cooldown_, delta);
}

// Slides the body along the solids, then keeps it a radius inside the map's edges: on a map 1000
// wide with a radius of 16, x stays in 16 to 984. Returns the distance really covered, so the
// weapon follows a blocked walk correctly. Blocked or non-finite input means standing still.
engine::Vector2 RaidWorld::_move_player(double delta) {
    const engine::Vector2 before = player_body_.position;
    engine::Vector2 velocity;
    if (!input_blocked_ && move_input_.is_finite()) {
        const double speed = stats().move_speed;
        // Limits the input's length, not its parts: (1, 1) becomes about (0.71, 0.71), so a
        // diagonal walk is no faster, while a half-tilted stick still walks at half speed.
        velocity = move_input_.limit_length(1.0) * (std::isfinite(speed) ? speed : 0.0);
    }
    player_body_.velocity = velocity;
    player_body_.move_and_slide(space_, velocity * delta);
    const double r = static_cast<double>(runtime_->actor_radius());
    player_body_.position = {clamp_into(player_body_.position.x, r, world_size_.x - r),
                            clamp_into(player_body_.position.y, r, world_size_.y - r)};
    player_position_ = player_body_.position;
    return player_position_ - before;
}

void RaidWorld::_drive_weapon(engine::Vector2 displacement, double delta) {
    if (!player_weapon_) return;
    player_weapon_->track_movement(displacement);
    // Fire magic is left out because `_advance_windup` advances it; doing so here too would run
    // its clock twice in a step.
    if (player_weapon_->kind() != PlayerWeapon::Kind::fire_magic) player_weapon_->advance(*this, delta);
}

void RaidWorld::_follow_camera() { camera_.set_center(player_position_); }

void RaidWorld::_advance_windup(double delta) {
    const bool fire = player_weapon_ && player_weapon_->kind() == PlayerWeapon::Kind::fire_magic;
    if (!attack_.pending_skill) {
        if (fire) player_weapon_->advance(*this, delta);
        return;
    }
    // Fire magic keeps its own clock: it is brought to the release instant, then carried on.
    const double before_release = std::clamp(attack_.windup, 0.0, delta);
    if (fire) player_weapon_->advance(*this, before_release);
    attack_.windup -= delta;
    const bool released = fire ? attack_.windup <= engine::Numbers::TIME_EPSILON : attack_.windup <= 0.0;
    if (!released) return;
    // This copy keeps the skill row alive while the attack is resolved, even if the resolution
    // clears `pending_skill`.
    const std::shared_ptr<const SkillDef> skill = attack_.pending_skill;
    _resolve_player_attack(*skill, std::max(0.0, -attack_.windup));
    // Resolving may already have put another skill in windup; that one must stay.
    if (attack_.pending_skill == skill) attack_.pending_skill.reset();
    if (fire && player_weapon_) {
        player_weapon_->advance(*this, delta - before_release);
        player_weapon_->show_aim(*this);
    }
}

void RaidWorld::_serve_basic_attack(double delta) {
    count_down(attack_.basic_buffer, delta);
    const bool wants = attack_held_ || attack_.requested || attack_.basic_buffer > 0.0;
    // A press lives for one step. If the attack cannot start now, a later start depends on the
    // button being held or on time left in the buffer.
    attack_.requested = false;
    if (wants && !input_blocked_ && !ground_.aiming && attack_.attack_remaining <= 0.0 && basic_skill_) {
        _start_attack(*basic_skill_);
    }
}

void RaidWorld::_pose_player() {
    BodyPose pose;
    if (player_weapon_) {
        player_weapon_->pose(attack_.pending_skill.get(), attack_.windup, reduced_motion());
        pose = player_weapon_->body_pose;
    }
    // During a strike the body faces the strike, even while walking another way; otherwise it
    // faces its walk.
    player_body_.set_facing(pose.attacking() ? pose.direction : player_body_.velocity);
}

void RaidWorld::_advance_rift_skills(double delta) {
    if (rift_ && rift_skills_) rift_skills_->advance(*this, delta);
}

// Lets the controller close a floor whose enemies are all spawned and dead before the enemy phase
// runs. True when that ended the raid's step, for example by opening a card choice.
bool RaidWorld::_close_rift_battle() {
    if (!rift_ || !random_map_) return false;
    if (random_map_->state() != FloorState::battle || random_map_->pending_count() != 0 ||
        random_map_->alive_count(*this) != 0) {
        return false;
    }
    // A delta of 0 lets the state change without passing time, which the regular extraction stage
    // adds later in the same step.
    random_map_->update(*this, 0.0, false);
    return _step_interrupted();
}

void RaidWorld::_update_enemy_phase(double delta) {
    enemy_combat_.update_effects(*this, delta);
    // Must come before `_update_enemies`, whose steering draws on the budget of path searches.
    if (random_map_) random_map_->begin_frame();
    _update_enemies(delta);
}

bool RaidWorld::_take_damage_events() {
    const std::int64_t events = session_->raid.damage_events;
    // Compares counts, so several hits in one step make one hurt: going from 3 to 5 returns true
    // once, and the next step starts from 5. Call it once per step, as a second call would find
    // nothing new.
    const bool took_damage = events != last_damage_event_;
    last_damage_event_ = events;
    if (took_damage) {
        player_body_.hurt(time_);
        if (is_searching()) cancel_search();
    }
    return took_damage;
}

void RaidWorld::_update_extraction(double delta, bool took_damage) {
    if (random_map_) {
        random_map_->update(*this, delta, took_damage);
    } else {
        _update_static_extraction(delta, took_damage);
    }
}

// ---------------------------------------------------------------- the end of a raid and notices

void RaidWorld::finish(bool success, std::string_view reason) {
    if (!session_) return;
    // Copied first, since the view could point into text that the clean-up or the settlement below
    // replaces, such as the reason kept for a retry.
    const std::string why(reason);
    release_inputs();
    attack_.pending_skill.reset();
    attack_.windup = 0.0;
    if (rift_skills_) rift_skills_->clear(*this);
    if (player_weapon_) player_weapon_->clear();
    enemy_combat_.clear(*this);
    // On success the session has saved, announced the result and closed the raid record, so no
    // step runs again; the shell frees the world.
    if (session_->settle(success, why)) return;
    // A stored outcome makes `can_step` false, so the raid stands still with its result until the
    // retry.
    pending_settlement_ = PendingSettlement{success, why};
    interact_hint_ = std::string(RETRY_HINT);
    // Outside the spacing of `say`: this message must not be lost.
    notice.emit(std::string(SETTLEMENT_NOT_SAVED) + session_->last_error());
}

void RaidWorld::say(std::string_view message) {
    // The spacing shrinks in `_count_down_timers`, hence in simulated time: a pause or an open
    // card choice holds it where it is.
    if (notice_cooldown_ > 0.0) return;
    // Set before the emission, so that a notice sent from a listener is spaced too.
    notice_cooldown_ = NOTICE_SPACING_SECONDS;
    notice.emit(std::string(message));
}

// ---------------------------------------------------------------- records and reads

std::string RaidWorld::claim_uid(std::string_view wanted, std::string_view prefix, std::int64_t serial) {
    std::string base(wanted);
    if (base.empty()) {
        auto [range, fresh] = serial_ranges_.try_emplace(std::string(prefix), serial, serial);
        // Moves a stale serial past the last one given. If "enemy" has given 1 to 5 and 3 is asked
        // for, the serial becomes 6 and the range 1 to 6. A higher serial, say 9, is taken as it
        // is and stretches the range to 9.
        if (!fresh) range->second.second = serial = std::max(serial, range->second.second + 1);
        base = serial_uid(prefix, serial);
        // A spawner may have named a record with this very text earlier; then the suffix below
        // tells them apart.
        if (!named_uids_.contains(base)) return base;
    } else if (!_uid_taken(base)) {
        named_uids_.insert(base);
        return base;
    }
    // A spawner that repeats an instance id still gets a record of its own.
    std::string uid;
    // Tries "#2", "#3" and so on until one is free, so a third request for "boss" gives "boss#3".
    for (int copy = 2; uid.empty() || _uid_taken(uid); ++copy) uid = base + "#" + std::to_string(copy);
    named_uids_.insert(uid);
    return uid;
}

bool RaidWorld::_uid_taken(std::string_view uid) const {
    if (named_uids_.contains(uid)) return true;
    // Splits at the last underscore, so a prefix may hold underscores itself: "a_b_00000003" is
    // serial 3 of "a_b".
    const std::size_t cut = uid.rfind('_');
    if (cut == std::string_view::npos) return false;
    const auto range = serial_ranges_.find(uid.substr(0, cut));
    if (range == serial_ranges_.end()) return false;
    const std::string_view digits = uid.substr(cut + 1);
    std::int64_t serial = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), serial);
    if (error != std::errc() || end != digits.data() + digits.size()) return false;
    // Serials between the first and the last may have gone to another prefix of the same
    // counter; counting them as taken costs a "#2" at worst, never a reused uid.
    return serial >= range->second.first && serial <= range->second.second &&
           serial_uid(range->first, serial) == uid;
}

void RaidWorld::place_player(engine::Vector2 point) {
    player_position_ = point;
    // At set-up the body is made afterwards, from the player's position.
    if (!ready_) return;
    player_body_.position = point;
    player_body_.velocity = {};
    camera_.set_center(point);
}

void RaidWorld::set_exit(engine::Vector2 position, std::shared_ptr<const ExtractionPointDef> definition) {
    exit_position_ = position;
    if (definition) exit_def_ = std::move(definition);
}

// Erases the records outright instead of marking them, so pointers and references to enemies,
// containers and drops are dead after this call, even in the middle of a step.
void RaidWorld::clear_floor() {
    cancel_search();
    clear_ground_drops();
    // Synchronously, so nothing of this floor acts on the next one; the views let go of what is
    // gone by uid.
    enemies_.clear();
    containers_.clear();
    drops_.clear();
    // Goes with the drops, whose landing points it holds.
    drop_index_.clear();
}

// Scans the list and skips records marked removed but not yet swept. Do not keep the pointer past
// a sweep or `clear_floor`; keep the uid and look it up again.
EnemyRecord* RaidWorld::find_enemy(std::string_view uid) {
    for (EnemyRecord& enemy : enemies_) {
        if (!enemy.removed && enemy.uid == uid) return &enemy;
    }
    return nullptr;
}

DropRecord* RaidWorld::find_drop(std::string_view uid) {
    for (DropRecord& drop : drops_) {
        if (!drop.removed && drop.uid == uid) return &drop;
    }
    return nullptr;
}

ContainerRecord* RaidWorld::find_container(std::string_view uid) {
    for (ContainerRecord& container : containers_) {
        if (!container.removed && container.uid == uid) return &container;
    }
    return nullptr;
}

void RaidWorld::_sweep_removed() {
    // Erasing shifts the records that stay, so indices and pointers into the four lists do not
    // survive a sweep.
    const auto gone = [](const auto& record) { return record.removed; };
    std::erase_if(enemies_, gone);
    std::erase_if(projectiles_, gone);
    std::erase_if(drops_, gone);
    std::erase_if(containers_, gone);
}

void RaidWorld::_sweep_between_steps() {
    // During a step, the end of the step does the sweep, so that no loop loses the record it
    // stands on.
    if (!stepping_) _sweep_removed();
}

const PlayerStats& RaidWorld::stats() const {
    // Static, so the reference returned without a session stays valid after the call.
    static const PlayerStats none;
    return session_ ? session_->raid.stats : none;
}

bool RaidWorld::reduced_motion() const {
    if (!session_) return false;
    const engine::Json& profile = session_->profile();
    const auto settings = profile.find("settings");
    // A missing key or a value of the wrong type counts as false, so an incomplete profile gives
    // full motion.
    if (settings == profile.end() || !settings->is_object()) return false;
    const auto flag = settings->find("reduced_motion");
    return flag != settings->end() && flag->is_boolean() && flag->get<bool>();
}

double RaidWorld::actor_radius() const {
    return runtime_ ? static_cast<double>(runtime_->actor_radius()) : 0.0;
}

double RaidWorld::time_limit_seconds() const {
    return rule_ ? engine::Numbers::seconds(rule_->time_limit_ms()) : 0.0;
}

engine::Vector2 RaidWorld::straight_direction(engine::Vector2 from, engine::Vector2 to) {
    const engine::Vector2 difference = to - from;
    // The limit is on the squared length, so points closer than about 0.000001 give zero instead
    // of a division by almost nothing. From (0, 0) to (3, 4) the result is (0.6, 0.8).
    if (!difference.is_finite() || difference.length_squared() <= 1e-12) return {};
    return difference.normalized();
}

}  // namespace game
