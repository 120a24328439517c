/*
 * Keeps item lists within their stack and slot rules, and converts them to and from profile JSON.
 * Filling goes through add, which takes stack sizes from the catalog; normalized rebuilds a list
 * by adding each stack to an empty one, and by_rarity re-sorts that result. Lists belong to the
 * caller and no state is held here.
 */
#include "features/session/inventory_store.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/config/config_catalog.h"
#include "features/session/profile_value.h"
#include "features/session/saturating_math.h"

namespace game {

namespace {

// The defaults are what an item without a catalog row gets: rank and rarity order then place it
// last. Each sort uses only some of the fields.
struct SortKey {
    int rank = 99;
    std::string rarity_id;
    std::int64_t rarity_order = std::numeric_limits<std::int64_t>::max();
};

// An item whose rarity has no row keeps its rank and rarity id, but its rarity order stays at the
// maximum.
SortKey key_of(const ConfigCatalog& catalog, const std::string& item_id) {
    SortKey key;
    const auto item = catalog.get_item(item_id);
    if (!item) return key;
    key.rank = InventoryStore::category_rank(item->category());
    key.rarity_id = item->rarity_id();
    if (const auto rarity = catalog.get<RarityDef>(item->rarity_id())) key.rarity_order = rarity->sort_order();
    return key;
}

}  // namespace

int InventoryStore::category_rank(std::string_view category) {
    if (category == "weapon") return 0;
    if (category == "armor") return 1;
    if (category == "consumable") return 2;
    if (category == "material") return 3;
    if (category == "collectible") return 4;
    return 99;
}

std::int64_t InventoryStore::count_of(const ItemList& list, std::string_view item_id) {
    std::int64_t total = 0;
    for (const ItemStack& stack : list) {
        if (stack.item_id == item_id) total = SaturatingMath::add(total, stack.count);
    }
    return total;
}

// Works in two phases, sums first and writes after, so a refusal leaves the list as it was. With
// max_stack 10, stacks of 7 and 10, count 25 and capacity 4: room is 3, rest 22, slots 2, wanted
// 3, so two full stacks are added and 23 is returned.
std::int64_t InventoryStore::add(ItemList& list, std::string_view item_id, std::int64_t count, std::int64_t capacity,
                                 const ConfigCatalog& catalog) {
    const auto item = catalog.get_item(item_id);
    if (!item || count <= 0) return 0;
    const std::int64_t max_stack = item->max_stack();
    if (max_stack <= 0) return 0;
    std::int64_t room = 0;
    for (const ItemStack& stack : list) {
        if (stack.item_id == item_id && stack.count < max_stack) room = SaturatingMath::add(room, max_stack - stack.count);
    }
    const std::int64_t into_stacks = std::min(count, room);
    const std::int64_t rest = count - into_stacks;
    const auto size = static_cast<std::int64_t>(list.size());
    // A list already over capacity gets no new stacks, yet its partial stacks are still filled.
    const std::int64_t slots = std::max<std::int64_t>(0, capacity - size);
    // Rounds up without adding to rest first, which could overflow for a huge count.
    const std::int64_t wanted = rest / max_stack + (rest % max_stack != 0 ? 1 : 0);
    const std::int64_t new_stacks = std::min(wanted, slots);
    // At 65530 stacks, 6 new ones pass and 7 are refused. The inner min keeps the right side from
    // going negative, so a full list can still top up its stacks.
    if (new_stacks > MAX_STACKS - std::min(size, MAX_STACKS)) return 0;
    // Short of what is wanted, the new stacks are all full, and their units fewer than `rest`.
    const std::int64_t into_new = new_stacks == wanted ? rest : new_stacks * max_stack;

    std::int64_t remaining = into_stacks;
    for (ItemStack& stack : list) {
        if (remaining == 0) break;
        if (stack.item_id != item_id || stack.count >= max_stack) continue;
        const std::int64_t put = std::min(remaining, max_stack - stack.count);
        stack.count += put;
        remaining -= put;
    }
    list.reserve(list.size() + static_cast<std::size_t>(new_stacks));
    for (remaining = into_new; remaining > 0; remaining -= std::min(remaining, max_stack)) {
        list.push_back(ItemStack{std::string(item_id), std::min(remaining, max_stack)});
    }
    return into_stacks + into_new;
}

// Counting first is what makes this all or nothing. Removing 12 from stacks of 10, 10 and 4 erases
// the 4 and takes 8 from the middle one, leaving 10 and 2.
bool InventoryStore::remove(ItemList& list, std::string_view item_id, std::int64_t count) {
    if (count <= 0 || count_of(list, item_id) < count) return false;
    std::int64_t due = count;
    for (std::size_t i = list.size(); i-- > 0 && due > 0;) {
        if (list[i].item_id != item_id) continue;
        const std::int64_t take = std::min(due, list[i].count);
        list[i].count -= take;
        due -= take;
        // Going backwards, an erase shifts only stacks already visited, so the lower indexes still
        // hold.
        if (list[i].count == 0) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return true;
}

// Stacks that add refuses, such as those of unknown items, are absent from the result. An
// oversized stack is split: 25 with max_stack 10 becomes 10, 10 and 5.
ItemList InventoryStore::normalized(const ItemList& list, const ConfigCatalog& catalog) {
    ItemList merged;
    for (const ItemStack& stack : list) add(merged, stack.item_id, stack.count, UNLIMITED, catalog);
    std::vector<std::pair<SortKey, ItemStack>> keyed;
    keyed.reserve(merged.size());
    // Keys are built once here, which spares catalog lookups in each comparison. key_of has
    // finished reading the id before emplace_back moves the stack.
    for (ItemStack& stack : merged) keyed.emplace_back(key_of(catalog, stack.item_id), std::move(stack));
    // Stacks of one item compare equal, so the stable sort keeps add's order: full stacks before
    // the partial one.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first.rank != b.first.rank) return a.first.rank < b.first.rank;
        if (a.first.rarity_id != b.first.rarity_id) return a.first.rarity_id < b.first.rarity_id;
        return a.second.item_id < b.second.item_id;
    });
    ItemList out;
    out.reserve(keyed.size());
    for (auto& entry : keyed) out.push_back(std::move(entry.second));
    return out;
}

ItemList InventoryStore::by_rarity(const ItemList& list, const ConfigCatalog& catalog) {
    ItemList merged = normalized(list, catalog);
    std::vector<std::pair<SortKey, ItemStack>> keyed;
    keyed.reserve(merged.size());
    for (ItemStack& stack : merged) keyed.emplace_back(key_of(catalog, stack.item_id), std::move(stack));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first.rarity_order != b.first.rarity_order) return a.first.rarity_order < b.first.rarity_order;
        if (a.first.rank != b.first.rank) return a.first.rank < b.first.rank;
        return a.second.item_id < b.second.item_id;
    });
    ItemList out;
    out.reserve(keyed.size());
    for (auto& entry : keyed) out.push_back(std::move(entry.second));
    return out;
}

bool InventoryStore::valid(const engine::Json& value, const ConfigCatalog& catalog) {
    if (!value.is_array()) return false;
    for (const auto& entry : value) {
        if (!entry.is_object()) return false;
        const auto id = entry.find("item_id");
        const auto count = entry.find("count");
        if (id == entry.end() || !id->is_string() || count == entry.end()) return false;
        const auto item = catalog.get_item(id->get_ref<const std::string&>());
        if (!item || !ProfileValue::whole_in(*count, 1, item->max_stack())) return false;
    }
    return true;
}

// More lenient than valid: the catalog is not consulted, so unknown ids and counts above max_stack
// come through. The fallbacks "" and 0 make missing fields fail the test below.
ItemList InventoryStore::from_json(const engine::Json& value) {
    ItemList out;
    if (!value.is_array()) return out;
    for (const auto& entry : value) {
        if (!entry.is_object()) continue;
        const std::string id = ProfileValue::text_or(entry, "item_id", "");
        const std::int64_t count = ProfileValue::whole_or(entry, "count", 0);
        if (!id.empty() && count > 0) out.push_back(ItemStack{id, count});
    }
    return out;
}

engine::Json InventoryStore::to_json(const ItemList& list) {
    // Starting from an explicit array makes an empty list an array rather than null, which valid
    // would reject.
    engine::Json out = engine::Json::array();
    for (const ItemStack& stack : list) out.push_back({{"item_id", stack.item_id}, {"count", stack.count}});
    return out;
}

}  // namespace game
