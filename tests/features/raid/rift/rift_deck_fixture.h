#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/config_catalog.h"
#include "features/raid/rift/rift_cards.h"
#include "support/pack_fixture.h"
#include "support/pack_loader.h"
#include "support/temp_dir.h"

namespace game::rift_test {

// A rift card pack built in code: the eight stat and eight auto effects as cards "rift_<effect>"
// with five levels each (value 1000 bp per level, count = level, frost slow 500 bp per level),
// the three supplies, card floors every 10 floors and a bonus pick every 20.
struct DeckPack {
    static constexpr const char* STATS[] = {"power", "health", "speed", "guard", "haste", "cooldown", "area", "healing"};
    static constexpr const char* AUTOS[] = {"bolt", "blade", "chain", "meteor", "frost", "acid", "shield", "pulse"};

    fixture::PackFixture pack;

    explicit DeckPack(int stat_cards = 8, int auto_cards = 8, int supplies = 3) {
        pack.ensure_row("map", "map_rift");
        pack.add_row("rift_rule", "rift_default",
                     {{"map_id", "map_rift"}, {"card_interval", 10}, {"max_auto", 4}, {"max_level", 5}});
        pack.add_row("rift_offer_rule", "rift_offer_default",
                     {{"upgrade_weight", 3}, {"new_weight", 2}, {"starter_enabled", true}, {"bonus_interval", 20}});
        int order = 0;
        const auto card = [&](const char* effect, const char* kind) {
            const std::string id = std::string("rift_") + effect;
            pack.add_row("rift_card", id,
                         {{"kind", kind}, {"effect", effect}, {"sort_order", ++order * 10}});
            for (int level = 1; level <= 5; ++level) {
                pack.add_row("rift_card_level", id + "_" + std::to_string(level),
                             {{"card_id", id},
                              {"level", level},
                              {"value_bp", 1000 * level},
                              {"count", level},
                              {"slow_bp", std::string(effect) == "frost" ? 500 * level : 0}});
            }
        };
        for (int i = 0; i < stat_cards; ++i) card(STATS[i], "stat");
        for (int i = 0; i < auto_cards; ++i) card(AUTOS[i], "auto");
        const char* supply_ids[] = {"supply_heal", "supply_shield", "supply_energy"};
        const char* supply_kinds[] = {"heal", "shield", "energy"};
        for (int i = 0; i < supplies; ++i) {
            pack.add_row("rift_supply", supply_ids[i],
                         {{"kind", supply_kinds[i]}, {"amount_bp", 3000}, {"duration_ms", 12000}});
        }
    }

    engine::Json& rule() { return pack.rows("rift_rule")[0]; }
    engine::Json& offer_rule() { return pack.rows("rift_offer_rule")[0]; }
};

// Loads packs into catalogs that outlive the test's decks.
class DeckTest : public ::testing::Test {
protected:
    const ConfigCatalog& load(const DeckPack& source) {
        std::unique_ptr<ConfigCatalog> loaded;
        fixture::load_unvalidated(source.pack, dir / ("package_" + std::to_string(catalogs.size())), loaded);
        catalogs.push_back(std::move(loaded));
        return *catalogs.back();
    }

    // A deck on the pack with the seed text.
    std::unique_ptr<RiftCards> deck(const DeckPack& source, const std::string& seed = "seed-a") {
        auto made = std::make_unique<RiftCards>();
        made->setup(load(source), seed);
        return made;
    }

    // Takes the first card (not supply) of the open offer of `floor`; false when none is offered.
    static bool take_first_card(RiftCards& cards, std::int64_t floor, bool bonus = false) {
        for (const std::string& id : cards.offer(floor, bonus)) {
            if (cards.card(id)) return cards.choose(floor, id, cards.pending_token());
        }
        return false;
    }

    fixture::TempDir dir;
    std::vector<std::unique_ptr<ConfigCatalog>> catalogs;
};

}  // namespace game::rift_test
