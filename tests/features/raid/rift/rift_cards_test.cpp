/*
 * Exercises the rift card deck through its cycle: setup with a catalog and a seed, offer for a
 * floor and round, then choose with floor, id and token. One offer can be open at a time, and
 * until it is picked other floors and rounds get an empty list. Opening an offer raises the token,
 * and a pick claims the floor and round so that they cannot be offered again. DeckTest keeps the
 * loaded catalogs alive for the decks, and changes to a DeckPack must come before deck(), which
 * loads it.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/raid/rift/rift_deck_fixture.h"

namespace game::rift_test {
namespace {

using Ids = std::vector<std::string>;

bool has(const Ids& ids, const std::string& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

class RiftCardsTest : public DeckTest {};

TEST_F(RiftCardsTest, StarterOfferHoldsThreeDifferentAttackingAutoSkills) {
    DeckPack source;
    // The offer is drawn from the seed, so several seeds are tried; one lucky draw could hide a
    // wrong pool.
    for (const char* seed : {"seed-a", "seed-b", "seed-c", "seed-d", "seed-e"}) {
        auto cards = deck(source, seed);
        const Ids offer = cards->offer(1);
        ASSERT_EQ(offer.size(), 3u) << seed;
        EXPECT_EQ(std::set<std::string>(offer.begin(), offer.end()).size(), 3u) << seed;
        for (const std::string& id : offer) {
            ASSERT_TRUE(cards->card(id)) << id;
            EXPECT_EQ(cards->card(id)->kind(), "auto") << id;
            // The pack has shield and pulse as "auto" cards too, so the kind check above cannot
            // keep them out; the starter draws from the other six.
            EXPECT_NE(id, "rift_shield");
            EXPECT_NE(id, "rift_pulse");
        }
    }
}

TEST_F(RiftCardsTest, OfferIsMadeOncePerFloorAndRoundAndOnlyOnCardFloors) {
    DeckPack source;
    auto cards = deck(source);
    const std::int64_t token = cards->pending_token();
    EXPECT_TRUE(cards->offer(1, true).empty()) << "no bonus on floor 1";
    EXPECT_TRUE(cards->offer(7).empty()) << "not a card floor";
    EXPECT_TRUE(cards->offer(0).empty());
    // Empty answers leave the token alone, so a window that is already open would stay valid.
    EXPECT_EQ(cards->pending_token(), token);

    const Ids first = cards->offer(10);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(cards->offer(10), first) << "asked twice: the same offer";
    EXPECT_EQ(cards->pending_token(), token + 1) << "the token rises once";
    EXPECT_EQ(cards->pending_floor(), 10);
    EXPECT_EQ(cards->pending_round(), 1);
    // The open offer is neither replaced nor queued behind: floor 20 has to be asked for again
    // after floor 10 is picked.
    EXPECT_TRUE(cards->offer(20).empty()) << "another floor while floor 10 waits";
    EXPECT_TRUE(cards->offer(10, true).empty()) << "another round while the first waits";

    ASSERT_TRUE(cards->choose(10, first[0], cards->pending_token()));
    EXPECT_EQ(cards->pending_floor(), 0);
    EXPECT_TRUE(cards->offer(10).empty()) << "floor 10 was picked";
    EXPECT_TRUE(cards->offer(10, true).empty()) << "10 is not a bonus floor";

    // Floor 20 is a bonus floor: a regular pick, then one bonus pick, then nothing.
    ASSERT_TRUE(take_first_card(*cards, 20));
    EXPECT_EQ(cards->claimed_floor(), 20);
    EXPECT_EQ(cards->claimed_round(), 1);
    const Ids bonus = cards->offer(20, true);
    ASSERT_FALSE(bonus.empty());
    // The bonus is round 2 of the same floor, so claiming round 1 does not close it.
    EXPECT_EQ(cards->pending_round(), 2);
    ASSERT_TRUE(cards->choose(20, bonus[0]));
    EXPECT_TRUE(cards->offer(20, true).empty());
    EXPECT_TRUE(cards->offer(20).empty());
    // Claims are a high-water mark and not a set: once 20 is claimed, lower floors are closed too.
    EXPECT_TRUE(cards->offer(10).empty()) << "a floor below the last picked one";
    EXPECT_FALSE(cards->offer(30).empty());
}

TEST_F(RiftCardsTest, StarterOfferCanBeSwitchedOff) {
    DeckPack source;
    // Must precede deck(), which loads the pack into a catalog.
    source.offer_rule()["starter_enabled"] = false;
    auto cards = deck(source);
    EXPECT_TRUE(cards->offer(1).empty());
    EXPECT_EQ(cards->pending_floor(), 0);
}

// Every refusal leaves the deck as it was: offer, token, levels and claims.
TEST_F(RiftCardsTest, RefusedPicksChangeNothing) {
    DeckPack source;
    auto cards = deck(source);
    const Ids offer = cards->offer(1);
    ASSERT_EQ(offer.size(), 3u);
    const std::int64_t token = cards->pending_token();
    std::string not_offered;
    // Eight auto cards and an offer of three leave at least five to find; the last one not offered
    // is kept.
    for (const char* effect : DeckPack::AUTOS) {
        if (!has(offer, std::string("rift_") + effect)) not_offered = std::string("rift_") + effect;
    }
    struct Case {
        const char* what;
        std::int64_t floor;
        std::string id;
        std::int64_t token;
    };
    // Each row spoils one part of a pick that would otherwise be accepted, so a refusal points to
    // that one check.
    const Case cases[] = {
        {"stale token", 1, offer[0], token - 1},
        {"token from the future", 1, offer[0], token + 1},
        {"other floor", 10, offer[0], token},
        {"id not offered", 1, not_offered, token},
        {"supply not offered", 1, "supply_heal", token},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(cards->choose(c.floor, c.id, c.token)) << c.what;
        EXPECT_EQ(cards->last_error(), RiftCards::PICK_EXPIRED) << c.what;
        EXPECT_EQ(cards->pending_choices(), offer) << c.what;
        EXPECT_EQ(cards->pending_token(), token) << c.what;
        EXPECT_TRUE(cards->held().empty()) << c.what;
        EXPECT_EQ(cards->claimed_floor(), 0) << c.what;
    }

    // The same offer and token still work after five refusals, which shows that a refused pick
    // does not use up the window.
    ASSERT_TRUE(cards->choose(1, offer[1], token));
    EXPECT_EQ(cards->last_error(), "");
    EXPECT_EQ(cards->level(offer[1]), 1);
    // The same pick again: the offer is gone.
    EXPECT_FALSE(cards->choose(1, offer[1], token));
    EXPECT_EQ(cards->last_error(), RiftCards::PICK_EXPIRED);
    EXPECT_EQ(cards->level(offer[1]), 1);
}

TEST_F(RiftCardsTest, TokenMinusOneNeedsOnlyFloorAndId) {
    DeckPack source;
    auto cards = deck(source);
    const Ids offer = cards->offer(1);
    ASSERT_FALSE(offer.empty());
    // A token of -1 skips the token comparison; floor and id must still match the open offer.
    EXPECT_TRUE(cards->choose(1, offer[2], -1));
    EXPECT_EQ(cards->level(offer[2]), 1);
}

TEST_F(RiftCardsTest, ClearRaisesTheTokenSoOldWindowsNeverMatch) {
    DeckPack source;
    auto cards = deck(source);
    cards->offer(1);
    const std::int64_t token = cards->pending_token();
    // Setting up the same deck again with the same seed can bring back the same cards on the same
    // floor. Only the token then tells the new window from the old one, so it must rise and not
    // restart.
    cards->setup(*catalogs.back(), "seed-a");
    EXPECT_GT(cards->pending_token(), token);
    const Ids again = cards->offer(1);
    ASSERT_FALSE(again.empty());
    EXPECT_FALSE(cards->choose(1, again[0], token));
}

TEST_F(RiftCardsTest, LevelsAreKeptInFirstTakenOrderAndFeedValues) {
    DeckPack source;
    auto cards = deck(source);
    ASSERT_TRUE(take_first_card(*cards, 1));
    const std::string starter = cards->held()[0].first;
    for (std::int64_t floor = 10; floor <= 60; floor += 10) {
        ASSERT_TRUE(take_first_card(*cards, floor)) << floor;
        // The bonus result is not asserted here; the level total below would come out short if one
        // of the picks at 20, 40 or 60 failed.
        if (floor % 20 == 0) take_first_card(*cards, floor, true);
    }
    ASSERT_GE(cards->held().size(), 2u);
    EXPECT_EQ(cards->held()[0].first, starter);
    std::int64_t total = 0;
    for (const auto& [id, level] : cards->held()) {
        EXPECT_EQ(cards->level(id), level);
        EXPECT_EQ(cards->levels()[id], level);
        total += level;
        const std::string effect = cards->card(id)->effect();
        // The pack gives 1000 basis points per level, so a card at level 2 has 2000 bp, which
        // reads as 0.2.
        EXPECT_DOUBLE_EQ(cards->value(effect), 0.1 * static_cast<double>(level)) << id;
    }
    EXPECT_EQ(total, 1 + 6 + 3) << "starter, six card floors, three bonus floors";
    for (const char* effect : DeckPack::STATS) {
        if (cards->level(std::string("rift_") + effect) == 0) {
            EXPECT_EQ(cards->value(effect), 0.0) << effect;
        }
    }
    const Ids autos = cards->auto_ids();
    // auto_ids is ordered by id, unlike held, which keeps the order in which cards were first
    // taken.
    EXPECT_TRUE(std::is_sorted(autos.begin(), autos.end()));
    EXPECT_TRUE(has(autos, starter));
}

TEST_F(RiftCardsTest, RegularOfferHoldsAGrowthPickAStatCardAndANewAutoSkill) {
    DeckPack source;
    auto cards = deck(source);
    const Ids starter = cards->offer(1);
    ASSERT_TRUE(cards->choose(1, starter[0]));
    const Ids offer = cards->offer(10);
    ASSERT_EQ(offer.size(), 3u);
    EXPECT_TRUE(has(offer, starter[0])) << "the one held auto-skill is the strongest";
    // With one card held, the three places can be told apart: the held auto card, one stat card
    // and one auto card still at level 0.
    int stats = 0;
    int new_autos = 0;
    for (const std::string& id : offer) {
        if (cards->card(id)->kind() == "stat") ++stats;
        if (cards->card(id)->kind() == "auto" && cards->level(id) == 0) ++new_autos;
    }
    EXPECT_EQ(stats, 1);
    EXPECT_EQ(new_autos, 1);
}

TEST_F(RiftCardsTest, FullHandOffersNoFifthAutoSkill) {
    // Without stat cards, auto cards and supplies are all that can be offered, so the limit of
    // four is reached and then tested on every floor.
    DeckPack no_stats(0, 8, 3);
    no_stats.rule()["max_auto"] = 4;
    auto cards = deck(no_stats);
    // Fill the hand with four auto cards.
    ASSERT_TRUE(take_first_card(*cards, 1));
    std::int64_t floor = 10;
    // Prefers a card not yet held so that the hand grows; the floor limit ends the loop if it
    // never fills.
    while (cards->auto_ids().size() < 4 && floor <= 400) {
        const Ids offer = cards->offer(floor);
        std::string pick;
        for (const std::string& id : offer) {
            if (cards->card(id) && cards->level(id) == 0) pick = id;
        }
        // With no new card on offer, the first entry is taken anyway, since an open offer would
        // block the next floor.
        if (pick.empty() && !offer.empty()) pick = offer[0];
        ASSERT_FALSE(pick.empty());
        ASSERT_TRUE(cards->choose(floor, pick));
        if (floor % 20 == 0) take_first_card(*cards, floor, true);
        floor += 10;
    }
    ASSERT_EQ(cards->auto_ids().size(), 4u);
    const Ids hand = cards->auto_ids();
    for (int i = 0; i < 5; ++i, floor += 10) {
        const Ids offer = cards->offer(floor);
        ASSERT_FALSE(offer.empty());
        for (const std::string& id : offer) {
            // card() finds nothing for a supply id, so supplies may appear beside the held cards.
            if (cards->card(id)) {
                EXPECT_TRUE(has(hand, id)) << "floor " << floor << ": " << id;
            }
        }
        ASSERT_TRUE(cards->choose(floor, offer[0]));
        if (floor % 20 == 0) take_first_card(*cards, floor, true);
    }
}

TEST_F(RiftCardsTest, EveryCardAtTheTopLevelLeavesTheThreeSupplies) {
    // Two stat and two auto cards of five levels make 20 picks. With a card floor on every floor,
    // 1 to 20 use them up and floor 21 is the first without a card.
    DeckPack source(2, 2, 3);
    source.rule()["card_interval"] = 1;
    source.offer_rule()["bonus_interval"] = 1000;
    auto cards = deck(source);
    std::int64_t floor = 1;
    while (floor < 100 && take_first_card(*cards, floor)) ++floor;
    EXPECT_EQ(floor, 21) << "four cards of five levels, one a floor";
    EXPECT_EQ(cards->held().size(), 4u);
    for (const auto& [id, level] : cards->held()) EXPECT_EQ(level, 5) << id;
    // The failed attempt on floor 21 has already opened this offer, so asking again returns it
    // unchanged.
    Ids offer = cards->offer(floor);
    std::sort(offer.begin(), offer.end());
    EXPECT_EQ(offer, (Ids{"supply_energy", "supply_heal", "supply_shield"}));
}

// The fill appends each supply once, whatever the table holds: a starter with no auto card to
// offer holds the supplies alone, never a supply twice.
TEST_F(RiftCardsTest, SupplyFillTakesEachSupplyOnce) {
    for (const int supplies : {1, 2, 3}) {
        // The single stat card does not count for the starter, which takes only auto cards, so the
        // supplies have to fill the offer.
        DeckPack source(1, 0, supplies);
        auto cards = deck(source);
        const Ids offer = cards->offer(1);
        EXPECT_EQ(offer.size(), static_cast<std::size_t>(supplies));
        EXPECT_EQ(std::set<std::string>(offer.begin(), offer.end()).size(), offer.size()) << supplies;
        ASSERT_FALSE(offer.empty());
        EXPECT_TRUE(cards->choose(1, offer[0], cards->pending_token()));
        EXPECT_TRUE(cards->held().empty()) << "a supply changes no level";
        // Picking a supply claims the floor just as a card does.
        EXPECT_EQ(cards->claimed_floor(), 1);
    }
}

TEST_F(RiftCardsTest, NothingToOfferOpensNothing) {
    // One stat card, no auto cards and no supplies: the starter has nothing to draw and nothing to
    // fill with.
    DeckPack source(1, 0, 0);
    auto cards = deck(source);
    const std::int64_t token = cards->pending_token();
    EXPECT_TRUE(cards->offer(1).empty());
    EXPECT_EQ(cards->pending_floor(), 0) << "an empty offer would leave a window no pick closes";
    EXPECT_EQ(cards->pending_token(), token);
}

TEST_F(RiftCardsTest, SameSeedFloorAndRoundGiveTheSameOfferWhateverCameBefore) {
    DeckPack source;
    auto straight = deck(source, "seed-x");
    auto detour = deck(source, "seed-x");
    const Ids starter = straight->offer(1);
    ASSERT_EQ(detour->offer(1), starter);
    ASSERT_TRUE(straight->choose(1, starter[0]));
    ASSERT_TRUE(detour->choose(1, starter[0]));
    // The detour makes and drops other offers first; the levels stay the same.
    EXPECT_FALSE(detour->offer(30).empty());
    EXPECT_EQ(detour->offer(10), Ids{}) << "floor 30 waits";
    RiftCards fresh;
    // The last loaded catalog is the detour's, built from the same pack as the one straight uses.
    // Seed, levels, floor and round therefore agree, and the offers must as well.
    fresh.setup(*catalogs.back(), "seed-x");
    ASSERT_EQ(fresh.offer(1), starter);
    ASSERT_TRUE(fresh.choose(1, starter[0]));
    EXPECT_EQ(fresh.offer(10), straight->offer(10));
    // The offer is still open, so this second call returns the stored choices and draws nothing
    // new.
    EXPECT_EQ(fresh.offer(10), straight->pending_choices());

    // Two seeds may happen to draw the same starter, so one difference among the four is enough.
    bool differs = false;
    for (const char* seed : {"seed-1", "seed-2", "seed-3", "seed-4"}) {
        if (deck(source, seed)->offer(1) != starter) differs = true;
    }
    EXPECT_TRUE(differs) << "other seeds draw other starters";
}

}  // namespace
}  // namespace game::rift_test
