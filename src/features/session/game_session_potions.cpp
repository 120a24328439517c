/*
 * Runs potions on the live raid state, which is changed directly instead of through a profile
 * commit. use_item checks the request and starts a timer, tick runs that timer down along with the
 * cooldown and the statuses, and _finish_use takes the potion and applies it. Whenever a status
 * starts or ends, _refresh_raid_stats rebuilds the raid stats from player_stats. Running out of
 * life stops it all: the next tick clears statuses and timers.
 */
#include "features/session/game_session.h"

#include <algorithm>
#include <cmath>

#include "engine/core/numbers.h"
#include "features/session/inventory_store.h"
#include "features/session/potion_rules.h"
#include "features/session/saturating_math.h"
#include "features/session/session_messages.h"

// Potions: the potion clock and its timed statuses, using a potion, the quick potion, and the
// raid stats the statuses feed.

namespace game {

namespace {

using Msg = SessionMessages;

constexpr std::string_view CONSUMABLE_RULE = "consumable_default";
// Time left at or below this counts as zero, so rounding leftovers cannot cause extra tiny steps.
constexpr double STEP_EPSILON = 0.0000001;

}  // namespace

void GameSession::tick(double delta) {
    if (!raid_available() || !std::isfinite(delta) || delta <= 0.0) return;
    if (raid.hp <= 0) {
        _clear_potions();
        return;
    }
    double left = delta;
    while (left > STEP_EPSILON) {
        // A use that ends inside the step takes effect at its own instant.
        const bool using_potion = raid.use_remaining > 0.0;
        // With a delta of 0.5 and 0.2 left on the use, the first step is 0.2 and finishes the
        // potion. The second step of 0.3 already runs its status and its cooldown.
        const double step = using_potion ? std::min(left, raid.use_remaining) : left;
        _advance_statuses(step);
        // Lowered before _finish_use can set a new cooldown, so the time spent drinking is not
        // taken off it.
        raid.cooldown_remaining = std::max(0.0, raid.cooldown_remaining - step);
        // Rounding of the step lengths must not hold the cooldown a frame longer.
        if (raid.cooldown_remaining <= STEP_EPSILON) raid.cooldown_remaining = 0.0;
        left = std::max(0.0, left - step);
        if (using_potion) {
            raid.use_remaining = std::max(0.0, raid.use_remaining - step);
            if (raid.use_remaining <= STEP_EPSILON) {
                raid.use_remaining = 0.0;
                _finish_use();
            }
        }
    }
}

void GameSession::_advance_statuses(double seconds) {
    double left = seconds;
    while (left > STEP_EPSILON && !_potion_statuses.empty()) {
        // Stops at the next status event instead of jumping the whole span, so each heal or expiry
        // is handled before time moves on.
        const double sub = std::min(left, _potion_statuses.next_event_seconds());
        const auto advanced = _potion_statuses.advance(sub);
        const bool healed = advanced.healed > 0 && raid.hp > 0;
        if (healed) raid.hp = std::min(raid.max_hp, SaturatingMath::add(raid.hp, advanced.healed));
        if (advanced.expired) _refresh_raid_stats();
        left -= sub;
        if (healed || advanced.expired) changed.emit();
    }
}

// Healing is not part of this: if max_hp drops from 150 to 120, an hp of 150 is cut to 120, and it
// stays there when the maximum rises again.
void GameSession::_refresh_raid_stats() {
    if (!raid.active) return;
    if (const auto stats = player_stats()) raid.stats = *stats;
    raid.max_hp = raid.stats.max_hp;
    raid.hp = std::min(raid.hp, raid.max_hp);
}

void GameSession::_clear_potions() {
    // The statuses must go first, because the refresh reads them and would otherwise keep their
    // effect in the stats.
    _potion_statuses.clear();
    _refresh_raid_stats();
    raid.item_in_use.clear();
    raid.use_remaining = 0.0;
    raid.cooldown_remaining = 0.0;
}

// Regeneration statuses and instant effects heal; other statuses give 0. The growth bonus is added
// before the rift factor: 40 plus 10 with a healing value of 0.5 gives 75.
std::int64_t GameSession::heal_amount(const ConsumableDef& potion) const {
    if (!catalog_) return 0;
    const std::int64_t bonus = growth_bonus("heal_bonus");
    if (const auto status = PotionRules::status_of(*catalog_, potion)) {
        return status->kind() == "regen" ? rift_heal(SaturatingMath::add(status->amount(), bonus)) : 0;
    }
    const auto effect = PotionRules::effect_of(*catalog_, potion);
    return effect ? rift_heal(SaturatingMath::add(effect->amount(), bonus)) : 0;
}

std::string GameSession::potion_family(std::string_view item_id) const {
    const auto potion = _consumable(item_id);
    return potion ? PotionRules::family(*catalog_, *potion) : std::string();
}

std::string GameSession::potion_description(std::string_view item_id) const {
    const auto potion = _consumable(item_id);
    if (!potion) return {};
    return PotionRules::description(*catalog_, *potion, heal_amount(*potion), use_seconds(*potion));
}

double GameSession::use_seconds(const ConsumableDef& potion) const {
    return PotionRules::use_seconds(potion, growth_bonus("use_reduction"));
}

double GameSession::search_seconds(const LootContainerDef& container) const {
    // The divisor joins 1000 for milliseconds and 100 for percent: 4000 ms with a reduction of 25
    // gives 3 seconds.
    return static_cast<double>(container.search_time_ms()) *
           static_cast<double>(100 - growth_bonus("search_reduction")) / 100000.0;
}

std::vector<StatusEntry> GameSession::active_statuses() const {
    if (!raid_available() || raid.hp <= 0) return {};
    return _potion_statuses.snapshots();
}

// An empty text means the potion may be used. Full life blocks only healing potions; other
// statuses can be taken at full life. The catalog must exist before this is called.
std::string GameSession::_potion_use_error(const ConsumableDef& potion) const {
    const auto status = PotionRules::status_of(*catalog_, potion);
    if ((!status || status->kind() == "regen") && raid.hp >= raid.max_hp) return Msg::LIFE_FULL;
    if (status && !_potion_statuses.can_apply(*status)) return Msg::HIGHER_TIER_ACTIVE;
    return {};
}

bool GameSession::use_item(std::string_view item_id) {
    if (!catalog_ || !raid_available() || raid.hp <= 0) return _fail(Msg::CANNOT_USE);
    const auto potion = _consumable(item_id);
    if (!potion || InventoryStore::count_of(raid.inventory, item_id) < 1) return _fail(Msg::NOT_USABLE);
    if (std::string error = _potion_use_error(*potion); !error.empty()) return _fail(std::move(error));
    if (raid.use_remaining > 0.0 || raid.cooldown_remaining > 0.0) return _fail(Msg::BUSY);
    // Only the id is noted here. The unit stays in the bag until _finish_use removes it.
    raid.item_in_use = std::string(item_id);
    raid.use_duration = use_seconds(*potion);
    raid.use_remaining = std::max(0.0, *raid.use_duration);
    if (raid.use_remaining <= 0.0) {
        _finish_use();  // announces the change itself
    } else {
        changed.emit();
    }
    return true;
}

void GameSession::_finish_use() {
    // Copied because item_in_use is cleared below, while the last signal still needs the id.
    const std::string item_id = raid.item_in_use;
    const auto potion = _consumable(item_id);
    bool took_effect = false;
    // Everything is checked again, since life, statuses or the bag may have changed during the
    // use. The removal stands last so that a unit is spent only when the rest holds.
    if (catalog_ && potion && raid_available() && raid.hp > 0 && _potion_use_error(*potion).empty() &&
        InventoryStore::remove(raid.inventory, item_id, 1)) {
        took_effect = true;
        if (const auto status = PotionRules::status_of(*catalog_, *potion)) {
            // A regeneration course carries the whole heal amount, rift factor included.
            const std::int64_t bonus = status->kind() == "regen" ? heal_amount(*potion) - status->amount()
                                                                 : growth_bonus("heal_bonus");
            _potion_statuses.apply(*status, bonus);
            _refresh_raid_stats();
        } else {
            raid.hp = std::min(raid.max_hp, SaturatingMath::add(raid.hp, heal_amount(*potion)));
        }
        const auto rule = catalog_->get<ConsumableRuleDef>(CONSUMABLE_RULE);
        // The shared rule takes precedence over the potion's own cooldown. A use that fails the
        // checks starts none.
        raid.cooldown_remaining = engine::Numbers::seconds(rule ? rule->cooldown_ms() : potion->cooldown_ms());
    }
    raid.item_in_use.clear();
    changed.emit();
    if (took_effect) potion_used.emit(item_id);
}

bool GameSession::_quick_potion_usable() const {
    return raid_available() && raid.hp > 0 && InventoryStore::count_of(raid.inventory, raid.quick_potion_id) > 0;
}

// Reports an unusable choice as empty but leaves the stored id alone.
std::string GameSession::quick_potion_id() const {
    return _quick_potion_usable() ? raid.quick_potion_id : std::string();
}

bool GameSession::set_quick_potion(std::string_view item_id) {
    if (!raid_available() || raid.hp <= 0) return _fail(Msg::CANNOT_PICK_POTION);
    // An empty id is allowed and clears the choice.
    if (!item_id.empty() && (!_consumable(item_id) || InventoryStore::count_of(raid.inventory, item_id) < 1)) {
        return _fail(Msg::POTION_GONE);
    }
    raid.quick_potion_id = std::string(item_id);
    changed.emit();
    return true;
}

bool GameSession::use_quick_potion() {
    // The raid world writes hp directly; a choice it made unusable is dropped here as well.
    _forget_unusable_quick_potion();
    if (raid.quick_potion_id.empty()) return _fail(Msg::NO_QUICK_POTION);
    // The copy keeps the id valid for the whole call, even if a listener changes the quick potion
    // meanwhile.
    return use_item(std::string(raid.quick_potion_id));
}

void GameSession::_forget_unusable_quick_potion() {
    if (!raid.quick_potion_id.empty() && !_quick_potion_usable()) raid.quick_potion_id.clear();
}

}  // namespace game
