// The raid's fixed step on the shipped static test map: 600 steps (ten seconds of play) of the
// player walking in circles among the rocks, with the four spawned enemies and two containers;
// and the same with 150 enemies of every shipped monster chasing and attacking the player.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/config/config_catalog.h"
#include "core/config/file_resource_inspector.h"
#include "engine/core/package_files.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "features/raid/raid_world.h"
#include "features/session/game_session.h"
#include "features/session/memory_save_file_system.h"

namespace {

constexpr int STEPS = 600;
constexpr int CROWD = 150;

// The shipped pack, a new profile in memory and a world on the test map; `error` says what failed.
struct StaticRaid {
    StaticRaid() {
        if (catalog.load_pack() != game::ConfigCatalog::LoadStatus::ok) {
            error = catalog.last_error();
        } else if (!session.setup(catalog, "/saves/profile.json") || !session.begin_raid("map_test")) {
            error = session.last_error();
        } else if (!world.setup(session, "map_test")) {
            error = world.last_error;
        }
    }

    // STEPS steps per iteration of the player walking in circles; `immortal` keeps its life full.
    void run(benchmark::State& state, bool immortal) {
        int step = 0;
        for (auto _ : state) {
            // The raid clock starts over, so the test map's time limit never ends the run.
            session.raid.elapsed = 0.0;
            for (int i = 0; i < STEPS; ++i, ++step) {
                if (immortal) session.raid.hp = session.raid.max_hp;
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

    std::filesystem::path root = engine::PackageFiles::default_root();
    engine::SdlImageDecoder images;
    game::FileResourceInspector inspector{root, images};
    game::ConfigCatalog catalog{root, inspector};
    game::GameSession session{std::make_shared<game::MemorySaveFileSystem>()};
    game::RaidWorld world{inspector};
    std::string error;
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
    const engine::Vector2 centre = world.player_position + engine::Vector2{500, 0};
    for (int i = 0; i < CROWD; ++i) {
        const engine::Vector2 at = centre + engine::Vector2::from_angle(i * 2.399963) * (120.0 + 4.0 * i);
        const std::string uid = world._spawn_enemy(monsters[i % monsters.size()], at);
        if (game::EnemyRecord* enemy = world.find_enemy(uid)) enemy->state = "chase";
    }
    raid.run(state, true);
    state.counters["hits_taken"] = static_cast<double>(raid.session.raid.damage_events);
}
BENCHMARK(BM_StaticRaidEnemySteps)->Unit(benchmark::kMicrosecond);

}  // namespace
