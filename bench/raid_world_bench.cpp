// The raid's fixed step on the shipped static test map: 600 steps (ten seconds of play) of the
// player walking in circles among the rocks, with the four spawned enemies and two containers.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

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

}  // namespace
