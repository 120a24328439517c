// The raid's fixed step on the shipped static test map: 600 steps (ten seconds of play) of the
// player walking in circles among the rocks, with the four spawned enemies and two containers;
// and the same with 150 enemies of every shipped monster chasing and attacking the player.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/config/config_catalog.h"
#include "core/config/file_resource_inspector.h"
#include "engine/core/package_files.h"
#include "features/raid/raid_world.h"
#include "features/session/game_session.h"
#include "features/session/memory_save_file_system.h"

namespace {

constexpr int STEPS = 600;

void BM_StaticRaidSteps(benchmark::State& state) {
    const auto root = engine::PackageFiles::default_root();
    game::FileResourceInspector inspector(root);
    game::ConfigCatalog catalog(root, inspector);
    if (catalog.load_pack() != game::ConfigCatalog::LoadStatus::ok) {
        state.SkipWithError(catalog.last_error().c_str());
        return;
    }
    game::GameSession session(std::make_shared<game::MemorySaveFileSystem>());
    if (!session.setup(catalog, "/saves/profile.json") || !session.begin_raid("map_test")) {
        state.SkipWithError(session.last_error().c_str());
        return;
    }
    game::RaidWorld world(inspector);
    if (!world.setup(session, "map_test")) {
        state.SkipWithError(world.last_error.c_str());
        return;
    }
    int step = 0;
    for (auto _ : state) {
        // The raid clock starts over, so the test map's time limit never ends the run.
        session.raid.elapsed = 0.0;
        for (int i = 0; i < STEPS; ++i, ++step) {
            world.move_input = {std::cos(step * 0.01), std::sin(step * 0.013)};
            world.step(1.0 / 60.0);
        }
        if (!world.can_step()) {
            state.SkipWithError("the raid ended during the run");
            break;
        }
        benchmark::DoNotOptimize(world.player_position);
    }
    state.SetItemsProcessed(state.iterations() * STEPS);
}
BENCHMARK(BM_StaticRaidSteps)->Unit(benchmark::kMicrosecond);

constexpr int CROWD = 150;

// One step with 150 enemies around the player on the test map: they see it, chase it, wind up,
// strike, shoot, charge and cast zones. The player cannot die, so the crowd keeps attacking.
void BM_StaticRaidEnemySteps(benchmark::State& state) {
    const auto root = engine::PackageFiles::default_root();
    game::FileResourceInspector inspector(root);
    game::ConfigCatalog catalog(root, inspector);
    if (catalog.load_pack() != game::ConfigCatalog::LoadStatus::ok) {
        state.SkipWithError(catalog.last_error().c_str());
        return;
    }
    game::GameSession session(std::make_shared<game::MemorySaveFileSystem>());
    if (!session.setup(catalog, "/saves/profile.json") || !session.begin_raid("map_test")) {
        state.SkipWithError(session.last_error().c_str());
        return;
    }
    game::RaidWorld world(inspector);
    if (!world.setup(session, "map_test")) {
        state.SkipWithError(world.last_error.c_str());
        return;
    }
    std::vector<std::string> monsters;
    for (const auto& monster : catalog.rows<game::MonsterDef>()) monsters.push_back(monster->id());
    // A ring of rings around the player's start, out to about 700 units.
    const engine::Vector2 centre = world.player_position + engine::Vector2{500, 0};
    for (int i = 0; i < CROWD; ++i) {
        const double angle = i * 2.399963;  // the golden angle spreads them evenly
        const double distance = 120.0 + 4.0 * i;
        const engine::Vector2 at = centre + engine::Vector2::from_angle(angle) * distance;
        const std::string uid = world._spawn_enemy(monsters[i % monsters.size()], at);
        if (game::EnemyRecord* enemy = world.find_enemy(uid)) enemy->state = "chase";
    }
    std::int64_t attacks = 0;
    int step = 0;
    for (auto _ : state) {
        session.raid.elapsed = 0.0;
        for (int i = 0; i < STEPS; ++i, ++step) {
            session.raid.hp = session.raid.max_hp;
            world.move_input = {std::cos(step * 0.01), std::sin(step * 0.013)};
            world.step(1.0 / 60.0);
        }
        if (!world.can_step()) {
            state.SkipWithError("the raid ended during the run");
            break;
        }
        attacks += static_cast<std::int64_t>(world.projectiles.size() + world.enemy_combat.zones.size());
        benchmark::DoNotOptimize(world.player_position);
    }
    state.counters["shots_and_zones"] = benchmark::Counter(static_cast<double>(attacks), benchmark::Counter::kAvgIterations);
    state.counters["damage_events"] = static_cast<double>(session.raid.damage_events);
    state.SetItemsProcessed(state.iterations() * STEPS);
}
BENCHMARK(BM_StaticRaidEnemySteps)->Unit(benchmark::kMicrosecond);

}  // namespace
