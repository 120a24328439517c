/*
 * Runs a tower raid floor by floor: it builds the room, spawns the planned enemies in waves, opens
 * two portals once the floor is cleared, and moves on or ends the raid through them. The floor
 * state steers this: battle allows waves, cleared allows portals, and transition blocks both while
 * the next floor is made. setup comes first and applies floor 1; update then drives the waves, and
 * interact leads to the end of the raid or to advance_floor. The next floor is generated and
 * recorded before the old room is torn down, so those failures leave the player where they are.
 */
#include "features/raid/tower/tower_map.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/numbers.h"
#include "features/raid/world/raid_world.h"
#include "features/session/game_session.h"
#include "features/session/session_messages.h"

namespace game {
TowerMap::TowerMap() = default;

TowerMap::~TowerMap() = default;

// setup gets its generator here and reports a null result as a missing rule.
std::unique_ptr<TowerGenerator> TowerMap::_create_generator() { return std::make_unique<TowerGenerator>(); }

// A world without a session counts as a failed record, so neither setup nor advance_floor goes on
// to build the room.
bool TowerMap::_record_floor(RaidWorld& world, std::int64_t number) {
    return world.session() && world.session()->record_tower_floor(number);
}

// ---------------------------------------------------------------- set-up

bool TowerMap::setup(RaidWorld& world, std::string_view map, std::string_view seed_text) {
    last_error.clear();
    map_id = std::string(map);
    performance_rule = world.performance_rule();
    tower_generator = _create_generator();
    if (!tower_generator || !world.catalog() || !tower_generator->configure(*world.catalog(), map_id)) {
        last_error = tower_generator ? tower_generator->last_error : std::string(TowerGenerator::MISSING_RULE);
        return false;
    }
    TowerFloor first = tower_generator->generate_floor(seed_text, 1);
    if (first.empty()) {
        last_error = tower_generator->last_error;
        return false;
    }
    if (!_record_floor(world, 1)) {
        last_error = world.session() ? world.session()->last_error() : std::string();
        return false;
    }
    return _apply_room(world, first);
}

const TowerRuleDef* TowerMap::_rule() const { return tower_generator ? tower_generator->rule.get() : nullptr; }

// The layout is applied first because everything below needs the view. If that fails, the floor
// number, enemy plan and portals are left as they were.
bool TowerMap::_apply_room(RaidWorld& world, const TowerFloor& data) {
    auto record = std::make_shared<TowerFloor>(data);
    if (!_apply_layout(world, record)) return false;
    floor_layout = std::move(record);
    floor_number = data.floor_number;
    // Spawn points are measured from the player's position, so the player has to stand at the
    // start before the first wave.
    world.place_player(view->world_at(data.start));

    // This copy is counted down as enemies spawn, while the floor record keeps the full plan.
    remaining_by_kind = data.enemy_counts;
    total_count = data.enemy_total;
    pending_enemies = data.enemy_total;

    // One stream per floor serves both the cell shuffle and the later species rolls, so the
    // shuffle must stay ahead of the first wave for a seed to repeat.
    spawn_rng =
        SeededDraws::stream(data.seed, std::string(SPAWNS_PURPOSE_PREFIX) + std::to_string(floor_number));
    spawn_cells = data.walkable.cells();
    SeededDraws::shuffle(spawn_cells, spawn_rng);
    spawn_cursor = 0;
    spawn_serial = 0;
    // Zero makes the next wave due on the first update.
    spawn_timer = 0.0;

    exits.clear();
    portals.clear();
    const double portal_size = _rule() ? _rule()->portal_size() : 0.0;
    const auto add_portal = [&](TowerPortal::Kind kind, Cell cell, std::string_view name,
                                std::string_view marker) {
        TowerPortal portal;
        portal.setup(world.catalog(), kind, view->world_at(cell), portal_size);
        RaidExit exit;
        exit.uid = std::string(marker);
        exit.cell = cell;
        exit.definition = _portal_definition(world, marker);
        // Both exits stay locked until the floor is cleared; _show_portals unlocks them.
        exit.locked = true;
        exit.name = std::string(name);
        exit.position = portal.position;
        exit.time = 0.0;
        exits.push_back(std::move(exit));
        portals.push_back(std::move(portal));
    };
    // The order fixes the indices: 0 is the way home and 1 the next floor. interact and
    // interaction_hint depend on it.
    add_portal(TowerPortal::Kind::home, data.return_cell, RETURN_NAME, RETURN_MARKER);
    add_portal(TowerPortal::Kind::next, data.next_cell, NEXT_NAME, NEXT_MARKER);

    selected = 0;
    guide_timer = 0.0;
    guide_path.clear();
    guide_target = exits[0].position;
    world.set_exit(guide_target, nullptr);
    world.extraction().inside = false;
    world.extraction().open = false;
    world.extraction().progress = 0.0;

    if (world.session()) {
        RaidRecord& raid = world.session()->raid;
        raid.map_seed = data.seed;
        raid.generator_version = data.version;
        raid.template_version = data.template_version;
        raid.tower_floor = floor_number;
        // Entering floor 4 means that 3 are cleared; _open_portals raises this to 4.
        raid.tower_cleared = floor_number - 1;
    }
    floor_state = FloorState::battle;
    confirmation_pending = false;
    view->update_player(world.player_position());
    return true;
}

std::shared_ptr<const ExtractionPointDef> TowerMap::_portal_definition(RaidWorld& world,
                                                                      std::string_view marker_key) const {
    if (!world.catalog()) return nullptr;
    const auto rows = world.catalog()->extractions_for_map(map_id);
    for (const auto& row : rows) {
        if (row->marker_key() == marker_key) return row;
    }
    // Without a row for the marker the map's first extraction row stands in, and null remains only
    // when the map has none.
    return rows.empty() ? nullptr : rows.front();
}

// ---------------------------------------------------------------- waves

void TowerMap::spawn_contents(RaidWorld& world) {
    if (_rule()) _fill_wave(world, _rule()->max_alive());
}

std::int64_t TowerMap::alive_count(const RaidWorld& world) const {
    return std::count_if(world.enemies().begin(), world.enemies().end(),
                         [](const EnemyRecord& enemy) { return !enemy.removed && enemy.alive; });
}

void TowerMap::_fill_wave(RaidWorld& world, std::int64_t budget) {
    if (!_rule()) return;
    // The cap counts the living: with a maximum of 12 and 9 alive, at most 3 are added whatever
    // the budget.
    std::int64_t allowed = std::min(budget, _rule()->max_alive() - alive_count(world));
    while (pending_enemies > 0 && allowed > 0) {
        const std::optional<engine::Vector2> point = _spawn_point(world);
        // With no free cell the rest stays pending, and a later wave tries again.
        if (!point) return;
        // Each pending enemy is equally likely. With counts 5, 3 and 2, a roll of 7 leaves 2 after
        // the first species and goes below zero at the second, so rolls 6 to 8 pick the second.
        std::int64_t roll = spawn_rng.range_int(1, pending_enemies);
        SpeciesCount* species = nullptr;
        for (SpeciesCount& entry : remaining_by_kind) {
            if (entry.count <= 0) continue;
            roll -= entry.count;
            // Set before the roll is tested, so if the counts fall short of the pending number the
            // last species with any left is used.
            species = &entry;
            if (roll <= 0) break;
        }
        if (!species) {
            // The plan's counts no longer cover what is pending: nothing more can spawn.
            pending_enemies = 0;
            return;
        }
        // The serial rises even when the spawn fails, so no uid is offered twice on a floor.
        ++spawn_serial;
        const std::string uid = "tower_" + std::to_string(floor_number) + "_enemy_" + std::to_string(spawn_serial);
        const std::string made = world.spawn_enemy(species->monster_id, *point, uid);
        if (EnemyRecord* enemy = made.empty() ? nullptr : world.find_enemy(made)) {
            // Spawned enemies go straight into the chase.
            enemy->state = EnemyState::chase;
        }
        // An enemy that cannot be made still leaves the plan, so the floor can be cleared.
        --species->count;
        --pending_enemies;
        --allowed;
    }
}

std::optional<engine::Vector2> TowerMap::_spawn_point(RaidWorld& world) {
    if (spawn_cells.empty() || !_rule() || !view) return std::nullopt;
    const TowerRuleDef& rule = *_rule();
    const double margin =
        (world.runtime() ? static_cast<double>(world.runtime()->actor_radius()) : 0.0) + SPAWN_EDGE_MARGIN;
    const auto count = static_cast<std::int64_t>(spawn_cells.size());
    // Tries each shuffled cell at most once. The cursor outlives the call, so the next spawn
    // carries on from the following cell and does not crowd the same spot.
    for (std::int64_t attempt = 0; attempt < count; ++attempt) {
        const Cell cell = spawn_cells[static_cast<std::size_t>(spawn_cursor % count)];
        spawn_cursor = (spawn_cursor + 1) % count;
        const engine::Vector2 centre = view->world_at(cell);
        // A cell exactly at the clearance distance is accepted.
        if (centre.distance_to(world.player_position()) < rule.spawn_clearance()) continue;
        // The centre and its four diagonal probes: a body of the actor radius fits.
        if (!view->line_clear(centre, centre, margin)) continue;
        const bool crowded =
            std::any_of(world.enemies().begin(), world.enemies().end(), [&](const EnemyRecord& enemy) {
                return !enemy.removed && enemy.alive &&
                       enemy.position.distance_to(centre) < rule.enemy_spacing();
            });
        if (crowded) continue;
        return centre;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- the step

void TowerMap::update(RaidWorld& world, double delta, bool) {
    if (view) view->update_player(world.player_position());
    if (floor_state == FloorState::battle && _rule()) {
        spawn_timer -= delta;
        // "At 0 or below" within the tolerance of simulation times, so 15 steps of 1/60 s make
        // the quarter second.
        if (pending_enemies > 0 && engine::Numbers::time_reached(0.0, spawn_timer)) {
            // The interval is set afresh rather than added, so a long step does not bring several
            // waves at once. A wave that found no room also waits this long.
            spawn_timer = WAVE_INTERVAL;
            _fill_wave(world, _rule()->max_alive());
        }
        const bool alive_player = world.session() && world.session()->raid.hp > 0;
        // Checked after the wave, so enemies just spawned keep the floor in battle. A player at 0
        // hp does not clear it.
        if (pending_enemies == 0 && alive_count(world) == 0 && alive_player) _open_portals(world);
    }
    // A separate test rather than an else, so portals opened in this step already advance in it.
    if (floor_state == FloorState::cleared) {
        const bool reduced = world.reduced_motion();
        for (TowerPortal& portal : portals) portal.advance(delta, reduced);
    }
    if (selected >= 0 && static_cast<std::size_t>(selected) < exits.size()) {
        guide_target = exits[static_cast<std::size_t>(selected)].position;
        world.set_exit(guide_target, nullptr);
    }
}

void TowerMap::_open_portals(RaidWorld& world) {
    // Keeps the notice and the change signal to one per cleared floor.
    if (floor_state != FloorState::battle) return;
    _clear_attacks(world);
    floor_state = FloorState::cleared;
    if (world.session()) world.session()->raid.tower_cleared = floor_number;
    _show_portals();
    world.say(SessionMessages::filled(CLEARED_NOTICE, floor_number));
    world.changed.emit();
}

void TowerMap::_show_portals() {
    for (RaidExit& exit : exits) exit.locked = false;
    for (TowerPortal& portal : portals) portal.visible = true;
}

void TowerMap::_clear_attacks(RaidWorld& world) {
    world.release_inputs();
    world.cancel_attack();
    world.enemy_combat().clear(world);
    // The weapon and the rift skills may be absent, unlike the enemy combat.
    if (world.player_weapon()) world.player_weapon()->clear();
    if (world.rift_skills()) world.rift_skills()->clear(world);
}

// ---------------------------------------------------------------- portals

int TowerMap::nearest_portal(RaidWorld& world) const {
    // Outside the cleared state the answer is -1, which also stops interact during a transition.
    if (floor_state != FloorState::cleared || !_rule() || !view) return -1;
    const double range = _rule()->portal_range();
    int best = -1;
    double best_distance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < exits.size(); ++i) {
        const RaidExit& exit = exits[i];
        if (exit.locked) continue;
        const double distance = exit.position.distance_to(world.player_position());
        // Written as a negation so that a distance that is not a number is refused too.
        if (!(distance <= range)) continue;
        if (!view->line_clear(world.player_position(), exit.position, PORTAL_LINE_MARGIN)) continue;
        // At equal distance the later portal wins.
        if (distance <= best_distance) {
            best = static_cast<int>(i);
            best_distance = distance;
        }
    }
    return best;
}

bool TowerMap::can_unlock(RaidWorld& world) { return nearest_portal(world) >= 0; }

bool TowerMap::unlock(RaidWorld& world) { return interact(world); }

std::string TowerMap::interaction_hint(RaidWorld& world) {
    const int index = nearest_portal(world);
    if (index < 0) return {};
    if (index == 0) return std::string(RETURN_HINT);
    return SessionMessages::filled(NEXT_HINT, floor_number + 1);
}

// True means the request was taken up, which includes merely asking for confirmation. While that
// question is open, further calls are refused.
bool TowerMap::interact(RaidWorld& world) {
    if (confirmation_pending || !world.can_act()) return false;
    const int index = nearest_portal(world);
    if (index < 0) return false;
    if (index == 0) {
        world.finish(true, SessionMessages::filled(RETURN_REASON, floor_number));
        return true;
    }
    const bool drops_remain = std::any_of(world.drops().begin(), world.drops().end(),
                                          [](const DropRecord& drop) { return !drop.removed; });
    if (drops_remain) {
        // Set before the signal, so a handler that calls advance_floor at once finds the flag
        // there to reset. Setting it afterwards would leave interact blocked.
        confirmation_pending = true;
        world.release_inputs();
        world.tower_next_requested.emit();
        return true;
    }
    return advance_floor(world);
}

bool TowerMap::advance_floor(RaidWorld& world) {
    // Reset ahead of the checks, so a refused advance still lets the player use a portal again.
    confirmation_pending = false;
    if (floor_state != FloorState::cleared || !world.session() || !tower_generator) return false;
    const RaidRecord& raid = world.session()->raid;
    if (!raid.active || raid.settling || raid.hp <= 0) return false;
    floor_state = FloorState::transition;
    world.release_inputs();

    const std::int64_t next_number = floor_number + 1;
    // The current floor's own seed is reused, which keeps the new floor in the same tower. Past
    // floor 2147483647 the generator refuses and the player stays.
    TowerFloor next =
        tower_generator->generate_floor(floor_layout ? floor_layout->seed : world.seed_text(), next_number);
    if (next.empty()) {
        floor_state = FloorState::cleared;
        last_error = tower_generator->last_error;
        world.say(std::string(NEXT_FAILED) + last_error);
        return false;
    }
    // Nothing has been torn down yet, so returning to the cleared state is enough to undo a
    // failure.
    if (!_record_floor(world, next_number)) {
        floor_state = FloorState::cleared;
        last_error = world.session()->last_error();
        world.say(std::string(RECORD_FAILED) + last_error);
        return false;
    }
    // Keeps the old record alive for the fallback: _apply_room replaces floor_layout while still
    // reading from the floor passed to it.
    const std::shared_ptr<TowerFloor> cleared = floor_layout;
    _clear_floor(world);
    if (!_apply_room(world, next)) {
        // Only a grid world that cannot be built gets here: the cleared floor comes back with its
        // portals open, so the player can still go back.
        const std::string reason = last_error;
        if (cleared) _apply_room(world, *cleared);
        // _apply_room returns the floor to battle, refills its enemy plan and locks the exits, so
        // the cleared state is put back after it. update fills waves only in battle, so the
        // refilled plan is not spawned there.
        floor_state = FloorState::cleared;
        _show_portals();
        world.session()->raid.tower_cleared = floor_number;
        last_error = reason;
        world.say(std::string(NEXT_FAILED) + reason);
        return false;
    }
    // The first wave comes at once here, without waiting for update.
    spawn_contents(world);
    world.update_hint();
    world.changed.emit();
    return true;
}

void TowerMap::_clear_floor(RaidWorld& world) {
    _clear_attacks(world);
    world.clear_floor();
    portals.clear();
    exits.clear();
    // The walls are taken out through the view, so this precedes its reset. From then until the
    // next layout is applied the view is null, which is why other methods test it.
    if (view) view->remove_walls(world.space());
    view.reset();
}

// ---------------------------------------------------------------- reads

FloorState TowerMap::state() const { return floor_state; }

// Counts enemies still to spawn; those already in the room are left to alive_count.
std::int64_t TowerMap::pending_count() const { return pending_enemies; }

}  // namespace game
