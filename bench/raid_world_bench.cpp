// The raid's fixed step on the shipped static test map: 600 steps (ten seconds of play) of the
// player walking in circles among the rocks, with the four spawned enemies and two containers;
// and the same with 150 enemies of every shipped monster chasing and attacking the player.
// On the shipped forest: a guided walk between the exits with reinforcements, 150 enemies
// hunting the player through the grid, and one grid path across the map. The crowd benchmarks
// set their crowd up again before every iteration, outside the timed region, so each iteration
// measures the same fight (a crowd that leaves or goes idle would measure an emptier map).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/config_catalog.h"
#include "core/config/file_resource_inspector.h"
#include "engine/core/package_files.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "features/raid/map/raid_map.h"
#include "features/raid/modes/raid_modes.h"
#include "features/raid/world/raid_world.h"
#include "features/session/game_session.h"
#include "features/session/memory_save_file_system.h"

namespace {

constexpr int STEPS = 600;
constexpr int CROWD = 150;
// A crowd's iteration is one second: set up again every second, it never has the time to calm
// down or wander off, so every iteration is the same fight.
constexpr int CROWD_STEPS = 60;

// Living enemies, and those of them chasing the player.
struct CrowdCount {
    std::int64_t living = 0;
    std::int64_t chasing = 0;

    static CrowdCount of(const game::RaidWorld& world) {
        CrowdCount count;
        for (const game::EnemyRecord& e : world.enemies()) {
            if (e.removed || !e.alive) continue;
            ++count.living;
            if (e.state == game::EnemyState::chase) ++count.chasing;
        }
        return count;
    }
};

// A crowd placed again before every iteration: the floor cleared, the player back at its start
// and every enemy chasing at its own point. The count at the end of each iteration is compared
// with the first: a crowd that thinned or calmed down by more than a tenth means the iterations
// did different work, and the benchmark fails rather than report a time.
class CrowdRebuild {
public:
    static constexpr double TOLERANCE = 0.1;

    CrowdRebuild(game::RaidWorld& world, std::function<int()> spawn) : world_(world), spawn_(std::move(spawn)) {
        start_ = world.player_position();
    }

    void reset() {
        world_.clear_floor();
        world_.projectiles().clear();
        world_.place_player(start_);
        placed_ = spawn_();
    }

    // After an iteration: false (with `error`) when its crowd differs from the first one's.
    bool check_iteration() {
        last_ = CrowdCount::of(world_);
        if (!first_) {
            first_ = last_;
            return true;
        }
        const auto off = [](std::int64_t a, std::int64_t b) {
            return std::llabs(a - b) > static_cast<std::int64_t>(TOLERANCE * static_cast<double>(b));
        };
        if (!off(last_.living, first_->living) && !off(last_.chasing, first_->chasing)) return true;
        error = "the crowd changed between iterations: " + std::to_string(first_->living) + " living, " +
                std::to_string(first_->chasing) + " chasing, then " + std::to_string(last_.living) + ", " +
                std::to_string(last_.chasing);
        return false;
    }

    void report(benchmark::State& state) const {
        state.counters["placed"] = placed_;
        state.counters["living"] = static_cast<double>(last_.living);
        state.counters["chasing"] = static_cast<double>(last_.chasing);
    }

    std::string error;

private:
    game::RaidWorld& world_;
    std::function<int()> spawn_;
    engine::Vector2 start_;
    int placed_ = 0;
    std::optional<CrowdCount> first_;
    CrowdCount last_;
};

// The shipped pack, a new profile in memory and a world on `map_id` (seeded by `seed` on a
// generated map); `error` says what failed.
struct ShippedRaid {
    ShippedRaid(std::string_view map_id, std::string_view seed = {}) {
        game::RaidModes::install(world);
        if (catalog.load_pack() != game::ConfigCatalog::LoadStatus::ok) {
            error = catalog.last_error();
        } else if (!session.setup(catalog, "/saves/profile.json") || !session.begin_raid(map_id)) {
            error = session.last_error();
        } else if (!world.setup(session, map_id, seed)) {
            error = world.last_error();
        }
    }

    // STEPS steps per iteration (CROWD_STEPS with a crowd); `steer(step)` sets the inputs before each one. The raid clock
    // starts over each iteration, so a map's time limit never ends the run. A `crowd` is set up
    // again before every iteration and checked after it, both untimed.
    template <typename Steer>
    void run(benchmark::State& state, Steer steer, CrowdRebuild* crowd = nullptr) {
        const int steps = crowd ? CROWD_STEPS : STEPS;
        int step = 0;
        for (auto _ : state) {
            if (crowd) {
                // The same crowd and the same walk every iteration.
                state.PauseTiming();
                crowd->reset();
                step = 0;
                state.ResumeTiming();
            }
            session.raid.elapsed = 0.0;
            for (int i = 0; i < steps; ++i, ++step) {
                steer(step);
                world.step(1.0 / 60.0);
            }
            if (!world.can_step()) {
                state.SkipWithError("the raid ended during the run");
                break;
            }
            benchmark::DoNotOptimize(world.player_position());
            if (crowd) {
                state.PauseTiming();
                const bool same = crowd->check_iteration();
                state.ResumeTiming();
                if (!same) {
                    state.SkipWithError(crowd->error.c_str());
                    break;
                }
            }
        }
        state.SetItemsProcessed(state.iterations() * steps);
        if (crowd) crowd->report(state);
    }

    std::filesystem::path root = engine::PackageFiles::default_root();
    engine::SdlImageDecoder images;
    game::FileResourceInspector inspector{root, images};
    game::ConfigCatalog catalog{root, inspector};
    game::GameSession session{std::make_shared<game::MemorySaveFileSystem>()};
    game::RaidWorld world{inspector};
    std::string error;
};


// The test map with the player walking in circles; `immortal` keeps its life full.
struct StaticRaid : ShippedRaid {
    StaticRaid() : ShippedRaid("map_test") {}

    void run(benchmark::State& state, bool immortal, CrowdRebuild* crowd = nullptr) {
        ShippedRaid::run(
            state,
            [&](int step) {
                if (immortal) session.raid.hp = session.raid.max_hp;
                world.set_move_input({std::cos(step * 0.01), std::sin(step * 0.013)});
            },
            crowd);
    }
};

void BM_StaticRaidSteps(benchmark::State& state) {
    StaticRaid raid;
    if (!raid.error.empty()) return state.SkipWithError(raid.error.c_str());
    raid.run(state, false);
}
BENCHMARK(BM_StaticRaidSteps)->Unit(benchmark::kMicrosecond);

// 150 enemies around the player on the test map: they see it, chase it, wind up, strike, shoot,
// charge and cast zones. The player cannot die, so the crowd keeps attacking.
void BM_StaticRaidEnemySteps(benchmark::State& state) {
    StaticRaid raid;
    if (!raid.error.empty()) return state.SkipWithError(raid.error.c_str());
    game::RaidWorld& world = raid.world;
    std::vector<std::string> monsters;
    for (const auto& monster : raid.catalog.rows<game::MonsterDef>()) monsters.push_back(monster->id());
    // Spread evenly by the golden angle over rings out to about 700 units.
    const engine::Vector2 centre = world.player_position() + engine::Vector2{500, 0};
    CrowdRebuild crowd(world, [&] {
        int placed = 0;
        for (int i = 0; i < CROWD; ++i) {
            const engine::Vector2 at = centre + engine::Vector2::from_angle(i * 2.399963) * (120.0 + 4.0 * i);
            const std::string uid = world.spawn_enemy(monsters[i % monsters.size()], at);
            if (game::EnemyRecord* enemy = world.find_enemy(uid)) {
                enemy->state = game::EnemyState::chase;
                ++placed;
            }
        }
        return placed;
    });
    raid.run(state, true, &crowd);
    state.counters["hits_taken"] = static_cast<double>(raid.session.raid.damage_events);
}
BENCHMARK(BM_StaticRaidEnemySteps)->Unit(benchmark::kMicrosecond);

// The shipped forest on a fixed seed, the player walking the grid's path to one exit, then the
// other, its life kept full.
struct ForestRaid : ShippedRaid {
    ForestRaid() : ShippedRaid("map_forest", "bench_forest") {
        if (error.empty() && !(map = dynamic_cast<game::RaidMap*>(world.random_map()))) {
            error = "the forest has no RaidMap";
        }
    }

    void run(benchmark::State& state, CrowdRebuild* crowd = nullptr) {
        int leg = 0;
        std::vector<engine::Vector2> route;
        ShippedRaid::run(
            state,
            [&](int step) {
            session.raid.hp = session.raid.max_hp;
            const engine::Vector2 target = map->exits[static_cast<std::size_t>(leg)].position;
            if (world.player_position().distance_to(target) < 150.0) leg = 1 - leg;
            if (step % 20 == 0 || route.empty()) {
                route = map->view->path(world.player_position(), target);
                if (route.size() >= 2) route.erase(route.begin());
            }
            while (!route.empty() && route.front().distance_to(world.player_position()) < 10.0) {
                route.erase(route.begin());
            }
            world.set_move_input(
                route.empty() ? engine::Vector2{}
                              : game::RaidWorld::straight_direction(world.player_position(), route.front()));
            },
            crowd);
    }

    game::RaidMap* map = nullptr;
};

// A guided walk between the north and south exits, with the shipped reinforcements arriving from
// the first minute on and distant ones leaving.
void BM_ForestRaidSteps(benchmark::State& state) {
    ForestRaid raid;
    if (!raid.error.empty()) return state.SkipWithError(raid.error.c_str());
    raid.world.spawn_director().timer = 0.0;
    raid.run(state);
    state.counters["spawned"] = static_cast<double>(raid.world.spawn_director().serial);
}
BENCHMARK(BM_ForestRaidSteps)->Unit(benchmark::kMicrosecond);

// 150 enemies on walkable cells around the start, most out of the player's sight, hunting it
// through the grid within the per-step path budget.
void BM_ForestRaidEnemySteps(benchmark::State& state) {
    ForestRaid raid;
    if (!raid.error.empty()) return state.SkipWithError(raid.error.c_str());
    game::RaidWorld& world = raid.world;
    std::vector<std::string> monsters;
    for (const auto& monster : raid.catalog.rows<game::MonsterDef>()) monsters.push_back(monster->id());
    const engine::Vector2 start = world.player_position();
    CrowdRebuild crowd(world, [&] {
        int placed = 0;
        for (int i = 0; placed < CROWD && i < CROWD * 40; ++i) {
            const engine::Vector2 at = start + engine::Vector2::from_angle(i * 2.399963) * (200.0 + 2.0 * i);
            if (!raid.map->view->line_clear(at, at, 18.0)) continue;
            const std::string uid =
                world.spawn_enemy(monsters[static_cast<std::size_t>(placed) % monsters.size()], at);
            if (game::EnemyRecord* enemy = world.find_enemy(uid)) {
                enemy->state = game::EnemyState::chase;
                enemy->reinforcement = true;
                ++placed;
            }
        }
        return placed;
    });
    raid.run(state, &crowd);
}
BENCHMARK(BM_ForestRaidEnemySteps)->Unit(benchmark::kMicrosecond);

// One path from the start to the farthest exit.
void BM_ForestGridPath(benchmark::State& state) {
    ForestRaid raid;
    if (!raid.error.empty()) return state.SkipWithError(raid.error.c_str());
    game::MapWorld& grid = *raid.map->view;
    engine::Vector2 goal = raid.map->exits[0].position;
    for (const game::RaidExit& exit : raid.map->exits) {
        if (exit.position.distance_to(raid.world.player_position()) >
            goal.distance_to(raid.world.player_position())) {
            goal = exit.position;
        }
    }
    std::size_t length = 0;
    for (auto _ : state) {
        const std::vector<engine::Vector2> path = grid.path(raid.world.player_position(), goal);
        length = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["points"] = static_cast<double>(length);
}
BENCHMARK(BM_ForestGridPath)->Unit(benchmark::kMicrosecond);

}  // namespace
