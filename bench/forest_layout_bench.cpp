#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "features/raid/map/map_generator.h"
#include "features/raid/map/map_validator.h"

namespace {

using game::ChunkTemplate;
using game::MapGenerator;
using game::MapLayout;
using game::MapValidator;

// Ten templates inside the chunk contract (odd sizes 9..13 by 7..9, seven slots, blocks off the
// central cross), the way a shipped pack holds them; one of them has a slot beside a block, so
// some builds are rejected and the retries and the fallback are part of the run.
std::vector<ChunkTemplate> templates() {
    const std::vector<game::Cell> slots = {{0, 0}, {2, 0}, {-2, 0}, {0, 2}, {0, -2}, {2, 2}, {-2, -2}};
    std::vector<ChunkTemplate> out;
    const game::Cell sizes[] = {{9, 7}, {9, 9}, {11, 7}, {11, 9}, {13, 7}, {13, 9}, {9, 7}, {11, 9}, {13, 9}};
    int n = 0;
    for (const game::Cell size : sizes) {
        const int hx = size.x / 2;
        const int hy = size.y / 2;
        out.push_back({"chunk_" + std::to_string(n++), size, {{-hx, -hy}, {hx, hy}, {3, 2}, {-3, -2}}, slots, 10 + n});
    }
    out.push_back({"chunk_cramped", {9, 7}, {{3, 2}}, {{0, 0}, {-2, 0}, {3, 1}, {0, -2}, {0, 2}, {-2, 2}, {2, -2}}, 4});
    return out;
}

MapGenerator configured() {
    game::ForestRule rule;
    rule.extra_links = 4;
    rule.max_attempts = 3;
    rule.container_count = 22;
    rule.encounter_count = 15;
    rule.landmark_count = 6;
    rule.supply_container_id = "container_supply";
    rule.rare_container_id = "container_rare";
    rule.heal_container_id = "container_heal";
    const std::vector<game::EncounterGroup> groups = {
        {"group_outer", "outer", 50, {{"monster_moss", 2}}},
        {"group_outer_mixed", "outer", 30, {{"monster_moss", 1}, {"monster_slug", 2}}},
        {"group_inner", "inner", 50, {{"monster_bat", 1}}},
        {"group_inner_trio", "inner", 30, {{"monster_bat", 3}}},
    };
    // Exit rows are not needed to build; three placeholders satisfy the configuration check.
    MapGenerator generator;
    generator.configure_from(rule, templates(), groups, {nullptr, nullptr, nullptr}, "bench");
    return generator;
}

void BM_GenerateAndValidateOneLayout(benchmark::State& state) {
    MapGenerator generator = configured();
    std::int64_t n = 0;
    for (auto _ : state) {
        const MapLayout layout = generator.generate("bench-" + std::to_string(n++));
        const std::string reason = MapValidator::validate(layout);
        if (layout.empty() || !reason.empty()) {
            state.SkipWithError("a generated layout did not validate");
            break;
        }
        benchmark::DoNotOptimize(layout.walkable.size());
    }
}
BENCHMARK(BM_GenerateAndValidateOneLayout)->Unit(benchmark::kMillisecond);

void BM_ValidateOneLayout(benchmark::State& state) {
    MapGenerator generator = configured();
    const MapLayout layout = generator.generate("validate");
    for (auto _ : state) benchmark::DoNotOptimize(MapValidator::validate(layout));
}
BENCHMARK(BM_ValidateOneLayout)->Unit(benchmark::kMicrosecond);

// The property over 1,000 seeds: every seed ends in a playable layout (its own, a retry's or the
// fallback's) with one recorded reason per rejected attempt.
void BM_ThousandSeedsAllValidateOrFallBack(benchmark::State& state) {
    MapGenerator generator = configured();
    std::int64_t fallbacks = 0;
    std::int64_t rejections = 0;
    for (auto _ : state) {
        fallbacks = 0;
        rejections = 0;
        for (int seed = 0; seed < 1000; ++seed) {
            const MapLayout layout = generator.generate("property-" + std::to_string(seed));
            if (layout.empty() || !MapValidator::validate(layout).empty()) {
                state.SkipWithError(("seed property-" + std::to_string(seed) + " failed: " + generator.last_error()).c_str());
                return;
            }
            // A layout from attempt k carries the k earlier reasons; the fallback carries all three.
            const std::string requested = "property-" + std::to_string(seed);
            const std::size_t k = layout.rejections.size();
            const bool consistent = layout.requested_seed == requested &&
                                    (layout.fallback ? k == 3 && layout.seed == MapGenerator::FALLBACK_SEED
                                                     : layout.seed == (k == 0 ? requested : requested + ":retry:" + std::to_string(k)));
            if (!consistent) {
                state.SkipWithError(("seed " + requested + " has inconsistent rejections").c_str());
                return;
            }
            fallbacks += layout.fallback ? 1 : 0;
            rejections += static_cast<std::int64_t>(layout.rejections.size());
        }
    }
    state.counters["fallbacks"] = static_cast<double>(fallbacks);
    state.counters["rejections"] = static_cast<double>(rejections);
}
BENCHMARK(BM_ThousandSeedsAllValidateOrFallBack)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
