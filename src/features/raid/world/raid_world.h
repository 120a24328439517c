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
#include "features/raid/records/container_record.h"
#include "features/raid/records/drop_record.h"
#include "features/raid/records/enemy_record.h"
#include "features/raid/records/enemy_shot.h"
#include "features/raid/records/actor_look.h"
#include "features/raid/records/attack_pictures.h"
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
// The map controllers, weapons, enemy rules and rift skills receive the world and read and write
// its fields directly, the underscored ones included. Records are kept by uid and leave their
// lists only at the end of a step (mark them `removed`); a uid is never used twice in a raid.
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

    using ControllerFactory = std::function<std::unique_ptr<RaidMapController>(std::string_view generation_mode)>;
    using WeaponFactory = std::function<std::unique_ptr<PlayerWeapon>(std::string_view player_id)>;
    using RiftSkillsFactory = std::function<std::unique_ptr<RiftAutoSkillRunner>()>;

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
    // Ends the raid and asks the session to settle; a failed save keeps the outcome for a retry.
    void _finish(bool success, std::string_view reason);
    // A notice, unless one went out less than 0.35 s of simulation ago (then it is dropped).
    void _say(std::string_view message);

    // ---- player actions (raid_world_actions.cpp)
    bool _can_act() const;
    void request_basic_attack();
    void request_skill();
    void start_skill_cooldown(double seconds, double elapsed = 0.0);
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
    void _damage_enemy(EnemyRecord& enemy, std::int64_t damage, bool play_hit_audio = true);
    void _start_attack(const SkillDef& skill);
    void _resolve_player_attack(const SkillDef& skill, double leftover);
    bool _queue_active_request();
    void _try_active_request();

    // ---- enemies (raid_world_enemies.cpp)
    // Appends the enemy's record (the new last element, "idle") and returns its uid; empty when
    // the monster is unknown or the point not finite. An empty uid becomes "enemy_%08d" with the
    // enemy serial. Spawners change the new enemy through find_enemy(uid).
    std::string _spawn_enemy(std::string_view id, engine::Vector2 point, std::string_view uid = {});
    // Hands a hit to the session (which ignores 0 or less).
    void _damage_player(std::int64_t amount);
    // Kills a living enemy: its warning goes, its body dies, the session credits the kill and its
    // loot bursts from where it stood. Nothing for one already dead.
    void _kill_enemy(EnemyRecord& enemy);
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
    bool _attack_path_clear(engine::Vector2 from, engine::Vector2 to) const;
    void _clear_attack_view(EnemyRecord& enemy);
    // The controller's steering on generated maps, else straight at the destination.
    engine::Vector2 _enemy_direction(EnemyRecord& enemy, engine::Vector2 destination, double delta);
    // Every living enemy of one step, within the budget for far and dormant ones.
    void _update_enemies(double delta);
    // One enemy for `delta` seconds; `coarse`: far off screen, moved with one collision test.
    void _update_enemy(EnemyRecord& enemy, double delta, bool coarse);
    // Dying enemies age, turn "dead" and leave once their death has played.
    void _update_dying_enemies(double delta);
    // The pictures every enemy of a monster shares, and its attacks' effect pictures.
    struct MonsterArt {
        std::shared_ptr<const ActorLook> look;
        AttackPictures fx;
    };
    // Looked up on the monster's first spawn and held for the raid.
    const MonsterArt& _monster_art(const MonsterDef& monster);

    // ---- drops, containers, search, static extraction (raid_world_drops.cpp)
    void _prepare_drops();
    // A new ground drop at `point`; with a launch origin it flies from there, without one it joins
    // a landed drop of the same item nearer than `actor_radius` (and that drop is returned). Null
    // for an unknown item, an item without a `world_drop` row, a count of 0 or less or a point
    // that is not finite.
    DropRecord* _spawn_drop(std::string_view item_id, std::int64_t count, engine::Vector2 point,
                            std::optional<engine::Vector2> launch_origin = std::nullopt);
    // Scatters loot rows around `origin`: each row cut into stacks of at most the item's
    // `max_stack`, each stack launched from `origin` to a free landing point of its own. Killed
    // enemies and searched containers burst their loot through this.
    void _burst_loot(const std::vector<LootRow>& rows, engine::Vector2 origin);
    // The landing point of the stack with running index `stack_index` of a burst at `origin`.
    engine::Vector2 _landing_point(std::int64_t stack_index, engine::Vector2 origin);
    // No solid within 18 px of the candidate and a clear ray from the origin to it.
    bool _landing_clear(engine::Vector2 origin, engine::Vector2 candidate) const;
    // The loot stream of an enemy or container on a generated map: the layout's seed and the
    // purpose uid + ":loot".
    engine::SeededStream _loot_stream(std::string_view uid) const;
    // Appends the container's record (the new last element) and returns it; null for an unknown
    // container. An empty uid becomes "container_%08d".
    ContainerRecord* _spawn_container(std::string_view id, engine::Vector2 point, std::string_view uid = {});
    void clear_ground_drops();
    bool is_searching() const;
    void _cancel_search();
    void _update_hint();
    // Index into `drops` of the nearest landed drop in its reach with a clear line (the earlier
    // wins ties), or -1.
    int _nearest_drop() const;
    // Index into `containers` of the nearest unsearched container in reach with a clear line (the
    // later wins ties), or -1.
    int _nearest_container() const;
    // "<rarity name> ×<count>".
    std::string _drop_label(const DropRecord& drop) const;
    // Dying enemies, drops and containers of one step.
    void _update_feedback(double delta);
    void _update_drops(double delta);
    void _update_containers(double delta);
    void _update_search(double delta);
    void _update_static_extraction(double delta, bool took_damage);

    // ---- look-ups by uid (null when gone or removed)
    EnemyRecord* find_enemy(std::string_view uid);
    DropRecord* find_drop(std::string_view uid);
    ContainerRecord* find_container(std::string_view uid);
    // A uid for a new record, marked used: `wanted`, or prefix + "_%08d" of the serial when it is
    // empty; a uid already used in this raid gets "#2", "#3", ... appended.
    std::string _claim_uid(std::string_view wanted, std::string_view prefix, std::int64_t serial);

    // ---- reads
    // The raid record's stats (move speed, damage bonus, ...).
    const PlayerStats& _stats() const;
    // The profile's reduced-motion setting.
    bool _reduced_motion() const;
    // The raid rule's time limit in seconds (0 when unlimited).
    double time_limit_seconds() const;
    ResourceInspector& resources() const { return resources_; }
    // Where one-shot visuals go; never null.
    RaidPresentation& presentation() const { return *presentation_; }
    // Null for none.
    void set_presentation(RaidPresentation* presentation);
    // The unit vector from `from` to `to`, or zero when they (nearly) coincide.
    static engine::Vector2 straight_direction(engine::Vector2 from, engine::Vector2 to);

    // ---- public fields
    GameSession* session = nullptr;
    const ConfigCatalog* catalog = nullptr;
    std::string map_id;
    // The seed text of generated maps (given or drawn at set-up); empty on static maps.
    std::string seed_text;
    std::string generation_mode;

    // Inputs, written by the shell before each step.
    engine::Vector2 move_input;
    bool attack_held = false;
    bool input_blocked = false;
    bool paused = false;

    engine::Vector2 player_position;
    std::deque<EnemyRecord> enemies;
    std::deque<EnemyShot> projectiles;
    std::deque<DropRecord> drops;
    std::deque<ContainerRecord> containers;

    double extraction_progress = 0.0;
    bool extraction_inside = false;
    bool extraction_open = false;
    double search_progress = 0.0;
    double skill_remaining = 0.0;
    double skill_cooldown_duration = 0.0;
    bool ground_aiming = false;
    engine::Vector2 ground_aim_point;
    bool ground_aim_valid = false;
    engine::Vector2 ground_cast_point;
    double remaining_seconds = 0.0;
    engine::Vector2 world_size;
    engine::Vector2 exit_position;
    std::string interact_hint;
    bool is_ready = false;
    std::string last_error;

    std::unique_ptr<RaidMapController> random_map;  // none on static maps
    bool is_tower = false;  // "tower_v1" or "rift_v1"
    bool is_rift = false;   // "rift_v1"
    std::unique_ptr<RiftAutoSkillRunner> rift_skills;  // rift maps only
    std::unique_ptr<PlayerWeapon> player_weapon;       // none for the plain slime
    RaidActor player_body;
    std::shared_ptr<const EnemyPerformanceDef> performance_rule;
    EnemyCombat enemy_combat;
    EnemySpawnDirector spawn_director;
    EnemyScaling enemy_scaling;
    // Loot of enemies and containers without a seeded stream of their own (static maps).
    engine::SeededStream rng{0};
    // The solids of the map (layer 1); actor bodies are not in it.
    engine::CollisionWorld space;
    // The static map's scene; empty on generated maps.
    StaticMapScene static_map;

    // Seams, replaceable before set-up: the controller of a generation mode, the weapon of a
    // player, the rift's skills, and fresh random bytes as hexadecimal ("" on failure).
    ControllerFactory controller_factory;
    WeaponFactory weapon_factory;
    RiftSkillsFactory rift_skills_factory;
    std::function<std::string(std::size_t)> random_hex;

    // ---- fields other parts of the raid read and write
    std::shared_ptr<const MapRuntimeDef> _runtime;
    std::shared_ptr<const RaidRuleDef> _rule;
    std::shared_ptr<const ExtractionPointDef> _exit_def;
    std::shared_ptr<const PlayerDef> _player_def;
    std::shared_ptr<const SkillDef> _basic_skill;
    std::shared_ptr<const SkillDef> _active_skill;
    // The world camera over a 960 x 540 page, limited to the map.
    engine::Viewport _camera;
    // Attack state.
    std::shared_ptr<const SkillDef> _pending_skill;
    double _windup = 0.0;
    double _recovery_remaining = 0.0;
    double _attack_remaining = 0.0;
    bool _last_attack_was_basic = false;
    bool _attack_requested = false;
    double _basic_buffer = 0.0;
    bool _active_requested = false;
    // Settlement and notices.
    std::optional<PendingSettlement> _pending_settlement;
    double _notice_cooldown = 0.0;
    std::int64_t _last_damage_event = 0;
    // Ground drops: the index of their landing points, and the icons of every item a loot pool
    // can drop (package paths, in pack order), for the views to load at set-up.
    DropIndex drop_index;
    std::vector<std::string> drop_icon_paths;
    // Search and static extraction. The searched container is held by uid; `_search_index` is
    // its index when the search started (-1 for none).
    int _search_index = -1;
    std::string _search_uid;
    double _search_time = 0.0;
    double _search_duration = 0.0;
    double _exit_time = 0.0;
    // Running numbers of the uids.
    std::int64_t _enemy_serial = 0;
    std::int64_t _container_serial = 0;
    std::int64_t _drop_serial = 0;
    std::int64_t _shot_serial = 0;
    // Pictures by monster id, filled on first spawn.
    std::map<std::string, MonsterArt, std::less<>> _monster_arts;
    // The forest's distance beyond which idle enemies are dormant; none on other maps.
    std::optional<double> _dormant_distance;
    bool _dormant_distance_known = false;
    // Seconds simulated since set-up: the time of the hits the views flash.
    double _time = 0.0;
    // `_time` when the running step began.
    double _step_start = 0.0;

private:
    // Set-up.
    bool _fail_setup(std::string message);
    bool _seed_rng();
    bool _setup_generated(std::string_view requested_seed);
    bool _setup_static(const MapDef& map);
    void _setup_player();
    void _spawn_static_contents();

    // Stages of the step.
    bool _rift_choosing() const;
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

    // Before a landing search and before a new drop is stored.
    void _sync_drop_index();
    std::int64_t _drop_count() const;
    void _remove_drop(DropRecord& drop);
    void _open_container(ContainerRecord& container);
    // The player's basic or active skill row that `skill` is, as the shared row.
    std::shared_ptr<const SkillDef> _own_skill(const SkillDef& skill) const;
    bool _fire_magic() const;
    void _show_aim();

    // Removes the records marked `removed` (never inside a step's iteration).
    void _sweep_removed();
    // Sweeps unless a step is running (operations called between steps).
    void _sweep_between_steps();

    ResourceInspector& resources_;
    RaidPresentation no_presentation_;
    RaidPresentation* presentation_ = &no_presentation_;
    std::set<std::string, std::less<>> used_uids_;
    bool stepping_ = false;
};

}  // namespace game
