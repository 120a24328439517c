#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "app/shell_fixture.h"
#include "core/config/config_catalog.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "features/session/game_session.h"

namespace game {
namespace {

constexpr const char* DEPARTURES[] = {"map_forest", "map_tower", "map_rift"};

// A player who lost everything in the shipped pack: no coins for any fee, no gems, no gear, an
// empty stash and nothing displayed in the collection room, so nothing to sell or collect.
class WayBackTest : public shell_test::ShellTest {
protected:
    // A whole day, 2027-01-04 12:00 UTC (20:00 in the sign-in zone).
    static constexpr std::int64_t NOON = 1799064000;

    static const ConfigCatalog& shipped() {
        static const engine::SdlImageDecoder images;
        static ConfigCatalog* catalog = [] {
            auto* c = new ConfigCatalog(SLIME_SOURCE_ROOT, images);
            c->load_pack();
            return c;
        }();
        return *catalog;
    }

    std::unique_ptr<GameSession> broke(std::int64_t coins) {
        write_profile([coins](engine::Json& p) {
            p["coins"] = coins;
            p["gems"] = 0;
            p["stash"] = engine::Json::array();
            p["pending_loot"] = engine::Json::array();
            p["equipment"] = {{"weapon", ""}, {"armor", ""}};
        });
        auto session = std::make_unique<GameSession>();
        session->utc_clock = [] { return NOON; };
        EXPECT_TRUE(session->setup(shipped(), profile_path().string())) << session->last_error();
        return session;
    }

    std::int64_t cheapest_fee(const GameSession& s) const {
        std::int64_t fee = INT64_MAX;
        for (const char* map : DEPARTURES) fee = std::min(fee, s.raid_entry_cost(map));
        return fee;
    }
    static std::int64_t coins(const GameSession& s) { return s.profile().value("coins", std::int64_t{0}); }
    static std::int64_t gems(const GameSession& s) { return s.profile().value("gems", std::int64_t{0}); }

    // Every rewarded advertisement of the day for gems, then every exchange the gems pay for.
    static void watch_and_exchange(GameSession& s) {
        for (int i = 0; i < 10 && s.ad_remaining("ad_gems") > 0; ++i) {
            const std::string ticket = s.begin_rewarded_ad("ad_gems");
            ASSERT_FALSE(ticket.empty()) << s.last_error();
            ASSERT_TRUE(s.complete_rewarded_ad(ticket)) << s.last_error();
        }
        const auto rule = s.catalog()->get<CurrencyExchangeDef>("exchange_gems_coins");
        ASSERT_NE(rule, nullptr);
        if (gems(s) >= rule->gem_cost()) {
            ASSERT_TRUE(s.exchange_coins(gems(s) / rule->gem_cost())) << s.last_error();
        }
    }
};

// Each way back alone pays the cheapest fee to a player one coin short of it: the day's sign-in,
// or the day's advertisements changed into coins.
TEST_F(WayBackTest, EachWayBackAlonePaysTheCheapestFee) {
    struct Way {
        const char* name;
        std::function<void(GameSession&)> take;
    };
    const Way ways[] = {
        {"sign-in", [](GameSession& s) { ASSERT_TRUE(s.claim_daily()) << s.last_error(); }},
        {"advertisements and the exchange", [](GameSession& s) { watch_and_exchange(s); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        auto probe = broke(0);
        const std::int64_t fee = cheapest_fee(*probe);
        probe.reset();
        auto s = broke(fee - 1);
        for (const char* map : DEPARTURES) EXPECT_FALSE(s->begin_raid(map)) << map << " departs without its fee";
        way.take(*s);
        EXPECT_GE(coins(*s), fee);
        EXPECT_TRUE(s->begin_raid("map_forest")) << s->last_error();
    }
}

// From nothing at all, one day's offers buy the plain slime's wooden sword and cloth armour back
// and still pay the forest's fee.
TEST_F(WayBackTest, FromNothingOneDayRearmsThePlainSlimeForTheForest) {
    auto s = broke(0);
    ASSERT_TRUE(s->claim_daily()) << s->last_error();
    watch_and_exchange(*s);
    ASSERT_TRUE(s->buy("shop_sword_wood")) << s->last_error();
    ASSERT_TRUE(s->buy("shop_armor_cloth")) << s->last_error();
    ASSERT_TRUE(s->equip("item_sword_wood")) << s->last_error();
    ASSERT_TRUE(s->equip("item_armor_cloth")) << s->last_error();
    EXPECT_GE(coins(*s), s->raid_entry_cost("map_forest"));
    EXPECT_TRUE(s->begin_raid("map_forest")) << s->last_error();
    EXPECT_EQ(s->raid.stats.damage_bonus, 2) << "the wooden sword is worn";
}

}  // namespace
}  // namespace game
