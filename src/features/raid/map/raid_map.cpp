/*
 * Turns a generated layout into a grid world with walls, exits and a switch, then advances that
 * state step by step. Set-up stores the layout and the grid world before any cell is converted to
 * a world point. In a step the exits go before the guide, because standing in an open exit can
 * change the selection the guide follows. Enemy steering runs apart from that step: begin_frame
 * refills the budget of path searches and enemy_direction spends it.
 */
#include "features/raid/map/raid_map.h"

#include <algorithm>
#include <cmath>

#include "engine/core/numbers.h"
#include "features/raid/records/enemy_record.h"
#include "features/raid/world/raid_world.h"

namespace game {

// ---------------------------------------------------------------- set-up

bool RaidMap::_fail(std::string message) {
    // Returns false after storing the reason, so a failing step can report and leave in one
    // statement.
    last_error = std::move(message);
    return false;
}

bool RaidMap::setup(RaidWorld& world, std::string_view map_id, std::string_view seed_text) {
    last_error.clear();
    // May be null; the three pacing getters then use the DEFAULT_ constants.
    performance_rule = world.performance_rule();
    if (!world.catalog()) return _fail(std::string(MapGenerator::MISSING_PARAMETERS));
    if (!generator.configure(*world.catalog(), world.resources(), map_id)) {
        return _fail(generator.last_error());
    }
    MapLayout generated = generator.generate(seed_text);
    // An empty layout is how a failed generation shows; the generator holds the reason.
    if (generated.empty()) return _fail(generator.last_error());
    return _start(world, std::make_shared<MapLayout>(std::move(generated)));
}

bool RaidMap::_start(RaidWorld& world, std::shared_ptr<MapLayout> generated) {
    if (!_apply_layout(world, std::move(generated))) return false;

    // Every world_at call here needs the new grid world, so this has to stay below _apply_layout.
    world.place_player(view->world_at(layout->start));
    switch_position = view->world_at(layout->switch_cell);
    unlocked = false;
    _place_exits();
    selected = 0;
    // A timer at zero makes the first _update_guide search for a path at once. Until then the
    // guide target set below is simply the first exit.
    guide_timer = 0.0;
    guide_path.clear();
    if (!exits.empty()) {
        world.set_exit(exits.front().position, exits.front().definition);
        guide_target = exits.front().position;
    }
    if (world.session()) {
        world.session()->raid.map_seed = layout->seed;
        world.session()->raid.generator_version = layout->version;
        world.session()->raid.template_version = layout->template_version;
    }
    view->update_player(world.player_position());
    return true;
}

bool RaidMap::_apply_layout(RaidWorld& world, std::shared_ptr<MapLayout> next) {
    // The old grid world takes out its own walls, so this must come before view is replaced.
    if (view) view->remove_walls(world.space());
    auto grid = std::make_unique<MapWorld>();
    if (!grid->setup(next)) return _fail(std::string(MapGenerator::MISSING_PARAMETERS));
    if (!grid->add_walls(world.space(), RaidWorld::SOLID_LAYER)) return _fail(world.space().last_error());
    // Both fields change together, and only after the grid was set up and its walls were added.
    // That is why next is passed on above without being moved.
    layout = std::move(next);
    view = std::move(grid);
    return true;
}

void RaidMap::_place_exits() {
    exits.clear();
    for (const MapExit& source : layout->exits) {
        RaidExit exit;
        // Copies just the MapExit part; position, time and label belong to the raid and are filled
        // in below.
        static_cast<MapExit&>(exit) = source;
        exit.position = view->world_at(source.cell);
        exit.time = 0.0;
        exit.label = source.name + std::string(source.locked ? LOCKED_SUFFIX : OPEN_SUFFIX);
        exits.push_back(std::move(exit));
    }
}

void RaidMap::spawn_contents(RaidWorld& world) {
    if (!layout || !view) return;
    // With continuous spawning the generated encounters stay on paper: the spawner brings them.
    const bool continuous = world.spawn_director().rule != nullptr;
    for (const MapSpawn& spawn : layout->spawns) {
        const engine::Vector2 point = view->world_at(spawn.cell);
        // Containers are placed with or without continuous spawning; the flag holds back monsters
        // alone.
        if (spawn.kind == MapSpawn::Kind::container) {
            world.spawn_container(spawn.id, point, spawn.uid);
        } else if (spawn.kind == MapSpawn::Kind::monster && !continuous) {
            world.spawn_enemy(spawn.id, point, spawn.uid);
        }
    }
}

const MapLayout* RaidMap::map_layout() const { return layout.get(); }

const MapWorld* RaidMap::grid() const { return view.get(); }

// The switch comes last, so three exits give four points.
std::vector<engine::Vector2> RaidMap::landmarks() const {
    std::vector<engine::Vector2> points;
    points.reserve(exits.size() + 1);
    for (const RaidExit& exit : exits) points.push_back(exit.position);
    points.push_back(switch_position);
    return points;
}

// ---------------------------------------------------------------- exits and the switch

bool RaidMap::select_exit(int index) {
    if (index < 0 || index >= static_cast<int>(exits.size())) return false;
    if (exits[static_cast<std::size_t>(index)].locked) return false;
    selected = index;
    // Forces a new path on the next guide update; otherwise the guide could follow the route to
    // the previous exit for up to half a second.
    guide_timer = 0.0;
    return true;
}

const RaidExit* RaidMap::selected_exit() const {
    // Also covers a map without exits, where selected is 0 and the list is empty.
    if (selected < 0 || selected >= static_cast<int>(exits.size())) return nullptr;
    return &exits[static_cast<std::size_t>(selected)];
}

bool RaidMap::can_unlock(RaidWorld& world) {
    if (unlocked || !layout || !world.runtime()) return false;
    // unlock indexes the shortcut without a check of its own, so a list of fewer than three exits
    // has to be refused here.
    if (exits.size() <= static_cast<std::size_t>(SHORTCUT_INDEX)) return false;
    const double range = static_cast<double>(world.runtime()->interaction_range());
    // Compares squared lengths to avoid a square root: a range of 100 admits squared distances up
    // to 10000.
    if (world.player_position().distance_squared_to(switch_position) > range * range) return false;
    return world.attack_path_clear(world.player_position(), switch_position);
}

bool RaidMap::unlock(RaidWorld& world) {
    if (!can_unlock(world)) return false;
    unlocked = true;
    RaidExit& shortcut = exits[static_cast<std::size_t>(SHORTCUT_INDEX)];
    // The lock must be cleared before select_exit, which refuses a locked exit.
    shortcut.locked = false;
    shortcut.label = std::string(SHORTCUT_OPEN_LABEL);
    select_exit(SHORTCUT_INDEX);
    world.say(SHORTCUT_OPENED);
    return true;
}

std::int64_t RaidMap::route_seconds(double speed) const {
    if (guide_path.size() < 2) return 0;
    double length = 0.0;
    for (std::size_t i = 1; i < guide_path.size(); ++i) length += guide_path[i - 1].distance_to(guide_path[i]);
    // A speed that is not finite or is below 1 counts as 1, so the division is defined. A path of
    // 450 units at speed 200 takes 2.25 seconds and is reported as 3.
    const double pace = std::isfinite(speed) ? std::max(speed, 1.0) : 1.0;
    return static_cast<std::int64_t>(std::ceil(length / pace));
}

std::int64_t RaidMap::explored_count() const { return view ? static_cast<std::int64_t>(view->explored_count()) : 0; }

// ---------------------------------------------------------------- the step

void RaidMap::update(RaidWorld& world, double delta, bool took_damage) {
    if (!view) return;
    view->update_player(world.player_position());
    // True means the raid has just finished, so there is nothing left to guide to.
    if (_update_exits(world, delta, took_damage)) return;
    _update_guide(world, delta);
}

bool RaidMap::_update_exits(RaidWorld& world, double delta, bool took_damage) {
    const double radius = world.runtime() ? static_cast<double>(world.runtime()->exit_radius()) : 0.0;
    int inside = -1;
    for (std::size_t i = 0; i < exits.size(); ++i) {
        RaidExit& exit = exits[i];
        const bool entered = world.player_position().distance_squared_to(exit.position) <= radius * radius;
        // If several open exits contain the player, the last one in the list wins.
        if (entered && !exit.locked) inside = static_cast<int>(i);
        const bool reset_on_damage = exit.definition && exit.definition->reset_on_damage();
        const bool reset_on_leave = exit.definition && exit.definition->reset_on_leave();
        // The order of the branches matters: damage clears the channel even while the player
        // stands inside, and no time is added in that step. An exit without the matching reset
        // flag, or without a definition, keeps its time when the player leaves and resumes from
        // there.
        if (took_damage && reset_on_damage) {
            exit.time = 0.0;
        } else if (!entered && reset_on_leave) {
            exit.time = 0.0;
        } else if (entered && !exit.locked) {
            exit.time += delta;
        }
    }
    // Runs before the selection is read, so the values given to the world belong to the exit the
    // player stands in. The comparison with selected keeps a player who stays inside from
    // resetting the guide timer, and so searching for a path, on every step.
    if (inside >= 0 && inside != selected) select_exit(inside);

    const RaidExit* chosen = selected_exit();
    world.extraction().inside = inside >= 0;
    if (!chosen) {
        world.extraction().open = false;
        world.extraction().progress = 0.0;
        return false;
    }
    world.set_exit(chosen->position, chosen->definition);
    world.extraction().open = !chosen->locked;
    // An exit without its row never completes (the generator refuses a map that lacks one).
    const double channel =
        chosen->definition ? engine::Numbers::seconds(chosen->definition->channel_ms()) : 0.0;
    // With a channel of 5 seconds, 2.5 seconds spent gives 0.5.
    world.extraction().progress = channel > 0.0 ? std::clamp(chosen->time / channel, 0.0, 1.0) : 0.0;
    // An exit found as inside is in range and unlocked, so select_exit cannot have refused it and
    // chosen is that same exit.
    if (inside >= 0 && channel > 0.0 && world.extraction().progress >= 1.0) {
        world.finish(true, std::string(EXTRACTED_PREFIX) + chosen->name + std::string(EXTRACTED_SUFFIX));
        return true;
    }
    return false;
}

void RaidMap::_update_guide(RaidWorld& world, double delta) {
    const RaidExit* chosen = selected_exit();
    if (!chosen) return;
    guide_timer -= delta;
    if (guide_timer <= 0.0) {
        guide_timer = GUIDE_REFRESH_SECONDS;
        guide_path = view->path(world.player_position(), chosen->position);
    }
    // With no route the guide points straight at the exit, walls or not.
    if (guide_path.empty()) {
        guide_target = chosen->position;
        return;
    }
    // Fallback for when the loop below accepts no point, either because all are too near or
    // because the first far one is hidden.
    guide_target = guide_path.size() > 1 ? guide_path[1] : guide_path[0];
    const engine::Vector2 player = world.player_position();
    // Moves the target along the path to the last point in clear view. With points 40, 120, 200
    // and 280 away and the fourth hidden, the first is skipped as too near and the target is the
    // one at 200. The loop ends at the first hidden point, even if a later one could be seen.
    for (const engine::Vector2& point : guide_path) {
        if (point.distance_squared_to(player) < GUIDE_NEAR * GUIDE_NEAR) continue;
        if (!view->line_clear(player, point)) break;
        guide_target = point;
    }
}

// ---------------------------------------------------------------- enemy steering

std::int64_t RaidMap::paths_per_frame() const {
    return performance_rule ? performance_rule->paths_per_frame() : DEFAULT_PATHS_PER_FRAME;
}

double RaidMap::navigation_probe_seconds() const {
    return engine::Numbers::seconds(performance_rule ? performance_rule->navigation_probe_ms()
                                                     : DEFAULT_PROBE_MS);
}

double RaidMap::path_refresh_seconds() const {
    return engine::Numbers::seconds(performance_rule ? performance_rule->path_refresh_ms()
                                                     : DEFAULT_PATH_REFRESH_MS);
}

// Has to run before the enemies are steered in a step. Searches left over are not carried into the
// next one.
void RaidMap::begin_frame() { path_budget = paths_per_frame(); }

engine::Vector2 RaidMap::enemy_direction(EnemyRecord& enemy, engine::Vector2 destination, double delta) {
    const engine::Vector2 p = enemy.body.position;
    if (!view) return RaidWorld::straight_direction(p, destination);
    enemy.nav_probe_timer -= delta;
    const double cell = view->cell_size;
    // True before the first probe, or when the destination is more than one cell from where it was
    // at the last probe.
    const bool moved = !enemy.nav_destination || enemy.nav_destination->distance_squared_to(destination) > cell * cell;
    const bool probe = enemy.nav_probe_timer <= 0.0 || moved;
    if (probe) {
        enemy.nav_probe_timer = navigation_probe_seconds();
        enemy.nav_destination = destination;
        // The answer is kept until the next probe, so the line check is not repeated for every
        // enemy on every step.
        enemy.nav_direct = view->line_clear(p, destination);
    }
    // Leaves before path_timer is counted down, so the stored path and its timer stand still while
    // the way is clear.
    if (enemy.nav_direct) return RaidWorld::straight_direction(p, destination);

    enemy.path_timer -= delta;
    // An enemy that finds the budget spent keeps its expired timer and its old path, and tries
    // again on its next call. With a budget of 3 and five enemies due, three search and two wait.
    if (enemy.path_timer <= 0.0 && path_budget > 0) {
        --path_budget;
        enemy.path_timer = path_refresh_seconds();
        enemy.path = view->path(p, destination);
    }
    std::vector<engine::Vector2>& path = enemy.path;
    std::size_t reached = 0;
    // Counts the leading waypoints already reached and stops at the first that is farther away, so
    // later ones stay even if they lie close.
    while (reached < path.size() && path[reached].distance_squared_to(p) < WAYPOINT_REACHED * WAYPOINT_REACHED) {
        ++reached;
    }
    path.erase(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(reached));
    // Cuts a corner by dropping the first waypoint when the second is in clear view. Tying this to
    // a probe limits the line checks and removes at most one waypoint per probe.
    if (probe && path.size() >= 2 && view->line_clear(p, path[1])) path.erase(path.begin());
    // No path gives no direction. A search that found nothing is repeated once path_timer has run
    // out again.
    if (path.empty()) return {};
    return RaidWorld::straight_direction(p, path.front());
}

}  // namespace game
