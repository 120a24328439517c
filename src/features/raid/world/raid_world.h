#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sigc++/sigc++.h>

#include "core/config/config_catalog.h"
#include "core/config/generated/config_types.h"
#include "core/config/resource_inspector.h"
#include "engine/core/collision_world.h"
#include "engine/core/seeded_stream.h"
#include "engine/core/vector2.h"
#include "engine/core/viewport.h"
#include "features/raid/enemies/enemy_combat.h"
#include "features/raid/enemies/enemy_spawn_director.h"
#include "features/raid/records/actor_look.h"
#include "features/raid/records/attack_pictures.h"
#include "features/raid/records/container_record.h"
#include "features/raid/records/drop_record.h"
#include "features/raid/records/enemy_record.h"
#include "features/raid/records/enemy_shot.h"
#include "features/raid/records/loot_row.h"
#include "features/raid/records/pending_settlement.h"
#include "features/raid/records/raid_actor.h"
#include "features/raid/rules/drop_spatial_index.h"
#include "features/raid/rules/enemy_scaling.h"
#include "features/raid/world/player_weapon.h"
#include "features/raid/world/raid_map_controller.h"
#include "features/raid/world/raid_presentation.h"
#include "features/raid/world/rift_auto_skill_runner.h"
#include "features/raid/world/static_map_scene.h"
#include "features/session/game_session.h"
#include "features/session/player_stats.h"

namespace game {

// One running raid, as a simulation with no window: set-up on the session and a map, then one
// `step` per fixed simulation step in a fixed order (the raid clock, the player's body and weapon,
// enemies, enemy shots, drops, containers, search, extraction, the floor modes), and the end of
// the raid through the session's settlement, kept for a retry when saving fails.
//
// Its state is private. The public surface has four parts:
//   - reads: const accessors for everything the views, the HUD, the audio probe and the shell
//     read, and for what the modes read;
//   - the player's operations: the inputs the shell writes before each step, the attacks, the
//     skill, ground aiming, the interaction button, dropping from the bag;
//   - the component surface, for the parts of the raid that take the world and act on it (the
//     map, tower and rift controllers, the weapons, the enemy rules, the rift skills, the
//     spawner): the world's operations (spawning, damage, kills, notices, the end of the raid,
//     uids, placing the player and the exit, the cooldowns) and non-const overloads of the few
//     accessors whose state they write (the player's body, the enemy and shot records, the
//     collision space, the extraction, the ground aim, the enemy rules the world owns, the
//     controller, the weapon and the rift skills);
//   - the seams, replaceable before set-up.
// Records are kept by uid and leave their lists only at the end of a step (mark them `removed`);
// a uid is never used twice in a raid.
//
// The implementation is split by family: raid_world.cpp (set-up, step, end, notices),
// raid_world_actions.cpp (player actions), raid_world_enemies.cpp (enemies),
// raid_world_drops.cpp (drops, containers, search, static extraction, the interaction hint).
class RaidWorld : public sigc::trackable {
public:
    static constexpr double NOTICE_SPACING_SECONDS = 0.35;
    static constexpr std::uint32_t SOLID_LAYER = 1;
    static constexpr std::string_view PLAYER_START = "player_start";
    // The plain slime's pictures.
    static constexpr std::string_view SLIME_TEXTURE = "assets/art/slime.png";
    static constexpr std::string_view SLIME_LEFT_TEXTURE = "assets/art/slime_left.svg";
    static constexpr std::string_view SLIME_RIGHT_TEXTURE = "assets/art/slime_right.svg";
    static constexpr std::string_view SLIME_BACK_TEXTURE = "assets/art/slime_back.svg";
    static constexpr double SLIME_DISPLAY_HEIGHT = 75.0;
    static constexpr double ENEMY_DISPLAY_HEIGHT = 56.0;

    // Messages.
    static constexpr std::string_view MISSING_MAP = "缺少地图或地图运行配置";
    static constexpr std::string_view MISSING_EXIT = "地图未配置撤离点";
    static constexpr std::string_view GENERATION_FAILED = "地图生成失败：";
    static constexpr std::string_view SCENE_FAILED = "无法加载地图场景";
    static constexpr std::string_view NO_RANDOMNESS = "无法获取随机数，请稍后重试";
    static constexpr std::string_view MODE_UNAVAILABLE = "暂不支持该地图生成方式 ";
    static constexpr std::string_view OUT_OF_HEALTH = "生命耗尽";
    static constexpr std::string_view OUT_OF_TIME = "对局超时";
    static constexpr std::string_view SETTLEMENT_RETRY = "结算重试";
    static constexpr std::string_view RETRY_HINT = "结算保存失败 · 点击重试";
    static constexpr std::string_view SETTLEMENT_NOT_SAVED = "结算未保存，保留本局结果。请点击交互重试：";
    static constexpr std::string_view SKILL_COOLING = "主动技能冷却中";
    static constexpr std::string_view BAG_FULL = "背包已满，可丢弃物品后再拾取";
    static constexpr std::string_view PICKED_UP = "拾取 ";
    static constexpr std::string_view SEARCH_STARTED = "正在搜索补给箱，移动离开或受伤将中断";
    static constexpr std::string_view SEARCH_DONE = "搜索完成，靠近战利品后点击拾取";
    static constexpr std::string_view EXIT_RESET = "受到攻击，撤离倒计时重置";
    static constexpr std::string_view EXTRACTED = "成功撤离";
    static constexpr std::string_view NO_GROUND_DROP = "该物品不能放在地上";
    // Interaction hints.
    static constexpr std::string_view PICKUP_HINT = "拾取 · ";
    static constexpr std::string_view SEARCH_HINT = "搜索补给箱";
    static constexpr std::string_view BEACON_HINT = "点亮林心撤离信标";

    // The plain slime's melee slash.
    static constexpr std::string_view SLASH_TEXTURE = "assets/art/slash.png";
    static constexpr double SLASH_SECONDS = 0.18;
    static constexpr int SLASH_Z = 5;
    // Loot bursts: the spiral of landing points, its spacing from the map's edge and the clear
    // circle a landing needs.
    static constexpr int LANDING_ATTEMPTS = 48;
    static constexpr double LANDING_EDGE = 28.0;
    static constexpr double LANDING_CLEARANCE = 18.0;
    // One burst places at most this many stacks; what is left joins its last stack, so an absurd
    // count in the pack cannot flood the ground (or the step).
    static constexpr std::int64_t BURST_STACK_LIMIT = 256;

    using ControllerFactory =
        std::function<std::unique_ptr<RaidMapController>(std::string_view generation_mode)>;
    using WeaponFactory = std::function<std::unique_ptr<PlayerWeapon>(std::string_view player_id)>;
    using RiftSkillsFactory = std::function<std::unique_ptr<RiftAutoSkillRunner>()>;
    using RandomHex = std::function<std::string(std::size_t bytes)>;

    // The channel of the exit the player is guided to (the map's controller keeps it on
    // generated maps).
    struct Extraction {
        // The player stands in an exit that can be used; the exit is open; 0..1 of its channel.
        bool inside = false;
        bool open = false;
        double progress = 0.0;
    };

    // The fire mage's ground aiming: the point being aimed while `aiming` and whether it may be
    // struck, and the point the last committed cast strikes.
    struct GroundAim {
        bool aiming = false;
        engine::Vector2 point;
        bool valid = false;
        engine::Vector2 cast_point;
    };

    // Where the player's attacks stand.
    struct PlayerAttack {
        // The skill in windup, and the seconds of windup left; none between attacks.
        std::shared_ptr<const SkillDef> pending_skill;
        double windup = 0.0;
        // Until the windup and recovery of the last attack are over.
        double recovery_remaining = 0.0;
        // The basic attack's cooldown left.
        double attack_remaining = 0.0;
        bool last_was_basic = false;
        // A press of the basic attack this step, a press kept for the next attack, an active
        // skill waiting to start.
        bool requested = false;
        double basic_buffer = 0.0;
        bool active_requested = false;
    };

    // `resources` answers whether assets exist and reads the static map scenes; it must outlive
    // the world.
    explicit RaidWorld(ResourceInspector& resources);
    ~RaidWorld();
    RaidWorld(const RaidWorld&) = delete;
    RaidWorld& operator=(const RaidWorld&) = delete;

    // ---- signals
    sigc::signal<void(const std::string&)> notice;
    // An enemy lost hit points: its monster id and position.
    sigc::signal<void(const std::string&, engine::Vector2)> enemy_hit;
    sigc::signal<void()> tower_next_requested;
    sigc::signal<void()> rift_choice_requested;
    // After set-up, every completed step, a pickup and a drop from the bag.
    sigc::signal<void()> changed;

    // ---- set-up and the step
    // Builds the raid; afterwards `is_ready`, or `last_error` says why not. Called once.
    bool setup(GameSession& session, std::string_view map_id, std::string_view seed_text = {});
    // The run guard: ready, not paused, the raid active and not settling, no settlement waiting.
    bool can_step() const;
    // One fixed step; nothing unless the run guard holds. A delta that is not finite or below 0
    // is refused.
    void step(double delta);

    // ---- seams, replaceable before set-up: the controller of a generation mode, the weapon of a
    // player, the rift's skills (none of them until installed), and fresh random bytes as
    // hexadecimal ("" on failure)
    void set_controller_factory(ControllerFactory factory) { controller_factory_ = std::move(factory); }
    void set_weapon_factory(WeaponFactory factory) { weapon_factory_ = std::move(factory); }
    void set_rift_skills_factory(RiftSkillsFactory factory) { rift_skills_factory_ = std::move(factory); }
    void set_random_hex(RandomHex random_hex) { random_hex_ = std::move(random_hex); }
    // The loot stream of static maps, drawn from the random bytes at set-up; a seeded run puts
    // its own in afterwards.
    void set_rng(engine::SeededStream rng) { rng_ = rng; }
    // Where one-shot visuals go; null for none.
    void set_presentation(RaidPresentation* presentation);

    // ---- the player's operations
    // Inputs, written by the shell before each step.
    void set_move_input(engine::Vector2 input) { move_input_ = input; }
    void set_attack_held(bool held) { attack_held_ = held; }
    void set_input_blocked(bool blocked) { input_blocked_ = blocked; }
    void set_paused(bool paused) { paused_ = paused; }
    // The page the camera shows (the window's aspect).
    void set_page_size(engine::Vector2 size) { camera_.set_page_size(size); }
    // Ready, running and not paused, with input accepted and no settlement waiting.
    bool can_act() const;
    void request_basic_attack();
    void request_skill();
    bool begin_ground_aim();
    void update_ground_aim(engine::Vector2 point);
    bool commit_ground_aim();
    void cancel_ground_aim();
    bool valid_ground_point(engine::Vector2 point) const;
    // The interaction button: the settlement retry first, then pickup, search, the map's own use.
    void request_interact();
    bool drop_item(std::string_view item_id, std::int64_t count);
    // Forgets every held and queued input.
    void release_inputs();

    // ---- reads
    GameSession* session() const { return session_; }
    const ConfigCatalog* catalog() const { return catalog_; }
    const std::string& map_id() const { return map_id_; }
    // The seed text of generated maps (given or drawn at set-up); empty on static maps.
    const std::string& seed_text() const { return seed_text_; }
    const std::string& generation_mode() const { return generation_mode_; }
    bool is_ready() const { return ready_; }
    const std::string& last_error() const { return last_error_; }
    // "tower_v1" or "rift_v1"; "rift_v1".
    bool is_tower() const { return tower_; }
    bool is_rift() const { return rift_; }

    const engine::Vector2& move_input() const { return move_input_; }
    bool attack_held() const { return attack_held_; }
    bool input_blocked() const { return input_blocked_; }
    bool paused() const { return paused_; }

    const engine::Vector2& player_position() const { return player_position_; }
    const RaidActor& player_body() const { return player_body_; }
    const std::deque<EnemyRecord>& enemies() const { return enemies_; }
    const std::deque<EnemyShot>& projectiles() const { return projectiles_; }
    const std::deque<DropRecord>& drops() const { return drops_; }
    const std::deque<ContainerRecord>& containers() const { return containers_; }

    const Extraction& extraction() const { return extraction_; }
    double search_progress() const { return search_progress_; }
    bool is_searching() const;
    double skill_remaining() const { return skill_remaining_; }
    double skill_cooldown_duration() const { return skill_cooldown_duration_; }
    const GroundAim& ground_aim() const { return ground_; }
    const PlayerAttack& attack() const { return attack_; }
    // The end of a raid whose settlement could not be saved, kept for the retry.
    const std::optional<PendingSettlement>& pending_settlement() const { return pending_settlement_; }
    double remaining_seconds() const { return remaining_seconds_; }
    const engine::Vector2& world_size() const { return world_size_; }
    // The exit the player is guided to, and its row.
    const engine::Vector2& exit_position() const { return exit_position_; }
    const ExtractionPointDef* exit_def() const { return exit_def_.get(); }
    const std::string& interact_hint() const { return interact_hint_; }
    // Seconds simulated since set-up.
    double time() const { return time_; }
    // Until the next notice may go out.
    double notice_cooldown() const { return notice_cooldown_; }
    // The uid of the container being searched; empty when none is.
    const std::string& searched_container() const { return search_uid_; }

    // The world camera over the page, limited to the map.
    const engine::Viewport& camera() const { return camera_; }
    // The solids of the map (layer 1); actor bodies are not in it.
    const engine::CollisionWorld& space() const { return space_; }
    // The static map's scene; empty on generated maps.
    const StaticMapScene& static_map() const { return static_map_; }
    // The icons of every item a loot pool can drop (package paths, in pack order), for the views
    // to load at set-up.
    const std::vector<std::string>& drop_icon_paths() const { return drop_icon_paths_; }
    // The landing points of the drops on the ground, kept in step with them lazily.
    const DropIndex& drop_index() const { return drop_index_; }
    // The loot stream of static maps.
    const engine::SeededStream& rng() const { return rng_; }

    // None on static maps; rift maps only; none for the plain slime.
    const RaidMapController* random_map() const { return random_map_.get(); }
    const RiftAutoSkillRunner* rift_skills() const { return rift_skills_.get(); }
    const PlayerWeapon* player_weapon() const { return player_weapon_.get(); }
    const EnemyCombat& enemy_combat() const { return enemy_combat_; }
    const EnemySpawnDirector& spawn_director() const { return spawn_director_; }
    const EnemyScaling& enemy_scaling() const { return enemy_scaling_; }

    // The map's rows and the player's (null before set-up or when the pack lacks them).
    const MapRuntimeDef* runtime() const { return runtime_.get(); }
    // Shared with the controllers, which pace their path searches by it.
    const std::shared_ptr<const EnemyPerformanceDef>& performance_rule() const { return performance_rule_; }
    const PlayerDef* player_def() const { return player_def_.get(); }
    const SkillDef* basic_skill() const { return basic_skill_.get(); }
    const SkillDef* active_skill() const { return active_skill_.get(); }
    // The raid record's stats (move speed, damage bonus, ...).
    const PlayerStats& stats() const;
    // The profile's reduced-motion setting.
    bool reduced_motion() const;
    // The raid rule's time limit in seconds (0 when unlimited).
    double time_limit_seconds() const;
    // The body radius of every actor on the map (0 before the map's rules are read).
    double actor_radius() const;
    ResourceInspector& resources() const { return resources_; }
    // Where one-shot visuals go; never null.
    RaidPresentation& presentation() const { return *presentation_; }

    // The enemy's attack damage: its effect's amount scaled, times its rift multiplier, rounded
    // and at most 2147483647.
    std::int64_t enemy_attack_damage(const EnemyRecord& enemy) const;
    // 1, or less while a rift slow holds the enemy (never below 0).
    double enemy_move_multiplier(const EnemyRecord& enemy) const;
    // The point's screen position lies inside the viewport.
    bool enemy_body_visible(engine::Vector2 point) const;
    // The square of half-side `extent` about the point meets the viewport grown by the
    // performance rule's `visual_margin`.
    bool effect_visual_visible(engine::Vector2 point, double extent) const;
    // A ray from `from` to `to` meets no solid of collision layer 1.
    bool attack_path_clear(engine::Vector2 from, engine::Vector2 to) const;
    // The unit vector from `from` to `to`, or zero when they (nearly) coincide.
    static engine::Vector2 straight_direction(engine::Vector2 from, engine::Vector2 to);

    // ---- the component surface
    // Ends the raid and asks the session to settle; a failed save keeps the outcome for a retry.
    void finish(bool success, std::string_view reason);
    // A notice, unless one went out less than 0.35 s of simulation ago (then it is dropped).
    void say(std::string_view message);
    // A uid for a new record, marked used: `wanted`, or prefix + "_%08d" of the serial when it is
    // empty; a uid already used in this raid gets "#2", "#3", ... appended. A serial at or below
    // one already handed out for the prefix is moved past it, so serial uids are never reused
    // and need no record of their own.
    std::string claim_uid(std::string_view wanted, std::string_view prefix, std::int64_t serial);

    // The player at `point`; once the raid is set up, its body stands there at rest and the
    // camera follows.
    void place_player(engine::Vector2 point);
    // The exit the player is guided to; a null row keeps the one before.
    void set_exit(engine::Vector2 position, std::shared_ptr<const ExtractionPointDef> definition);
    // The cooldowns, after the rift's cooldown cards, as if they began `elapsed` seconds ago.
    // The basic attack's starts at its release for the fire mage.
    void start_skill_cooldown(double seconds, double elapsed = 0.0);
    void start_basic_cooldown(double seconds, double elapsed = 0.0);
    // Both cooldowns over at once.
    void ready_cooldowns();
    // The attack in windup goes without a release.
    void cancel_attack();

    // Appends the enemy's record (the new last element, idle) and returns its uid; empty when the
    // monster is unknown or the point not finite. An empty uid becomes "enemy_%08d" with the
    // enemy serial. Spawners change the new enemy through find_enemy(uid).
    std::string spawn_enemy(std::string_view id, engine::Vector2 point, std::string_view uid = {});
    // Hands a hit to the session (which ignores 0 or less).
    void damage_player(std::int64_t amount);
    // No damage (0 or less) is no hit; a kill bursts the enemy's loot.
    void damage_enemy(EnemyRecord& enemy, std::int64_t damage, bool play_hit_audio = true);
    // Kills a living enemy: its warning goes, its body dies, the session credits the kill and its
    // loot bursts from where it stood. Nothing for one already dead.
    void kill_enemy(EnemyRecord& enemy);
    void clear_attack_view(EnemyRecord& enemy);
    // A new ground drop at `point`; with a launch origin it flies from there, without one it joins
    // a landed drop of the same item nearer than `actor_radius` (and that drop is returned). Null
    // for an unknown item, an item without a `world_drop` row, a count of 0 or less or a point
    // that is not finite.
    DropRecord* spawn_drop(std::string_view item_id, std::int64_t count, engine::Vector2 point,
                           std::optional<engine::Vector2> launch_origin = std::nullopt);
    // Scatters loot rows around `origin`: each row cut into stacks of at most the item's
    // `max_stack`, each stack launched from `origin` to a free landing point of its own. Killed
    // enemies and searched containers burst their loot through this.
    void burst_loot(const std::vector<LootRow>& rows, engine::Vector2 origin);
    // Appends the container's record (the new last element) and returns it; null for an unknown
    // container. An empty uid becomes "container_%08d".
    ContainerRecord* spawn_container(std::string_view id, engine::Vector2 point, std::string_view uid = {});
    void clear_ground_drops();
    // Every enemy, container and drop of the map gone at once, and the search with them (a floor
    // that gives way to the next).
    void clear_floor();
    void cancel_search();
    // The interaction button's label for where the player stands.
    void update_hint();

    // Look-ups by uid (null when gone or removed).
    EnemyRecord* find_enemy(std::string_view uid);
    DropRecord* find_drop(std::string_view uid);
    ContainerRecord* find_container(std::string_view uid);

    // The state the components write.
    // The player's body, which the weapons dress at set-up.
    RaidActor& player_body() { return player_body_; }
    std::deque<EnemyRecord>& enemies() { return enemies_; }
    std::deque<EnemyShot>& projectiles() { return projectiles_; }
    engine::CollisionWorld& space() { return space_; }
    Extraction& extraction() { return extraction_; }
    // The fire mage's ground aim, whose cast point its meteor strikes.
    GroundAim& ground_aim() { return ground_; }
    EnemyCombat& enemy_combat() { return enemy_combat_; }
    EnemySpawnDirector& spawn_director() { return spawn_director_; }
    EnemyScaling& enemy_scaling() { return enemy_scaling_; }
    RaidMapController* random_map() { return random_map_.get(); }
    RiftAutoSkillRunner* rift_skills() { return rift_skills_.get(); }
    PlayerWeapon* player_weapon() { return player_weapon_.get(); }

private:
    // The pictures every enemy of a monster shares, and its attacks' effect pictures.
    struct MonsterArt {
        std::shared_ptr<const ActorLook> look;
        AttackPictures fx;
    };

    // Set-up.
    bool _fail_setup(std::string message);
    bool _seed_rng();
    bool _setup_generated(std::string_view requested_seed);
    bool _setup_static(const MapDef& map);
    void _setup_player();
    void _spawn_static_contents();

    // Stages of the step.
    bool _rift_choosing() const;
    // Whether `uid` was handed out in this raid.
    bool _uid_taken(std::string_view uid) const;
    // The run guard fails now, or the rift opened its card choice: the rest of the step is off.
    bool _step_interrupted() const;
    void _advance_clock(double delta);
    bool _out_of_health() const;
    void _count_down_timers(double delta);
    engine::Vector2 _move_player(double delta);
    void _drive_weapon(engine::Vector2 displacement, double delta);
    void _follow_camera();
    void _advance_windup(double delta);
    void _serve_basic_attack(double delta);
    // The weapon's pose, and the body turned to its strike or its walk.
    void _pose_player();
    void _advance_rift_skills(double delta);
    // True when the step must end after the rift closed its floor.
    bool _close_rift_battle();
    void _update_enemy_phase(double delta);
    bool _take_damage_events();
    void _update_extraction(double delta, bool took_damage);

    // Player actions.
    void _start_attack(const SkillDef& skill);
    void _resolve_player_attack(const SkillDef& skill, double leftover);
    bool _queue_active_request();
    void _try_active_request();
    // The player's basic or active skill row that `skill` is, as the shared row.
    std::shared_ptr<const SkillDef> _own_skill(const SkillDef& skill) const;
    bool _fire_magic() const;
    void _show_aim();

    // Enemies.
    // The controller's steering on generated maps, else straight at the destination.
    engine::Vector2 _enemy_direction(EnemyRecord& enemy, engine::Vector2 destination, double delta);
    // Every living enemy of one step, within the budget for far and dormant ones.
    void _update_enemies(double delta);
    // One enemy for `delta` seconds; `coarse`: far off screen, moved with one collision test.
    void _update_enemy(EnemyRecord& enemy, double delta, bool coarse);
    // Dying enemies age, turn "dead" and leave once their death has played.
    void _update_dying_enemies(double delta);
    // Looked up on the monster's first spawn and held for the raid.
    const MonsterArt& _monster_art(const MonsterDef& monster);

    // Drops, containers, search, static extraction.
    void _prepare_drops();
    // The landing point of the stack with running index `stack_index` of a burst at `origin`.
    engine::Vector2 _landing_point(std::int64_t stack_index, engine::Vector2 origin);
    // No solid within 18 px of the candidate and a clear ray from the origin to it.
    bool _landing_clear(engine::Vector2 origin, engine::Vector2 candidate) const;
    // The loot stream of an enemy or container on a generated map: the layout's seed and the
    // purpose uid + ":loot".
    engine::SeededStream _loot_stream(std::string_view uid) const;
    // Index into the drops of the nearest landed drop in its reach with a clear line (the earlier
    // wins ties), or -1.
    int _nearest_drop() const;
    // Index into the containers of the nearest unsearched container in reach with a clear line
    // (the later wins ties), or -1.
    int _nearest_container() const;
    // "<rarity name> ×<count>".
    std::string _drop_label(const DropRecord& drop) const;
    // Dying enemies, drops and containers of one step.
    void _update_feedback(double delta);
    void _update_drops(double delta);
    void _update_containers(double delta);
    void _update_search(double delta);
    void _update_static_extraction(double delta, bool took_damage);
    // Before a landing search and before a new drop is stored.
    void _sync_drop_index();
    std::int64_t _drop_count() const;
    void _remove_drop(DropRecord& drop);
    void _open_container(ContainerRecord& container);

    // Removes the records marked `removed` (never inside a step's iteration).
    void _sweep_removed();
    // Sweeps unless a step is running (operations called between steps).
    void _sweep_between_steps();

    ResourceInspector& resources_;
    RaidPresentation no_presentation_;
    RaidPresentation* presentation_ = &no_presentation_;

    ControllerFactory controller_factory_;
    WeaponFactory weapon_factory_;
    RiftSkillsFactory rift_skills_factory_;
    RandomHex random_hex_;

    GameSession* session_ = nullptr;
    const ConfigCatalog* catalog_ = nullptr;
    std::string map_id_;
    std::string seed_text_;
    std::string generation_mode_;
    bool ready_ = false;
    std::string last_error_;
    bool tower_ = false;
    bool rift_ = false;

    // Rows of the map and the player.
    std::shared_ptr<const MapRuntimeDef> runtime_;
    std::shared_ptr<const RaidRuleDef> rule_;
    std::shared_ptr<const ExtractionPointDef> exit_def_;
    std::shared_ptr<const PlayerDef> player_def_;
    std::shared_ptr<const SkillDef> basic_skill_;
    std::shared_ptr<const SkillDef> active_skill_;
    std::shared_ptr<const EnemyPerformanceDef> performance_rule_;

    // Inputs.
    engine::Vector2 move_input_;
    bool attack_held_ = false;
    bool input_blocked_ = false;
    bool paused_ = false;

    engine::Vector2 player_position_;
    RaidActor player_body_;
    std::deque<EnemyRecord> enemies_;
    std::deque<EnemyShot> projectiles_;
    std::deque<DropRecord> drops_;
    std::deque<ContainerRecord> containers_;

    Extraction extraction_;
    double search_progress_ = 0.0;
    double skill_remaining_ = 0.0;
    double skill_cooldown_duration_ = 0.0;
    GroundAim ground_;
    PlayerAttack attack_;
    double remaining_seconds_ = 0.0;
    engine::Vector2 world_size_;
    engine::Vector2 exit_position_;
    std::string interact_hint_;
    engine::Viewport camera_;

    std::unique_ptr<RaidMapController> random_map_;
    std::unique_ptr<RiftAutoSkillRunner> rift_skills_;
    std::unique_ptr<PlayerWeapon> player_weapon_;
    EnemyCombat enemy_combat_;
    EnemySpawnDirector spawn_director_;
    EnemyScaling enemy_scaling_;
    // Loot of enemies and containers without a seeded stream of their own (static maps).
    engine::SeededStream rng_{0};
    engine::CollisionWorld space_;
    StaticMapScene static_map_;

    // Settlement and notices.
    std::optional<PendingSettlement> pending_settlement_;
    double notice_cooldown_ = 0.0;
    std::int64_t last_damage_event_ = 0;
    // Ground drops: the index of their landing points; the icons every pool can drop.
    DropIndex drop_index_;
    std::vector<std::string> drop_icon_paths_;
    // Search and static extraction. The searched container is held by uid; `search_index_` is
    // its index when the search started (-1 for none).
    int search_index_ = -1;
    std::string search_uid_;
    double search_time_ = 0.0;
    double search_duration_ = 0.0;
    double exit_time_ = 0.0;
    // Running numbers of the uids.
    std::int64_t enemy_serial_ = 0;
    std::int64_t container_serial_ = 0;
    std::int64_t drop_serial_ = 0;
    // Pictures by monster id, filled on first spawn.
    std::map<std::string, MonsterArt, std::less<>> monster_arts_;
    // The forest's distance beyond which idle enemies are dormant; none on other maps.
    std::optional<double> dormant_distance_;
    bool dormant_distance_known_ = false;
    // Seconds simulated since set-up, and their count when the running step began: an enemy's
    // hit flash runs from the start of the step whose update first shows it.
    double time_ = 0.0;
    double step_start_ = 0.0;
    // The uids handed out: those a spawner named (and the rare serial uid that had to step around
    // one) by name, serial uids as the first and last serial of their prefix. Shots and effects
    // take serials, so a raid without a time limit keeps a fixed record however long it runs.
    std::set<std::string, std::less<>> named_uids_;
    std::map<std::string, std::pair<std::int64_t, std::int64_t>, std::less<>> serial_ranges_;
    bool stepping_ = false;
};

}  // namespace game
