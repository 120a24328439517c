/*
 * Keeps reinforcements coming around the player on a map with a grid and a spawn rule, and takes
 * away living enemies that are far off and out of view. setup picks the rule and its entries,
 * seeds the random stream and floods the grid from the player's cell, so the player must already
 * stand at the start. update then runs the countdown, the removal and, when time is up, a wave.
 * Wave size, points and monsters share one stream, so changing the number or order of draws
 * changes all later choices for the same seed.
 */
#include "features/raid/enemies/enemy_spawn_director.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/core/numbers.h"
#include "features/raid/layout/map_world.h"
#include "features/raid/layout/seeded_draws.h"
#include "features/raid/world/raid_world.h"

namespace game {

namespace {

// The grid world of the map in play, or null (static maps, controllers without a grid).
const MapWorld* grid_of(const RaidWorld& world) {
    return world.random_map() ? world.random_map()->grid() : nullptr;
}

}  // namespace

void EnemySpawnDirector::setup(RaidWorld& world, std::string_view map_id, std::string_view seed_text) {
    // Everything is reset before the first early return, so a map without a grid or rule leaves
    // the director inactive, with nothing left from an earlier setup.
    rule.reset();
    entries.clear();
    reachable.clear();
    serial = 0;
    timer = 0.0;
    const MapWorld* map = grid_of(world);
    if (!world.catalog() || !map) return;
    for (const auto& row : world.catalog()->rows<EnemySpawnRuleDef>()) {
        if (row->map_id() == map_id) {
            rule = row;
            break;
        }
    }
    if (!rule) return;
    for (const auto& row : world.catalog()->rows<EnemySpawnEntryDef>()) {
        if (row->rule_id() == rule->id()) entries.push_back(row);
    }
    rng = SeededDraws::stream(seed_text, STREAM_PURPOSE);
    timer = engine::Numbers::seconds(rule->initial_delay_ms());

    const MapWorld& grid = *map;
    const std::optional<Cell> start = grid.cell_at(world.player_position());
    // With no walkable start cell the rule and entries stay, so the removal still runs, but
    // reachable is empty and point_is_valid refuses every point.
    if (!start || !grid.walkable(*start)) return;
    reachable.insert(*start);
    // The set's own order is the queue of the flood fill.
    for (std::size_t next = 0; next < reachable.size(); ++next) {
        // A copy, not a reference: the insert below can reallocate the list that holds this cell.
        const Cell c = reachable[next];
        const Cell around[4] = {{c.x - 1, c.y}, {c.x + 1, c.y}, {c.x, c.y - 1}, {c.x, c.y + 1}};
        for (const Cell& n : around) {
            // Insert ignores cells already present, so each cell is queued once and the loop ends
            // when no new walkable neighbour turns up.
            if (grid.walkable(n)) reachable.insert(n);
        }
    }
}

void EnemySpawnDirector::update(RaidWorld& world, double delta) {
    // While the world cannot step the timer stands still too, so the wait for the next wave is not
    // used up.
    if (!active() || !world.can_step() || !world.session()) return;
    timer -= delta;
    // Runs before the wave, so enemies removed in this step no longer count towards its caps.
    _remove_distant(world);
    // Within the time tolerance: 300 steps of 1/60 s meet a 5 s delay.
    if (timer > engine::Numbers::TIME_EPSILON) return;
    // The timer restarts from the full interval; any overshoot is dropped, and one update makes at
    // most one wave.
    timer = engine::Numbers::seconds(rule->interval_ms());
    _spawn_wave(world);
}

void EnemySpawnDirector::_remove_distant(RaidWorld& world) {
    const double far = rule->despawn_distance();
    const double margin = rule->viewport_margin();
    for (auto it = world.enemies().rbegin(); it != world.enemies().rend(); ++it) {
        EnemyRecord& enemy = *it;
        if (!enemy.alive || enemy.removed) continue;
        // Distances are compared as squares, which saves the root; an enemy at exactly the limit
        // stays.
        if (enemy.position.distance_squared_to(world.player_position()) <= far * far) continue;
        if (world.camera().point_on_screen(enemy.position, margin)) continue;
        // Gone without a kill: no credit and no loot.
        enemy.alive = false;
        world.clear_attack_view(enemy);
        // The record is only marked and stays in the list here, so the counts and clearance checks
        // below skip removed enemies themselves.
        enemy.removed = true;
    }
}

void EnemySpawnDirector::_spawn_wave(RaidWorld& world) {
    const std::int64_t size = rng.range_int(rule->batch_min(), rule->batch_max());
    const double near = rule->nearby_radius();
    for (std::int64_t place = 0; place < size; ++place) {
        // Counted afresh for each place, because the enemies this wave has just made count as
        // well. With a cap of 10, 8 living and a batch of 4, two places are filled and the third
        // ends the wave.
        std::int64_t living = 0;
        std::int64_t close = 0;
        for (const EnemyRecord& enemy : world.enemies()) {
            if (!enemy.alive || enemy.removed) continue;
            ++living;
            if (enemy.position.distance_squared_to(world.player_position()) <= near * near) ++close;
        }
        if (living >= rule->max_alive() || close >= rule->nearby_limit()) return;
        const std::optional<engine::Vector2> point = find_point(world);
        // Failing to find a point costs only this place, while a reached cap ends the whole wave.
        if (!point) continue;
        const std::string monster = choose_monster();
        // The number goes up before the spawn, so a failed spawn uses it up and no uid is offered
        // twice within a raid. Serial 7 gives "continuous_00000007".
        ++serial;
        char uid[32];
        std::snprintf(uid, sizeof uid, "%s%08lld", UID_PREFIX.data(), static_cast<long long>(serial));
        const std::string made = world.spawn_enemy(monster, *point, uid);
        if (EnemyRecord* enemy = made.empty() ? nullptr : world.find_enemy(made)) {
            enemy->state = EnemyState::chase;
            enemy->reinforcement = true;
        }
    }
}

std::string EnemySpawnDirector::choose_monster() {
    std::int64_t total = 0;
    // A negative weight counts as 0, here and in the walk below; both must treat it alike or the
    // shares would not add up to the total.
    for (const auto& entry : entries) total += std::max<std::int64_t>(entry->weight(), 0);
    // Without a positive total nothing is drawn, so the stream does not advance.
    if (entries.empty() || total <= 0) return entries.empty() ? std::string() : entries.front()->monster_id();
    std::int64_t v = rng.range_int(0, total - 1);
    for (const auto& entry : entries) {
        // For weights 3, 0 and 1 the total is 4: a draw of 2 becomes -1 at the first entry and
        // picks it; a draw of 3 goes to 0, stays 0, then becomes -1 at the third. A zero weight is
        // never picked this way.
        v -= std::max<std::int64_t>(entry->weight(), 0);
        if (v < 0) return entry->monster_id();
    }
    return entries.back()->monster_id();
}

std::optional<engine::Vector2> EnemySpawnDirector::find_point(RaidWorld& world) {
    const double low = rule->min_distance() * rule->min_distance();
    const double high = rule->max_distance() * rule->max_distance();
    for (std::int64_t attempt = 0; attempt < rule->attempts(); ++attempt) {
        const double angle = rng.range_real(0.0, 2.0 * std::numbers::pi);
        // The draw is over the squared radius, because area grows with the square; drawing the
        // radius itself would crowd points near the inner edge. For a ring from 3 to 5, u lies
        // between 9 and 25, and u = 16 gives r = 4.
        const double u = rng.range_real(low, high);
        const double r = std::sqrt(u);
        const engine::Vector2 candidate{world.player_position().x + r * std::cos(angle),
                                        world.player_position().y + r * std::sin(angle)};
        if (point_is_valid(world, candidate)) return candidate;
    }
    return std::nullopt;
}

bool EnemySpawnDirector::point_is_valid(RaidWorld& world, engine::Vector2 point) const {
    const MapWorld* map = grid_of(world);
    if (!rule || !map || !point.is_finite()) return false;
    const double d2 = point.distance_squared_to(world.player_position());
    const double low = rule->min_distance();
    const double high = rule->max_distance();
    // Checked again although find_point draws inside the ring, since this method accepts a point
    // from any caller.
    if (d2 < low * low || d2 > high * high) return false;
    if (world.camera().point_on_screen(point, rule->viewport_margin())) return false;
    const std::optional<Cell> cell = map->cell_at(point);
    if (!cell || !reachable.contains(*cell)) return false;
    const double radius = world.runtime() ? static_cast<double>(world.runtime()->actor_radius())
                                          : MapWorld::DEFAULT_LINE_RADIUS;
    // Both ends are the same point, so this tests the spot itself for a body of the given radius.
    if (!map->line_clear(point, point, radius)) return false;
    const double keep = rule->landmark_clearance() * rule->landmark_clearance();
    for (const engine::Vector2 landmark : world.random_map()->landmarks()) {
        // Landmarks and containers share one clearance; a point at exactly that distance passes.
        if (point.distance_squared_to(landmark) < keep) return false;
    }
    for (const ContainerRecord& container : world.containers()) {
        if (point.distance_squared_to(container.position) < keep) return false;
    }
    const double apart = rule->actor_clearance() * rule->actor_clearance();
    for (const EnemyRecord& enemy : world.enemies()) {
        if (enemy.alive && !enemy.removed && point.distance_squared_to(enemy.position) < apart) return false;
    }
    return true;
}

}  // namespace game
