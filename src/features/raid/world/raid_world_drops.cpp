// Ground drops, containers, container search, extraction on static maps and the interaction hint.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/numbers.h"
#include "features/raid/layout/map_layout.h"
#include "features/raid/layout/seeded_draws.h"
#include "features/raid/rules/loot_resolver.h"
#include "features/raid/world/raid_world.h"
#include "features/session/saturating_math.h"

namespace game {

namespace {

constexpr double GOLDEN_ANGLE = 2.399963;
constexpr double SPIRAL_STEP = 0.55;
constexpr double FIRST_RING = 54.0;
constexpr double RING_STEP = 22.0;
constexpr int RING_ATTEMPTS = 12;
constexpr double WOBBLE_RATE = 18.0;


void add_unique(std::vector<std::string>& list, const std::string& value) {
    if (!value.empty() && std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// `value` kept `margin` inside [0, extent]; the middle when the extent is narrower than that.
double inside(double value, double margin, double extent) {
    const double lo = margin, hi = extent - margin;
    if (hi < lo) return extent * 0.5;
    return std::clamp(value, lo, hi);
}

}  // namespace

// ---------------------------------------------------------------- drops

void RaidWorld::_prepare_drops() {
    drop_index.clear();
    drop_icon_paths.clear();
    if (!catalog) return;
    std::vector<std::string> pools;
    for (const auto& rule : catalog->rows<MonsterDropDef>()) add_unique(pools, rule->loot_pool_id());
    for (const auto& container : catalog->rows<LootContainerDef>()) {
        add_unique(pools, container->loot_pool_id());
        if (container->equipment_chance_bp() > 0) add_unique(pools, LootResolver::equipment_pool(*container));
    }
    for (const std::string& pool : pools) {
        for (const auto& entry : catalog->entries_for_pool(pool)) {
            if (entry->result_kind() != "item") continue;
            const auto item = catalog->get_item(LootResolver::entry_item(*entry));
            const auto icon = item ? catalog->get<AssetDef>(item->icon_asset_id()) : nullptr;
            if (icon) add_unique(drop_icon_paths, icon->path());
        }
    }
}

std::int64_t RaidWorld::_drop_count() const {
    return static_cast<std::int64_t>(
        std::count_if(drops.begin(), drops.end(), [](const DropRecord& drop) { return !drop.removed; }));
}

void RaidWorld::_sync_drop_index() {
    if (drop_index.count() != _drop_count()) drop_index.rebuild(drops);
}

void RaidWorld::_remove_drop(DropRecord& drop) {
    drop.removed = true;
    // Cleared rather than edited: the next landing search rebuilds it from what is left.
    drop_index.clear();
}

std::string RaidWorld::_drop_label(const DropRecord& drop) const {
    std::string rarity_name;
    if (drop.rarity) {
        rarity_name = catalog->text(drop.rarity->name_key());
    } else if (const auto item = catalog->get_item(drop.item_id)) {
        rarity_name = item->rarity_id();
    }
    return rarity_name + " ×" + std::to_string(drop.count);
}

DropRecord* RaidWorld::_spawn_drop(std::string_view item_id, std::int64_t count, engine::Vector2 point,
                                   std::optional<engine::Vector2> launch_origin) {
    if (!catalog || !_runtime || count <= 0 || !point.is_finite()) return nullptr;
    const auto item = catalog->get_item(item_id);
    const auto rule = item ? catalog->get<WorldDropDef>(item->world_drop_id()) : nullptr;
    if (!item || !rule) return nullptr;
    if (launch_origin && !launch_origin->is_finite()) launch_origin = point;

    if (!launch_origin) {
        // Dropped from the bag onto a landed stack of the same item: that stack grows and keeps
        // its age.
        const double reach = static_cast<double>(_runtime->actor_radius());
        for (DropRecord& drop : drops) {
            if (drop.removed || !drop.landed || drop.item_id != item_id) continue;
            if (drop.position.distance_to(point) >= reach) continue;
            drop.count = SaturatingMath::add(drop.count, count);
            drop.label = _drop_label(drop);
            return &drop;
        }
    }

    DropRecord drop;
    ++_drop_serial;
    drop.uid = _claim_uid({}, "drop", _drop_serial);
    drop.item_id = item->id();
    drop.count = count;
    drop.position = point;
    drop.launched = launch_origin.has_value();
    drop.launch_origin = launch_origin.value_or(point);
    drop.landed = !drop.launched;
    drop.shown = true;
    drop.reduced_motion = _reduced_motion();
    drop.rule = rule;
    drop.rarity = catalog->get<RarityDef>(item->rarity_id());
    if (const auto icon = catalog->get<AssetDef>(item->icon_asset_id())) drop.icon = icon->path();
    drop.label = _drop_label(drop);
    _sync_drop_index();
    drops.push_back(std::move(drop));
    drop_index.add(point);
    return &drops.back();
}

void RaidWorld::_burst_loot(const std::vector<LootRow>& rows, engine::Vector2 origin) {
    if (!catalog) return;
    if (!origin.is_finite()) origin = player_position;
    std::int64_t stack_index = 0;
    for (const LootRow& row : rows) {
        const auto item = catalog->get_item(row.item_id);
        if (!item) continue;
        const std::int64_t max_stack = std::max<std::int64_t>(1, item->max_stack());
        std::int64_t remaining = row.count;
        while (remaining > 0) {
            // Past the limit, the rest of the row lands as one stack.
            const std::int64_t count =
                stack_index >= BURST_STACK_LIMIT - 1 ? remaining : std::min(remaining, max_stack);
            const engine::Vector2 landing = _landing_point(stack_index, origin);
            _spawn_drop(row.item_id, count, landing, origin);
            remaining -= count;
            ++stack_index;
        }
    }
}

engine::Vector2 RaidWorld::_landing_point(std::int64_t stack_index, engine::Vector2 origin) {
    _sync_drop_index();
    const auto on_map = [this](engine::Vector2 p) {
        return engine::Vector2{inside(p.x, LANDING_EDGE, world_size.x), inside(p.y, LANDING_EDGE, world_size.y)};
    };
    const double start = static_cast<double>(stack_index) * GOLDEN_ANGLE;
    for (int attempt = 0; attempt < LANDING_ATTEMPTS; ++attempt) {
        const double radius = FIRST_RING + RING_STEP * static_cast<double>(attempt / RING_ATTEMPTS);
        const engine::Vector2 candidate =
            on_map(origin + engine::Vector2::from_angle(start + attempt * SPIRAL_STEP) * radius);
        if (drop_index.occupied(candidate)) continue;
        if (_landing_clear(origin, candidate)) return candidate;
    }
    // Crowded: the first clear point of the inner ring, other drops ignored.
    for (int attempt = 0; attempt < LANDING_ATTEMPTS; ++attempt) {
        const engine::Vector2 candidate = on_map(origin + engine::Vector2::from_angle(attempt * SPIRAL_STEP) * FIRST_RING);
        if (_landing_clear(origin, candidate)) return candidate;
    }
    return on_map(origin);
}

bool RaidWorld::_landing_clear(engine::Vector2 origin, engine::Vector2 candidate) const {
    return !space.intersect_circle(candidate, LANDING_CLEARANCE, SOLID_LAYER) && _attack_path_clear(origin, candidate);
}

void RaidWorld::clear_ground_drops() {
    for (DropRecord& drop : drops) drop.removed = true;
    drop_index.clear();
    _sweep_between_steps();
}

void RaidWorld::_update_drops(double delta) {
    const bool reduced = _reduced_motion();
    // From the last to the first, as the removal rule reads.
    for (std::size_t i = drops.size(); i-- > 0;) {
        DropRecord& drop = drops[i];
        if (drop.removed) continue;
        if (!drop.rule) {
            // Made without its item's ground rule: it could never be picked up.
            _remove_drop(drop);
            continue;
        }
        drop.reduced_motion = reduced;
        // Landed drops off screen are not advanced.
        if (drop.shown || !drop.landed) {
            drop.view_age += delta;
            if (!drop.landed && engine::Numbers::time_reached(drop.view_age, DropRecord::FLIGHT_SECONDS)) {
                drop.landed = true;
            }
        }
        const bool on_screen = _camera.point_on_screen(drop.view_position());
        drop.age += delta;
        drop.offscreen_age = on_screen ? 0.0 : drop.offscreen_age + delta;
        const double remaining = engine::Numbers::seconds(drop.rule->lifetime_ms()) - drop.age;
        if (remaining <= engine::Numbers::TIME_EPSILON ||
            drop.offscreen_age + engine::Numbers::TIME_EPSILON >= engine::Numbers::seconds(drop.rule->offscreen_lifetime_ms())) {
            _remove_drop(drop);
            continue;
        }
        drop.shown = on_screen;
        const double fade = engine::Numbers::seconds(drop.rule->fade_ms());
        drop.opacity = fade > 0.0 ? std::clamp(remaining / fade, 0.0, 1.0) : 1.0;
    }
}

int RaidWorld::_nearest_drop() const {
    int best = -1;
    double best_distance = 0.0;
    for (std::size_t i = 0; i < drops.size(); ++i) {
        const DropRecord& drop = drops[i];
        if (drop.removed || !drop.landed || !drop.rule) continue;
        const double distance = drop.position.distance_to(player_position);
        if (distance > drop.rule->interact_range()) continue;
        // The earlier drop wins a tie.
        if (best >= 0 && !(distance < best_distance)) continue;
        if (!_attack_path_clear(player_position, drop.position)) continue;
        best = static_cast<int>(i);
        best_distance = distance;
    }
    return best;
}

// ---------------------------------------------------------------- containers and search

ContainerRecord* RaidWorld::_spawn_container(std::string_view id, engine::Vector2 point, std::string_view uid) {
    if (!catalog) return nullptr;
    const auto definition = catalog->get<LootContainerDef>(id);
    if (!definition || !point.is_finite()) return nullptr;
    ContainerRecord container;
    ++_container_serial;
    container.uid = _claim_uid(uid, "container", _container_serial);
    container.id = definition->id();
    container.position = point;
    container.definition = definition;
    container.reduced_motion = _reduced_motion();
    if (random_map) container.loot_rng = _loot_stream(container.uid);
    containers.push_back(std::move(container));
    return &containers.back();
}

engine::SeededStream RaidWorld::_loot_stream(std::string_view uid) const {
    const MapLayout* layout = random_map ? random_map->map_layout() : nullptr;
    const std::string& seed = layout && !layout->seed.empty() ? layout->seed : seed_text;
    return SeededDraws::stream(seed, std::string(uid) + ":loot");
}

void RaidWorld::_open_container(ContainerRecord& container) {
    if (container.opened) return;
    container.opened = true;
    container.wobble_phase = 0.0;
    container.open_age = 0.0;
    container.opening = container.reduced_motion ? 1.0 : 0.0;
}

void RaidWorld::_update_containers(double delta) {
    const bool reduced = _reduced_motion();
    for (ContainerRecord& container : containers) {
        if (container.removed) continue;
        container.reduced_motion = reduced;
        container.being_searched = is_searching() && container.uid == _search_uid;
        if (container.opened) {
            container.open_age += delta;
            container.opening =
                reduced ? 1.0 : std::clamp(container.open_age / ContainerRecord::OPEN_SECONDS, 0.0, 1.0);
        } else if (container.being_searched && !reduced) {
            container.wobble_phase += WOBBLE_RATE * delta;
        }
    }
}

int RaidWorld::_nearest_container() const {
    if (!_runtime) return -1;
    const double reach = static_cast<double>(_runtime->interaction_range());
    int best = -1;
    double best_distance = 0.0;
    for (std::size_t i = 0; i < containers.size(); ++i) {
        const ContainerRecord& container = containers[i];
        if (container.removed || container.searched || !container.definition) continue;
        const double distance = container.position.distance_to(player_position);
        if (distance > reach) continue;
        // The later container wins a tie.
        if (best >= 0 && distance > best_distance) continue;
        if (!_attack_path_clear(player_position, container.position)) continue;
        best = static_cast<int>(i);
        best_distance = distance;
    }
    return best;
}

bool RaidWorld::is_searching() const { return _search_index >= 0; }

void RaidWorld::_cancel_search() {
    _search_index = -1;
    _search_uid.clear();
    _search_time = 0.0;
    search_progress = 0.0;
}

void RaidWorld::_update_search(double delta) {
    if (!is_searching()) return;
    ContainerRecord* container = find_container(_search_uid);
    if (!container || container->searched || !container->definition || !_runtime) {
        _cancel_search();
        return;
    }
    const double reach = static_cast<double>(_runtime->interaction_range());
    if (input_blocked || container->position.distance_to(player_position) > reach ||
        !_attack_path_clear(player_position, container->position)) {
        _cancel_search();
        return;
    }
    _search_time += delta;
    search_progress = std::clamp(_search_time / std::max(_search_duration, 0.001), 0.0, 1.0);
    if (!engine::Numbers::time_reached(_search_time, _search_duration)) return;

    container->searched = true;
    _open_container(*container);
    const std::vector<LootRow> rows =
        LootResolver::container_loot(*catalog, *container->definition, container->loot_rng ? *container->loot_rng : rng);
    const engine::Vector2 origin = container->position;
    _cancel_search();
    _burst_loot(rows, origin);
    _say(SEARCH_DONE);
}

// ---------------------------------------------------------------- static extraction and the hint

void RaidWorld::_update_static_extraction(double delta, bool took_damage) {
    if (!_exit_def || !_runtime || !session) return;
    const ExtractionPointDef& exit = *_exit_def;
    const bool inside_exit = player_position.distance_to(exit_position) <= static_cast<double>(_runtime->exit_radius());
    const bool open = engine::Numbers::time_reached(session->raid.elapsed, engine::Numbers::seconds(exit.open_after_ms()));
    extraction_inside = inside_exit;
    extraction_open = open;
    if (took_damage && exit.reset_on_damage()) {
        _exit_time = 0.0;
        _say(EXIT_RESET);
    } else if (inside_exit && open) {
        _exit_time += delta;
    } else if (!inside_exit && exit.reset_on_leave()) {
        _exit_time = 0.0;
    }
    const double channel = engine::Numbers::seconds(exit.channel_ms());
    extraction_progress = std::clamp(_exit_time / std::max(channel, 0.001), 0.0, 1.0);
    if (inside_exit && open && engine::Numbers::time_reached(_exit_time, channel)) _finish(true, EXTRACTED);
}

void RaidWorld::_update_hint() {
    if (_pending_settlement) {
        interact_hint = std::string(RETRY_HINT);
        return;
    }
    interact_hint.clear();
    if (is_searching() || !catalog) return;
    if (const int index = _nearest_drop(); index >= 0) {
        const DropRecord& drop = drops[static_cast<std::size_t>(index)];
        const auto item = catalog->get_item(drop.item_id);
        const std::string rarity_name = drop.rarity ? catalog->text(drop.rarity->name_key()) : std::string();
        interact_hint = std::string(PICKUP_HINT) + rarity_name + "\n" +
                        (item ? catalog->text(item->name_key()) : drop.item_id) + " ×" + std::to_string(drop.count);
        return;
    }
    if (_nearest_container() >= 0) {
        interact_hint = std::string(SEARCH_HINT);
        return;
    }
    if (random_map && random_map->can_unlock(*this)) {
        interact_hint = is_tower ? random_map->interaction_hint(*this) : std::string(BEACON_HINT);
    }
}

void RaidWorld::_update_feedback(double delta) {
    _update_dying_enemies(delta);
    _update_drops(delta);
    _update_containers(delta);
}

}  // namespace game
