/*
 * Turns a tower floor into a rift floor: the base generator builds it, then the enemy counts are
 * redrawn and the health and attack multipliers set from the floor's tier. `configure` must
 * succeed first, as `generate_floor` fails without the rift rule.
 */
#include "features/raid/rift/rift_generator.h"

#include <algorithm>

namespace game {

bool RiftGenerator::configure(const ConfigCatalog& catalog, std::string_view map_id) {
    // Dropped first, so a failed call cannot leave the rule of an earlier map in use.
    rift_rule.reset();
    if (!TowerGenerator::configure(catalog, map_id)) return false;
    const auto rule_row = catalog.get<RiftRuleDef>(RULE_ID);
    if (!rule_row || rule_row->map_id() != map_id) return _fail(MISSING_RIFT_RULE);
    rift_rule = rule_row;
    return true;
}

std::int64_t RiftGenerator::tier(std::int64_t floor_number) const {
    const std::int64_t interval = rift_rule ? std::max<std::int64_t>(1, rift_rule->card_interval()) : 1;
    // With an interval of 5, floors 1 to 5 are tier 0 and floor 6 starts tier 1.
    return std::max<std::int64_t>(0, floor_number - 1) / interval;
}

TowerFloor RiftGenerator::generate_floor(std::string_view seed_text, std::int64_t floor_number) {
    if (!rift_rule) return _fail_floor(MISSING_RIFT_RULE);
    TowerFloor floor = TowerGenerator::generate_floor(seed_text, floor_number);
    if (floor.empty()) return floor;

    const RiftRuleDef& rule = *rift_rule;
    const std::int64_t t = tier(floor_number);
    // The tier stays below 2^31 and the step below 101, so the sum cannot overflow.
    const std::int64_t maximum = std::min(rule.enemy_count_cap(), rule.enemy_count_base() + t * rule.enemy_count_step());
    // The lower bound is half the maximum, raised to `MIN_ENEMIES` but never above the maximum,
    // which keeps the range valid.
    const std::int64_t minimum = std::min(maximum, std::max(MIN_ENEMIES, maximum / 2));
    engine::SeededStream draws =
        SeededDraws::stream(seed_text, std::string(ENEMIES_PURPOSE_PREFIX) + std::to_string(floor_number));
    const std::int64_t total = std::max<std::int64_t>(1, draws.range_int(minimum, maximum));

    std::vector<SpeciesCount> species = floor.enemy_counts;
    // Sorting by id fixes which species each drawn index means, and which are dropped when there
    // are more kinds than enemies: the last by id.
    std::sort(species.begin(), species.end(),
              [](const SpeciesCount& a, const SpeciesCount& b) { return a.monster_id < b.monster_id; });
    while (static_cast<std::int64_t>(species.size()) > total) species.pop_back();
    // The base counts are discarded. With 3 kinds and a total of 7, each kind starts at 1 and the
    // 4 others are drawn one by one.
    for (SpeciesCount& entry : species) entry.count = 1;
    const auto kinds = static_cast<std::int64_t>(species.size());
    if (kinds > 0) {
        for (std::int64_t extra = total - kinds; extra > 0; --extra) {
            ++species[static_cast<std::size_t>(draws.range_int(0, kinds - 1))].count;
        }
    }

    floor.enemy_counts = std::move(species);
    floor.enemy_total = kinds > 0 ? total : 0;
    floor.kind = MapLayout::Kind::rift;
    floor.version = std::string(VERSION);
    // Grows linearly, not compounded: tier 2 with a step of 1500 gives 1.3.
    floor.rift_hp_multiplier = 1.0 + static_cast<double>(t) * static_cast<double>(rule.hp_step_bp()) / 10000.0;
    floor.rift_attack_multiplier = 1.0 + static_cast<double>(t) * static_cast<double>(rule.attack_step_bp()) / 10000.0;
    const std::int64_t interval = std::max<std::int64_t>(1, rule.card_interval());
    floor.rift_elite_floor = floor_number % interval == 0;
    return floor;
}

}  // namespace game
