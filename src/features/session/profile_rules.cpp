/*
 * Decides whether a JSON profile record is acceptable as a whole, and derives the default player
 * and slot capacities that the decision needs. The main check settles the player and upgrades
 * first, since the bag capacity follows from them, then measures the item lists, and last compares
 * worn and planned items with what is held. It stops at the first broken rule and changes nothing.
 * The order matters: later steps read members whose presence and type earlier steps have proved.
 */
#include "features/session/profile_rules.h"

#include <algorithm>
#include <limits>
#include <set>

#include "engine/core/calendar.h"
#include "features/session/bestiary_rules.h"
#include "features/session/collection_rules.h"
#include "features/session/control_layout.h"
#include "features/session/growth_rules.h"
#include "features/session/inventory_store.h"
#include "features/session/profile_value.h"
#include "features/session/saturating_math.h"
#include "features/session/sign_in_rules.h"
#include "features/session/summon_rules.h"

namespace game {

namespace {

using engine::Json;

// Null stands for an absent key. The pointer leads into the object itself, so it must not be kept
// after the object changes or goes away.
const Json* member(const Json& object, std::string_view key) {
    const auto it = object.find(std::string(key));
    return it == object.end() ? nullptr : &*it;
}

// A missing member fails here; optional members go through optional() instead.
bool whole_at_least_zero(const Json* value) {
    return value && ProfileValue::whole_in(*value, 0, ProfileValue::MAX_EXACT);
}

// Absent, or present and acceptable.
template <class Check>
bool optional(const Json& object, std::string_view key, Check check) {
    const Json* value = member(object, key);
    return !value || check(*value);
}

bool text(const Json* value) { return value && value->is_string(); }

// get_ref throws on anything but a string, so the type must be proved before calling this.
const std::string& text_of(const Json& value) { return value.get_ref<const std::string&>(); }

// Units of an item in a list already found valid, counted where it lies rather than in a copy.
std::int64_t units_of(const Json& list, std::string_view item_id) {
    std::int64_t total = 0;
    // One item may lie in several entries, so all of them are summed. The add is the saturating
    // one, so huge counts cannot wrap into a small or negative total.
    for (const Json& entry : list) {
        if (text_of(*member(entry, "item_id")) == item_id) {
            total = SaturatingMath::add(total, ProfileValue::whole_or(entry, "count", 0));
        }
    }
    return total;
}

}  // namespace

ProfileRules::EquipmentIndex ProfileRules::equipment_index(const ConfigCatalog& catalog) {
    EquipmentIndex index;
    // emplace keeps the first row when two rows share an item_id.
    for (const auto& row : catalog.rows<EquipmentDef>()) index.emplace(row->item_id(), row);
    return index;
}

std::shared_ptr<const ProfileDefaultDef> ProfileRules::defaults(const ConfigCatalog& catalog) {
    const auto rows = catalog.rows<ProfileDefaultDef>();
    return rows.empty() ? nullptr : rows.front();
}

std::string ProfileRules::default_player_id(const ConfigCatalog& catalog) {
    const auto row = defaults(catalog);
    return row ? row->player_id() : std::string();
}

// Accepts a record of any shape, including a non-object. The returned id is not looked up in the
// catalog, so it may name no known player.
std::string ProfileRules::selected_player_id(const Json& profile, const ConfigCatalog& catalog) {
    const Json* selected = profile.is_object() ? member(profile, "selected_player_id") : nullptr;
    return text(selected) ? text_of(*selected) : default_player_id(catalog);
}

std::int64_t ProfileRules::stash_capacity(const ConfigCatalog& catalog) {
    const auto row = defaults(catalog);
    const auto rule = row ? catalog.get<InventoryRuleDef>(row->stash_rule_id()) : nullptr;
    // With no defaults row or no rule the capacity is 0, and then only an empty stash passes the
    // check.
    return rule ? rule->slot_count() : 0;
}

// A missing bag rule counts as 0 slots, leaving just the bonus: a rule of 20 with a bonus of 5
// gives 25, and no rule gives 5. The upgrades should already be known to be a valid object, as
// they are when the profile check calls this.
std::int64_t ProfileRules::bag_capacity(const ConfigCatalog& catalog, const PlayerDef& player, const Json& upgrades) {
    const auto rule = catalog.get<InventoryRuleDef>(player.inventory_rule_id());
    const std::int64_t base = rule ? rule->slot_count() : 0;
    std::int64_t total = 0;
    // A sum beyond int64 becomes the largest value, which in effect means no limit, rather than a
    // wrapped number that would reject valid bags.
    if (__builtin_add_overflow(base, GrowthRules::bonus(catalog, upgrades, "raid_slots"), &total)) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return total;
}

bool ProfileRules::fits(const EquipmentDef& row, const PlayerDef& player) {
    if (row.slot() == "armor") return true;
    // The profession is a JSON value and may hold no text; such a piece fits nobody unless it is
    // armor.
    const Json& profession = row.profession();
    return profession.is_string() && text_of(profession) == player.profession();
}

// Reduced motion, volume and HUD scale must be present. The others may be missing, but a present
// value of the wrong type or range still fails the whole record.
bool ProfileRules::_valid_settings(const Json& settings) {
    if (!settings.is_object()) return false;
    const Json* reduced_motion = member(settings, "reduced_motion");
    const Json* volume = member(settings, "volume");
    const Json* hud_scale = member(settings, "hud_scale");
    if (!reduced_motion || !reduced_motion->is_boolean()) return false;
    if (!volume || !ProfileValue::finite_in(*volume, 0.0, 1.0)) return false;
    if (!hud_scale || !ProfileValue::finite_in(*hud_scale, ControlLayout::MIN_SCALE, ControlLayout::MAX_SCALE)) {
        return false;
    }
    const auto unit = [](const Json& v) { return ProfileValue::finite_in(v, 0.0, 1.0); };
    const auto flag = [](const Json& v) { return v.is_boolean(); };
    return optional(settings, "music_volume", unit) && optional(settings, "sfx_volume", unit) &&
           optional(settings, "skip_summon_animation", flag) && optional(settings, "fixed_joystick", flag) &&
           optional(settings, "control_layout", [](const Json& v) { return ControlLayout::valid(v); });
}

// The history maps a placement id to one day's record, and each id must have a rewarded ad row in
// the catalog. An empty history is valid.
bool ProfileRules::_valid_ad_history(const Json& history, const ConfigCatalog& catalog) {
    if (!history.is_object()) return false;
    for (const auto& [placement, entry] : history.items()) {
        if (!catalog.get<RewardedAdDef>(placement) || !entry.is_object()) return false;
        const Json* day = member(entry, "day");
        const Json* count = member(entry, "count");
        const Json* claims = member(entry, "claims");
        std::int64_t midnight = 0;
        // The date must print back as exactly the same text. This refuses any spelling the parser
        // might accept but date_text would not write, so each day has a single form.
        if (!text(day) || text_of(*day).size() != 10 || !engine::Calendar::parse_date(text_of(*day), midnight) ||
            engine::Calendar::date_text(midnight) != text_of(*day)) {
            return false;
        }
        if (!claims || !claims->is_array()) return false;
        std::set<std::string, std::less<>> tickets;
        for (const auto& ticket : *claims) {
            // insert reports false for a ticket already seen, so a repeated claim fails the
            // record.
            if (!ticket.is_string() || text_of(ticket).empty() || !tickets.insert(text_of(ticket)).second) return false;
        }
        std::int64_t n = 0;
        // The count is stored beside the list and must agree with it: three distinct tickets need
        // a count of 3. Code that adds a claim has to update both.
        if (!count || !ProfileValue::whole(*count, n) || n != static_cast<std::int64_t>(claims->size())) return false;
    }
    return true;
}

// The equipment index must be built from the same catalog, because worn ids are looked up in the
// index while everything else is looked up in the catalog.
bool ProfileRules::valid(const Json& data, const ConfigCatalog& catalog, const EquipmentIndex& equipment,
                         bool allow_legacy_weapon, const Json* checked) {
    if (!data.is_object()) return false;
    // An item list equal to the checked record's passed these entry checks already; comparing
    // costs far less than looking every entry up in the pack again.
    const auto valid_list = [&](const Json* list, std::string_view key) {
        if (!list) return false;
        // Only the entry checks are skipped. Capacities are still compared below, since the player
        // or upgrades may differ from the checked record even when the list is the same.
        if (checked && checked->is_object()) {
            const Json* before = member(*checked, key);
            if (before && *before == *list) return true;
        }
        return InventoryStore::valid(*list, catalog);
    };

    // Format, counters and currencies.
    const Json* save_version = member(data, "save_version");
    // Both bounds are the same constant, so exactly one version passes.
    if (!save_version || !ProfileValue::whole_in(*save_version, SAVE_VERSION, SAVE_VERSION)) return false;
    if (!whole_at_least_zero(member(data, "revision"))) return false;
    if (!text(member(data, "config_version"))) return false;
    for (const char* key : {"coins", "gems", "growth"}) {
        if (!whole_at_least_zero(member(data, key))) return false;
    }
    if (!optional(data, "summon_stones", [](const Json& v) { return whole_at_least_zero(&v); })) return false;
    if (!optional(data, "summon_misses", [&](const Json& v) { return SummonRules::valid_progress(v, catalog); })) {
        return false;
    }

    // Players: the list and the selection come together.
    const std::string default_player = default_player_id(catalog);
    const Json* owned = member(data, "owned_players");
    const Json* selected = member(data, "selected_player_id");
    // Comparing the two null tests catches a record that has only one of the pair; having neither
    // is allowed.
    if ((owned == nullptr) != (selected == nullptr)) return false;
    if (owned) {
        if (!owned->is_array() || !text(selected)) return false;
        std::set<std::string, std::less<>> seen;
        for (const auto& id : *owned) {
            if (!id.is_string() || !catalog.get<PlayerDef>(text_of(id)) || !seen.insert(text_of(id)).second) {
                return false;
            }
        }
        // Both the default player and the selected one must be in the owned list, so a list
        // without the default fails even if the selection is fine.
        if (!seen.count(default_player) || !seen.count(text_of(*selected))) return false;
    }
    // A record without the pair is judged as the default player. The resulting row decides the bag
    // size and which weapons fit.
    const auto player = catalog.get<PlayerDef>(selected ? text_of(*selected) : default_player);
    if (!player) return false;

    // Growth tree.
    const Json* upgrades = member(data, "upgrades");
    if (!upgrades || !upgrades->is_object()) return false;
    // An unknown upgrade id fails even when its flag is false, so removing an upgrade row from the
    // pack invalidates records that still mention it.
    for (const auto& [id, unlocked] : upgrades->items()) {
        if (!catalog.get<UpgradeDef>(id) || !unlocked.is_boolean()) return false;
    }
    if (!optional(data, "growth_tree_version",
                  [](const Json& v) { return ProfileValue::whole_in(v, GROWTH_TREE_VERSION, GROWTH_TREE_VERSION); })) {
        return false;
    }

    // Item lists and their capacities.
    const Json* stash = member(data, "stash");
    const Json* pending = member(data, "pending_loot");
    const Json* loadout = member(data, "loadout");
    const Json* active_items = member(data, "active_items");
    // This must come after the upgrades check, which proved the object's shape.
    const std::int64_t bag = bag_capacity(catalog, *player, *upgrades);
    // size() counts entries, which stand for slots, not units. The null test inside valid_list
    // runs first, so the stash pointer is good when its size is read.
    if (!valid_list(stash, "stash") || static_cast<std::int64_t>(stash->size()) > stash_capacity(catalog)) {
        return false;
    }
    // Pending loot has no slot limit, unlike the stash and the loadout.
    if (!valid_list(pending, "pending_loot")) return false;
    if (!valid_list(loadout, "loadout") || static_cast<std::int64_t>(loadout->size()) > bag) return false;
    // The size of this list is compared with the bag only during a raid, further down, once worn
    // pieces have been taken out.
    if (!valid_list(active_items, "active_items")) return false;

    // The raid marker and the records around it.
    const Json* active_raid = member(data, "active_raid");
    const Json* active_equipment = member(data, "active_equipment");
    const Json* raid_id = member(data, "raid_id");
    const Json* last_result = member(data, "last_result");
    const Json* daily_claim = member(data, "daily_claim");
    // The type must be proved here because get<bool>() is called on this value later and throws on
    // any other type.
    if (!active_raid || !active_raid->is_boolean()) return false;
    if (!active_equipment || !active_equipment->is_object()) return false;
    if (!optional(data, "active_entry_fee", [](const Json& v) { return whole_at_least_zero(&v); })) return false;
    if (!text(raid_id) || !text(member(data, "last_settlement_id"))) return false;
    if (!last_result || !last_result->is_object()) return false;
    if (!daily_claim || !SignInRules::valid_daily_claim(*daily_claim)) return false;

    // Camp features, each by its own rules.
    if (!optional(data, "sign_in", [](const Json& v) { return SignInRules::valid(v); })) return false;
    if (!BestiaryRules::valid(data, catalog) || !CollectionRules::valid(data, catalog)) return false;
    if (!optional(data, "ad_history", [&](const Json& v) { return _valid_ad_history(v, catalog); })) return false;
    if (!optional(data, "locked_items", [&](const Json& v) {
            if (!v.is_object()) return false;
            for (const auto& [id, locked] : v.items()) {
                // A lock may name an item the player does not hold; only the id's presence in the
                // catalog matters.
                if (!catalog.get_item(id) || !locked.is_boolean()) return false;
            }
            return true;
        })) {
        return false;
    }
    const auto floor = [](const Json& v) { return ProfileValue::whole_in(v, 0, FLOOR_CAP); };
    if (!optional(data, "highest_tower_floor", floor) || !optional(data, "highest_rift_floor", floor)) return false;
    if (!optional(data, "selected_map_id", [](const Json& v) {
            return v.is_string() && std::find(MAP_IDS.begin(), MAP_IDS.end(), text_of(v)) != MAP_IDS.end();
        })) {
        return false;
    }
    if (!optional(data, "sale_remainder", [](const Json& v) { return ProfileValue::whole_in(v, 0, 99); })) {
        return false;
    }
    const Json* settings = member(data, "settings");
    if (!settings || !_valid_settings(*settings)) return false;

    // What is worn in the camp.
    const bool in_raid = active_raid->get<bool>();
    const Json* worn = member(data, "equipment");
    if (!worn || !worn->is_object()) return false;
    // Walking SLOTS rather than the record's keys makes every slot required. Empty text means
    // nothing is worn there, while a missing key fails.
    for (std::string_view slot : SLOTS) {
        const Json* id = member(*worn, slot);
        if (!text(id)) return false;
        if (text_of(*id).empty()) continue;
        const auto row = equipment.find(text_of(*id));
        // The row's slot must match too, so an armor id stored under "weapon" is refused.
        if (row == equipment.end() || row->second->slot() != slot) return false;
        if (!allow_legacy_weapon && !fits(*row->second, *player)) return false;
        // In camp a worn piece must exist as a unit in the stash or the pending loot. During a
        // raid this is skipped, and the raid's own equipment is matched against the carried items
        // instead.
        if (!in_raid && units_of(*stash, text_of(*id)) + units_of(*pending, text_of(*id)) < 1) {
            return false;
        }
    }

    if (in_raid) {
        if (text_of(*raid_id).empty()) return false;
        // A separate list is built because units are removed from it below, and the record itself
        // must stay untouched.
        ItemList carried = InventoryStore::from_json(*active_items);
        // Here the record's own keys are walked, so an unknown slot fails but a missing one is
        // allowed, the reverse of the camp equipment above.
        for (const auto& [slot, id] : active_equipment->items()) {
            if (std::find(SLOTS.begin(), SLOTS.end(), slot) == SLOTS.end() || !id.is_string()) return false;
            if (text_of(id).empty()) continue;
            const auto row = equipment.find(text_of(id));
            if (row == equipment.end() || row->second->slot() != slot) return false;
            // The piece must be among the carried items, which is what lets the next loop take one
            // unit of it out.
            if (InventoryStore::count_of(carried, text_of(id)) < 1) return false;
            if (!allow_legacy_weapon && !fits(*row->second, *player)) return false;
        }
        // Worn pieces take no bag slot: leave one unit of each out before counting.
        for (const auto& [slot, id] : active_equipment->items()) {
            if (!text_of(id).empty()) InventoryStore::remove(carried, text_of(id), 1);
        }
        // What remains is counted in stacks against the bag, so worn pieces do not push a full bag
        // over its limit.
        if (static_cast<std::int64_t>(carried.size()) > bag) return false;
    } else {
        // The loadout reserves stash units, plus one for a worn piece.
        const ItemList planned = InventoryStore::from_json(*loadout);
        for (const ItemStack& stack : planned) {
            // Counting over the whole plan gives split stacks their combined need: stacks of 2 and
            // 3 of one item both ask for 5.
            std::int64_t needed = InventoryStore::count_of(planned, stack.item_id);
            for (std::string_view slot : SLOTS) {
                // The slot values were proved to be text by the camp equipment loop, so they can
                // be read directly. Planning 2 units of a piece that is also worn needs 3.
                if (text_of(*member(*worn, slot)) == stack.item_id) ++needed;
            }
            // Only the stash counts towards the plan; pending loot can back a worn piece but not
            // the loadout.
            if (units_of(*stash, stack.item_id) < needed) return false;
        }
    }
    return true;
}

}  // namespace game
