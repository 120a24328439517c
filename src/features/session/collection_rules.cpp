/*
 * Keeps the collection room's income as whole units in the profile's collection ledger. accrue is
 * the one method that writes it: it multiplies the summed entry values by the seconds credited and
 * stores units, elapsed time and clock reading together. view runs the same accrue on a scratch
 * profile, so preview and credit agree, then divides by denominator to get coins. An interval is
 * priced with the list found in the ledger, so accrue has to run before that list is changed.
 */
#include "features/session/collection_rules.h"

#include <algorithm>
#include <set>

#include "core/config/config_catalog.h"
#include "features/session/profile_value.h"

namespace game {

namespace {

// Sums and products of pack values stay far below this; saturating keeps a broken pack from
// wrapping a bound into a small number.
std::int64_t capped_add(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    // The cap also applies to sums that fit in 64 bits. Negative results pass unchanged, which
    // lets valid add -1.
    return __builtin_add_overflow(a, b, &out) ? CollectionRules::MAX_SAFE_INTEGER
                                              : std::min(out, CollectionRules::MAX_SAFE_INTEGER);
}

std::int64_t capped_mul(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    return __builtin_mul_overflow(a, b, &out) ? CollectionRules::MAX_SAFE_INTEGER
                                              : std::min(out, CollectionRules::MAX_SAFE_INTEGER);
}

}  // namespace

std::vector<std::shared_ptr<const CollectionEntryDef>> CollectionRules::entries(
    const ConfigCatalog& catalog) {
    auto out = catalog.rows<CollectionEntryDef>();
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a->sort_order() < b->sort_order(); });
    return out;
}

std::shared_ptr<const CollectionEntryDef> CollectionRules::entry_for_item(const ConfigCatalog& catalog,
                                                                          std::string_view item_id) {
    for (const auto& row : catalog.rows<CollectionEntryDef>()) {
        // With several entries for one item, the first in catalog order wins.
        if (row->item_id() == item_id) return row;
    }
    return nullptr;
}

std::shared_ptr<const CollectionRuleDef> CollectionRules::rule(const ConfigCatalog& catalog) {
    return catalog.get<CollectionRuleDef>(RULE_ID);
}

std::int64_t CollectionRules::value(const ConfigCatalog& catalog, std::string_view entry_id) {
    const auto entry = catalog.get<CollectionEntryDef>(entry_id);
    if (!entry) return 0;
    for (const auto& row : catalog.rows<ItemEconomyDef>()) {
        if (row->item_id() == entry->item_id()) return row->sell_price();
    }
    return 0;
}

std::int64_t CollectionRules::total_value(const ConfigCatalog& catalog,
                                          const std::vector<std::string>& entry_ids) {
    std::int64_t total = 0;
    // An id listed twice is counted twice; valid is what keeps duplicates out of a saved ledger.
    for (const auto& id : entry_ids) total = capped_add(total, value(catalog, id));
    return total;
}

std::int64_t CollectionRules::denominator(const ConfigCatalog& catalog) {
    const auto r = rule(catalog);
    // Units are value times seconds, so an hour's worth has to be divided out. A total value of
    // 500 with divisor 100 earns 500 x 3600 = 1,800,000 units in an hour; divided by 360,000, that
    // is 5 coins.
    return r ? capped_mul(r->value_divisor(), 3600) : 0;
}

std::int64_t CollectionRules::clamp_time(std::int64_t now) {
    return std::clamp<std::int64_t>(now, 0, MAX_TIME);
}

engine::Json CollectionRules::state(const engine::Json& profile, std::int64_t now) {
    if (profile.is_object()) {
        const auto ledger = profile.find("collection");
        // An existing ledger is returned as it stands, whatever its shape; checking it is left to
        // valid.
        if (ledger != profile.end()) return *ledger;
    }
    return {{"displayed", engine::Json::array()},
            {"last_time", clamp_time(now)},
            {"elapsed_seconds", 0},
            {"income_units", 0}};
}

std::vector<std::string> CollectionRules::displayed(const engine::Json& ledger) {
    std::vector<std::string> out;
    if (!ledger.is_object()) return out;
    const auto list = ledger.find("displayed");
    if (list == ledger.end() || !list->is_array()) return out;
    for (const auto& id : *list) {
        if (id.is_string()) out.push_back(id.get<std::string>());
    }
    return out;
}

void CollectionRules::accrue(engine::Json& profile, const ConfigCatalog& catalog, std::int64_t now) {
    now = clamp_time(now);
    engine::Json ledger = state(profile, now);
    const std::int64_t last = ProfileValue::whole_or(ledger, "last_time", now);
    if (now > last) {
        const std::int64_t total = total_value(catalog, displayed(ledger));
        const auto r = rule(catalog);
        if (total > 0 && r) {
            const std::int64_t elapsed = ProfileValue::whole_or(ledger, "elapsed_seconds", 0);
            // The floor of 0 matters when the capacity has been lowered below the time already
            // credited; a negative remainder would take income away.
            const std::int64_t remaining = std::max<std::int64_t>(0, r->capacity_seconds() - elapsed);
            // With capacity 100, 90 seconds already credited and 30 passed, only 10 are paid and
            // elapsed_seconds ends at 100.
            const std::int64_t seconds = std::min(now - last, remaining);
            const std::int64_t income = ProfileValue::whole_or(ledger, "income_units", 0);
            ledger["income_units"] = capped_add(income, capped_mul(total, seconds));
            // Both fields must move by the same seconds, because valid derives its income limit
            // from elapsed_seconds.
            ledger["elapsed_seconds"] = elapsed + seconds;
        }
        // Advances even when nothing was earned. Otherwise time spent with an empty display or a
        // full ledger would be paid later, once an item is displayed or room is made.
        ledger["last_time"] = now;
    }
    profile["collection"] = std::move(ledger);
}

CollectionView CollectionRules::view(const engine::Json& profile, const ConfigCatalog& catalog,
                                     std::int64_t now) {
    // The scratch profile holds just this one key, the only part of a profile that accrue reads or
    // writes.
    engine::Json scratch = {{"collection", state(profile, now)}};
    accrue(scratch, catalog, now);
    const engine::Json& ledger = scratch["collection"];
    const auto r = rule(catalog);

    CollectionView out;
    out.displayed = displayed(ledger);
    out.total_value = total_value(catalog, out.displayed);
    out.capacity_seconds = r ? r->capacity_seconds() : 0;
    out.hourly_rate =
        r ? static_cast<double>(out.total_value) / static_cast<double>(r->value_divisor()) : 0.0;
    const std::int64_t denom = denominator(catalog);
    // Integer division drops the part of a coin still being earned; the ledger's units keep it.
    // The test on denom covers a catalog without the rule.
    out.coins = denom > 0 ? ProfileValue::whole_or(ledger, "income_units", 0) / denom : 0;
    out.elapsed_seconds = ProfileValue::whole_or(ledger, "elapsed_seconds", 0);
    // Without the rule the capacity is 0, which any elapsed time would reach, so the rule is
    // tested first.
    out.capped = r && out.elapsed_seconds >= out.capacity_seconds;
    return out;
}

bool CollectionRules::valid(const engine::Json& profile, const ConfigCatalog& catalog) {
    if (!profile.is_object()) return false;
    const auto ledger = profile.find("collection");
    if (ledger == profile.end()) return true;
    const auto r = rule(catalog);
    // A ledger can't be judged without the rule, so a profile that has one fails when the catalog
    // lacks it.
    if (!ledger->is_object() || !r) return false;

    const auto displayed = ledger->find("displayed");
    if (displayed == ledger->end() || !displayed->is_array()) return false;
    std::set<std::string, std::less<>> seen;
    for (const auto& id : *displayed) {
        if (!id.is_string() || !catalog.get<CollectionEntryDef>(id.get_ref<const std::string&>()))
            return false;
        if (!seen.insert(id.get<std::string>()).second) return false;
    }

    std::int64_t elapsed = 0;
    const auto last_time = ledger->find("last_time");
    const auto elapsed_value = ledger->find("elapsed_seconds");
    const auto income = ledger->find("income_units");
    if (last_time == ledger->end() || !ProfileValue::whole_in(*last_time, 0, MAX_TIME)) return false;
    if (elapsed_value == ledger->end() || !ProfileValue::whole(*elapsed_value, elapsed) || elapsed < 0 ||
        elapsed > r->capacity_seconds()) {
        return false;
    }

    // Income can never exceed what every entry on display for the whole credited time earns.
    std::vector<std::string> all;
    for (const auto& entry : catalog.rows<CollectionEntryDef>()) all.push_back(entry->id());
    // The second term leaves room for a remainder smaller than one coin. With a total value of
    // 500, 10 seconds elapsed and a denominator of 360,000, the limit is 5,000 + 359,999 =
    // 364,999.
    const std::int64_t limit =
        capped_add(capped_mul(total_value(catalog, all), elapsed), capped_add(denominator(catalog), -1));
    return income != ledger->end() && ProfileValue::whole_in(*income, 0, limit);
}

}  // namespace game
