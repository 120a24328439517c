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

// Radians, about 137.5 degrees. _landing_point multiplies it by the stack number, so the stacks of
// one burst start their searches in well-spread directions.
constexpr double GOLDEN_ANGLE = 2.399963;
constexpr double SPIRAL_STEP = 0.55;
constexpr double FIRST_RING = 54.0;
constexpr double RING_STEP = 22.0;
// Tries on one ring before the radius grows. With SPIRAL_STEP, 12 * 0.55 = 6.6 radians, a little
// over a full turn (6.28), so a ring is covered once all round before the search widens.
constexpr int RING_ATTEMPTS = 12;
constexpr double WOBBLE_RATE = 18.0;


// Keeps the order in which values were first seen and drops empty ones. The scan is linear, which
// suits short lists.
void add_unique(std::vector<std::string>& list, const std::string& value) {
    if (!value.empty() && std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// `value` kept `margin` inside [0, extent]; the middle when the extent is narrower than that.
double inside(double value, double margin, double extent) {
    const double lo = margin, hi = extent - margin;
    // This case has to be handled before std::clamp, whose result is undefined when the lower
    // bound exceeds the upper. Margin 40 in an extent of 60 gives lo 40 and hi 20, so the result
    // is 30.
    if (hi < lo) return extent * 0.5;
    return std::clamp(value, lo, hi);
}

}  // namespace

// ---------------------------------------------------------------- drops

void RaidWorld::_prepare_drops() {
    // Both are emptied before the catalog check, so a world without a catalog does not keep icon
    // paths from an earlier preparation.
    drop_index_.clear();
    drop_icon_paths_.clear();
    if (!catalog_) return;
    std::vector<std::string> pools;
    for (const auto& rule : catalog_->rows<MonsterDropDef>()) add_unique(pools, rule->loot_pool_id());
    for (const auto& container : catalog_->rows<LootContainerDef>()) {
        add_unique(pools, container->loot_pool_id());
        // A container can draw from a second pool for equipment; its icons are gathered only when
        // that chance is above zero.
        if (container->equipment_chance_bp() > 0) add_unique(pools, LootResolver::equipment_pool(*container));
    }
    for (const std::string& pool : pools) {
        for (const auto& entry : catalog_->entries_for_pool(pool)) {
            if (entry->result_kind() != "item") continue;
            const auto item = catalog_->get_item(LootResolver::entry_item(*entry));
            const auto icon = item ? catalog_->get<AssetDef>(item->icon_asset_id()) : nullptr;
            if (icon) add_unique(drop_icon_paths_, icon->path());
        }
    }
}

// Removal only sets a flag, so drops_.size() can be larger than the number of live drops. This
// count is what the index is compared with.
std::int64_t RaidWorld::_drop_count() const {
    return static_cast<std::int64_t>(
        std::count_if(drops_.begin(), drops_.end(), [](const DropRecord& drop) { return !drop.removed; }));
}

void RaidWorld::_sync_drop_index() {
    // Equal counts are taken to mean that the index is current. Code that moves a live drop, or
    // swaps one for another, leaves the count unchanged and so has to clear the index itself.
    if (drop_index_.count() != _drop_count()) drop_index_.rebuild(drops_);
}

void RaidWorld::_remove_drop(DropRecord& drop) {
    // Flagged and left in place, because _update_drops calls this in the middle of its walk over
    // drops_.
    drop.removed = true;
    // Cleared rather than edited: the next landing search rebuilds it from what is left.
    drop_index_.clear();
}

// Needs catalog_ to be set, which spawn_drop checks before calling. Without a rarity record the
// item's raw rarity id stands in for the translated name. The count is part of the text, so a
// change of count needs a new label.
std::string RaidWorld::_drop_label(const DropRecord& drop) const {
    std::string rarity_name;
    if (drop.rarity) {
        rarity_name = catalog_->text(drop.rarity->name_key());
    } else if (const auto item = catalog_->get_item(drop.item_id)) {
        rarity_name = item->rarity_id();
    }
    return rarity_name + " ×" + std::to_string(drop.count);
}

DropRecord* RaidWorld::spawn_drop(std::string_view item_id, std::int64_t count, engine::Vector2 point,
                                   std::optional<engine::Vector2> launch_origin) {
    // Refusals come first and return null without using up a serial. On success the caller gets
    // either the new record or the existing stack that grew.
    if (!catalog_ || !runtime_ || count <= 0 || !point.is_finite()) return nullptr;
    const auto item = catalog_->get_item(item_id);
    const auto rule = item ? catalog_->get<WorldDropDef>(item->world_drop_id()) : nullptr;
    if (!item || !rule) return nullptr;
    // A bad origin is replaced by the landing point and not discarded, so the drop still counts as
    // launched and skips the merge below.
    if (launch_origin && !launch_origin->is_finite()) launch_origin = point;

    if (!launch_origin) {
        // Dropped from the bag onto a landed stack of the same item: that stack grows and keeps
        // its age.
        const double reach = static_cast<double>(runtime_->actor_radius());
        for (DropRecord& drop : drops_) {
            // Stacks still in flight are passed over. The first match in list order is taken, not
            // the nearest, and a stack exactly at `reach` does not match.
            if (drop.removed || !drop.landed || drop.item_id != item_id) continue;
            if (drop.position.distance_to(point) >= reach) continue;
            // The saturating add stops at the limit of the type where a plain sum would overflow.
            drop.count = SaturatingMath::add(drop.count, count);
            drop.label = _drop_label(drop);
            return &drop;
        }
    }

    DropRecord drop;
    ++drop_serial_;
    drop.uid = claim_uid({}, "drop", drop_serial_);
    drop.item_id = item->id();
    drop.count = count;
    drop.position = point;
    drop.launched = launch_origin.has_value();
    drop.launch_origin = launch_origin.value_or(point);
    // A drop put down without a launch is landed from the start, so _nearest_drop can offer it at
    // once. A launched one has to finish its flight in _update_drops first.
    drop.landed = !drop.launched;
    // Starts as shown so that the first update advances its view; that same update then sets the
    // real value from the camera.
    drop.shown = true;
    drop.reduced_motion = reduced_motion();
    drop.rule = rule;
    drop.rarity = catalog_->get<RarityDef>(item->rarity_id());
    if (const auto icon = catalog_->get<AssetDef>(item->icon_asset_id())) drop.icon = icon->path();
    drop.label = _drop_label(drop);
    // The order matters: the index is brought up to date before the new record joins drops_, then
    // the one point is added. Syncing after push_back could rebuild with the new drop included,
    // and add() would then enter it twice.
    _sync_drop_index();
    drops_.push_back(std::move(drop));
    drop_index_.add(point);
    return &drops_.back();
}

// Splits each row into stacks: 25 of an item with a maximum stack of 10 lands as 10, 10 and 5. The
// stack number runs on across rows, so later rows continue the spread. BURST_STACK_LIMIT ends the
// splitting, not the burst: each row after it still lands, as one stack.
void RaidWorld::burst_loot(const std::vector<LootRow>& rows, engine::Vector2 origin) {
    if (!catalog_) return;
    if (!origin.is_finite()) origin = player_position_;
    std::int64_t stack_index = 0;
    for (const LootRow& row : rows) {
        const auto item = catalog_->get_item(row.item_id);
        if (!item) continue;
        // At least 1, since a maximum of 0 would take nothing from `remaining` and the loop would
        // not end.
        const std::int64_t max_stack = std::max<std::int64_t>(1, item->max_stack());
        std::int64_t remaining = row.count;
        while (remaining > 0) {
            // Past the limit, the rest of the row lands as one stack.
            const std::int64_t count =
                stack_index >= BURST_STACK_LIMIT - 1 ? remaining : std::min(remaining, max_stack);
            // Found and spawned one at a time: spawn_drop enters the point in the index, so the
            // search for the next stack avoids it.
            const engine::Vector2 landing = _landing_point(stack_index, origin);
            spawn_drop(row.item_id, count, landing, origin);
            remaining -= count;
            ++stack_index;
        }
    }
}

// Draws no random numbers. The result follows from the stack number, the origin, the solid
// geometry and the drops already lying there, so a burst does not disturb the loot streams.
engine::Vector2 RaidWorld::_landing_point(std::int64_t stack_index, engine::Vector2 origin) {
    _sync_drop_index();
    const auto on_map = [this](engine::Vector2 p) {
        return engine::Vector2{inside(p.x, LANDING_EDGE, world_size_.x),
                               inside(p.y, LANDING_EDGE, world_size_.y)};
    };
    const double start = static_cast<double>(stack_index) * GOLDEN_ANGLE;
    for (int attempt = 0; attempt < LANDING_ATTEMPTS; ++attempt) {
        // The integer division is intended: attempts 0 to 11 use radius 54, 12 to 23 use 76, 24 to
        // 35 use 98.
        const double radius = FIRST_RING + RING_STEP * static_cast<double>(attempt / RING_ATTEMPTS);
        // Pulled inside the map before it is tested, so the checks apply to the point that is
        // returned.
        const engine::Vector2 candidate =
            on_map(origin + engine::Vector2::from_angle(start + attempt * SPIRAL_STEP) * radius);
        if (drop_index_.occupied(candidate)) continue;
        if (_landing_clear(origin, candidate)) return candidate;
    }
    // Crowded: the first clear point of the inner ring, other drops ignored.
    for (int attempt = 0; attempt < LANDING_ATTEMPTS; ++attempt) {
        // The stack number plays no part here, so several stacks of a crowded burst can share one
        // point.
        const engine::Vector2 candidate = on_map(origin + engine::Vector2::from_angle(attempt * SPIRAL_STEP) * FIRST_RING);
        if (_landing_clear(origin, candidate)) return candidate;
    }
    // Last resort when no tested point was clear: the origin itself, kept off the map edge but not
    // tested for walls.
    return on_map(origin);
}

// The circle makes sure the stack has room; the ray makes sure no solid lies between it and the
// origin. Without the ray, loot could land on the far side of a wall.
bool RaidWorld::_landing_clear(engine::Vector2 origin, engine::Vector2 candidate) const {
    return !space_.intersect_circle(candidate, LANDING_CLEARANCE, SOLID_LAYER) &&
           attack_path_clear(origin, candidate);
}

void RaidWorld::clear_ground_drops() {
    for (DropRecord& drop : drops_) drop.removed = true;
    drop_index_.clear();
    _sweep_between_steps();
}

void RaidWorld::_update_drops(double delta) {
    const bool reduced = reduced_motion();
    // From the last to the first, as the removal rule reads.
    for (std::size_t i = drops_.size(); i-- > 0;) {
        DropRecord& drop = drops_[i];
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
        // Tested after the flight has advanced, on the position of this step. `shown` is stored
        // further down, so the view check above works with the previous step's answer.
        const bool on_screen = camera_.point_on_screen(drop.view_position());
        drop.age += delta;
        // Counts one unbroken stretch out of view and starts again from 0 when the drop is seen.
        // `age` runs on either way, so watching a drop does not extend its lifetime.
        drop.offscreen_age = on_screen ? 0.0 : drop.offscreen_age + delta;
        const double remaining = engine::Numbers::seconds(drop.rule->lifetime_ms()) - drop.age;
        if (remaining <= engine::Numbers::TIME_EPSILON ||
            drop.offscreen_age + engine::Numbers::TIME_EPSILON >=
                engine::Numbers::seconds(drop.rule->offscreen_lifetime_ms())) {
            _remove_drop(drop);
            continue;
        }
        drop.shown = on_screen;
        const double fade = engine::Numbers::seconds(drop.rule->fade_ms());
        // Fades over the last fade_ms of the lifetime: with 1 s remaining and a fade of 2000 ms
        // the opacity is 0.5. A fade of 0 keeps it opaque until removal and avoids the division.
        drop.opacity = fade > 0.0 ? std::clamp(remaining / fade, 0.0, 1.0) : 1.0;
    }
}

// Returns an index into drops_, or -1. Each drop is measured against the range of its own rule,
// and a drop exactly at that range counts. The ray is cast only for a drop that would become the
// new best.
int RaidWorld::_nearest_drop() const {
    int best = -1;
    double best_distance = 0.0;
    for (std::size_t i = 0; i < drops_.size(); ++i) {
        const DropRecord& drop = drops_[i];
        if (drop.removed || !drop.landed || !drop.rule) continue;
        const double distance = drop.position.distance_to(player_position_);
        if (distance > drop.rule->interact_range()) continue;
        // The earlier drop wins a tie.
        if (best >= 0 && !(distance < best_distance)) continue;
        if (!attack_path_clear(player_position_, drop.position)) continue;
        best = static_cast<int>(i);
        best_distance = distance;
    }
    return best;
}

// ---------------------------------------------------------------- containers and search

ContainerRecord* RaidWorld::spawn_container(std::string_view id, engine::Vector2 point,
                                            std::string_view uid) {
    if (!catalog_) return nullptr;
    const auto definition = catalog_->get<LootContainerDef>(id);
    if (!definition || !point.is_finite()) return nullptr;
    ContainerRecord container;
    ++container_serial_;
    container.uid = claim_uid(uid, "container", container_serial_);
    container.id = definition->id();
    container.position = point;
    container.definition = definition;
    container.reduced_motion = reduced_motion();
    // With its own stream, a container's loot does not depend on the order in which containers are
    // searched. On other maps _update_search draws from the shared rng_.
    if (random_map_) container.loot_rng = _loot_stream(container.uid);
    containers_.push_back(std::move(container));
    return &containers_.back();
}

// Uses the layout's seed when there is one, otherwise seed_text_. The same seed and uid give the
// same stream, so changing how uids are formed changes the loot of existing seeds.
engine::SeededStream RaidWorld::_loot_stream(std::string_view uid) const {
    const MapLayout* layout = random_map_ ? random_map_->map_layout() : nullptr;
    const std::string& seed = layout && !layout->seed.empty() ? layout->seed : seed_text_;
    return SeededDraws::stream(seed, std::string(uid) + ":loot");
}

void RaidWorld::_open_container(ContainerRecord& container) {
    // Keeps a second call from starting the opening animation again.
    if (container.opened) return;
    container.opened = true;
    container.wobble_phase = 0.0;
    container.open_age = 0.0;
    container.opening = container.reduced_motion ? 1.0 : 0.0;
}

void RaidWorld::_update_containers(double delta) {
    const bool reduced = reduced_motion();
    for (ContainerRecord& container : containers_) {
        if (container.removed) continue;
        container.reduced_motion = reduced;
        // Worked out anew each step from the search state, so cancel_search does not have to touch
        // the container.
        container.being_searched = is_searching() && container.uid == search_uid_;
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
    if (!runtime_) return -1;
    const double reach = static_cast<double>(runtime_->interaction_range());
    int best = -1;
    double best_distance = 0.0;
    for (std::size_t i = 0; i < containers_.size(); ++i) {
        const ContainerRecord& container = containers_[i];
        if (container.removed || container.searched || !container.definition) continue;
        const double distance = container.position.distance_to(player_position_);
        if (distance > reach) continue;
        // The later container wins a tie.
        if (best >= 0 && distance > best_distance) continue;
        if (!attack_path_clear(player_position_, container.position)) continue;
        best = static_cast<int>(i);
        best_distance = distance;
    }
    return best;
}

// Only the sign of search_index_ matters here; the container itself is looked up by search_uid_.
// Both are reset together in cancel_search.
bool RaidWorld::is_searching() const { return search_index_ >= 0; }

void RaidWorld::cancel_search() {
    search_index_ = -1;
    search_uid_.clear();
    search_time_ = 0.0;
    search_progress_ = 0.0;
}

void RaidWorld::_update_search(double delta) {
    if (!is_searching()) return;
    ContainerRecord* container = find_container(search_uid_);
    if (!container || container->searched || !container->definition || !runtime_) {
        cancel_search();
        return;
    }
    const double reach = static_cast<double>(runtime_->interaction_range());
    // The conditions are checked on every step, not just at the start: blocked input, walking out
    // of reach or losing the clear line ends the search and discards its progress.
    if (input_blocked_ || container->position.distance_to(player_position_) > reach ||
        !attack_path_clear(player_position_, container->position)) {
        cancel_search();
        return;
    }
    search_time_ += delta;
    // The floor of 0.001 avoids dividing by zero. A duration of 0 completes on the first step.
    search_progress_ = std::clamp(search_time_ / std::max(search_duration_, 0.001), 0.0, 1.0);
    if (!engine::Numbers::time_reached(search_time_, search_duration_)) return;

    // Set before the loot is rolled, so _nearest_container no longer offers this container and it
    // pays out once.
    container->searched = true;
    _open_container(*container);
    const std::vector<LootRow> rows = LootResolver::container_loot(
        *catalog_, *container->definition, container->loot_rng ? *container->loot_rng : rng_);
    const engine::Vector2 origin = container->position;
    cancel_search();
    burst_loot(rows, origin);
    say(SEARCH_DONE);
}

// ---------------------------------------------------------------- static extraction and the hint

void RaidWorld::_update_static_extraction(double delta, bool took_damage) {
    if (!exit_def_ || !runtime_ || !session_) return;
    const ExtractionPointDef& exit = *exit_def_;
    const bool inside_exit =
        player_position_.distance_to(exit_position_) <= static_cast<double>(runtime_->exit_radius());
    const bool open =
        engine::Numbers::time_reached(session_->raid.elapsed, engine::Numbers::seconds(exit.open_after_ms()));
    extraction_.inside = inside_exit;
    extraction_.open = open;
    // Damage is tested first, so a step with damage adds no time even inside an open exit. One
    // case has no branch: inside while still closed, the time stays as it is. Without
    // reset_on_leave, 3 s of a 5 s channel survive leaving, and progress stays at 0.6.
    if (took_damage && exit.reset_on_damage()) {
        exit_time_ = 0.0;
        say(EXIT_RESET);
    } else if (inside_exit && open) {
        exit_time_ += delta;
    } else if (!inside_exit && exit.reset_on_leave()) {
        exit_time_ = 0.0;
    }
    const double channel = engine::Numbers::seconds(exit.channel_ms());
    extraction_.progress = std::clamp(exit_time_ / std::max(channel, 0.001), 0.0, 1.0);
    // Both flags are needed besides the time: with a channel of 0 the time counts as reached even
    // outside the exit.
    if (inside_exit && open && engine::Numbers::time_reached(exit_time_, channel)) finish(true, EXTRACTED);
}

// The order sets the priority: a pending settlement hides all else, a running search shows no
// hint, then come drops, containers and finally the map's own unlock.
void RaidWorld::update_hint() {
    if (pending_settlement_) {
        interact_hint_ = std::string(RETRY_HINT);
        return;
    }
    interact_hint_.clear();
    if (is_searching() || !catalog_) return;
    if (const int index = _nearest_drop(); index >= 0) {
        const DropRecord& drop = drops_[static_cast<std::size_t>(index)];
        const auto item = catalog_->get_item(drop.item_id);
        const std::string rarity_name = drop.rarity ? catalog_->text(drop.rarity->name_key()) : std::string();
        // Without an item record the raw item id is shown, and without a rarity its part stays
        // empty.
        interact_hint_ = std::string(PICKUP_HINT) + rarity_name + "\n" +
                         (item ? catalog_->text(item->name_key()) : drop.item_id) + " ×" +
                         std::to_string(drop.count);
        return;
    }
    if (_nearest_container() >= 0) {
        interact_hint_ = std::string(SEARCH_HINT);
        return;
    }
    if (random_map_ && random_map_->can_unlock(*this)) {
        interact_hint_ = tower_ ? random_map_->interaction_hint(*this) : std::string(BEACON_HINT);
    }
}

void RaidWorld::_update_feedback(double delta) {
    _update_dying_enemies(delta);
    _update_drops(delta);
    _update_containers(delta);
}

}  // namespace game
