#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "features/session/rift_card_deck.h"

namespace engine {
class SeededStream;
}

namespace game {

class GameSession;

// The hand of skill cards one rift raid builds: the held cards and their levels, and the offers
// of up to three picks made on floor 1 and after every card floor (a second one on bonus floors).
// Offers are drawn from the seed text, floor and round alone, so one seed gives one offer whatever
// happened before, as long as the held levels agree. Every offer carries a token; a pick names
// it, so a window built for an older offer cannot take a card from a newer one.
class RiftCards : public RiftCardDeck {
public:
    static constexpr std::string_view PICK_EXPIRED = "这次强化已领取或候选已失效";
    // Fixed text: it names four whatever the rule's `max_auto` holds.
    static constexpr std::string_view CARD_FULL = "技能已满级或自动技能已满4种";
    static constexpr std::string_view UNKNOWN_REWARD = "未知奖励";
    static constexpr std::int64_t OFFER_SIZE = 3;

    // The session's deck as a card deck, or null when it holds the plain one.
    static RiftCards* of(GameSession* session);
    static const RiftCards* of(const GameSession* session);

    void clear() override;
    bool setup(const ConfigCatalog& catalog, std::string_view seed_text) override;
    double value(std::string_view effect) const override;
    engine::Json levels() const override;
    std::int64_t pending_floor() const override { return pending_floor_; }

    // The held level, 0 when not held.
    std::int64_t level(std::string_view card_id) const;
    // The card's level row at `target_level`, or at the held level when it is 0; none when absent.
    std::shared_ptr<const RiftCardLevelDef> level_row(std::string_view card_id, std::int64_t target_level = 0) const;
    // Held auto cards, ascending by id.
    std::vector<std::string> auto_ids() const;
    // Held cards and their levels, in the order first taken.
    const std::vector<std::pair<std::string, std::int64_t>>& held() const { return held_; }

    // The open offer of that floor and round, made now or earlier; empty when there is none to make.
    std::vector<std::string> offer(std::int64_t floor_number, bool bonus = false);
    // Takes one entry of the open offer; token -1 skips the token check. False with `last_error`.
    bool choose(std::int64_t floor_number, std::string_view id, std::int64_t token = -1);

    std::int64_t pending_round() const { return pending_round_; }
    std::int64_t pending_token() const { return pending_token_; }
    const std::vector<std::string>& pending_choices() const { return pending_choices_; }
    std::int64_t claimed_floor() const { return claimed_floor_; }
    std::int64_t claimed_round() const { return claimed_round_; }
    const std::string& seed_text() const { return seed_text_; }
    const ConfigCatalog* catalog() const { return catalog_; }

    // Look-ups of the tables bound at set-up; none when absent.
    std::shared_ptr<const RiftCardDef> card(std::string_view id) const;
    std::shared_ptr<const RiftSupplyDef> supply(std::string_view id) const;
    std::shared_ptr<const RiftOfferRuleDef> offer_rule() const { return offer_rule_; }
    // Forgets the last refusal, for a pick refused before it reached the deck.
    void forget_error() { last_error_.clear(); }

private:
    bool _auto_hand_full() const;
    std::int64_t _held_autos() const;
    std::int64_t _weight(const std::string& id) const;
    // A pick among `candidates` by their weights (uniform when they all weigh nothing).
    std::string _weighted(const std::vector<std::string>& candidates, engine::SeededStream& stream) const;
    void _reset_state();

    std::vector<std::pair<std::string, std::int64_t>> held_;
    std::int64_t pending_floor_ = 0;
    std::int64_t pending_round_ = 0;
    std::vector<std::string> pending_choices_;
    std::int64_t pending_token_ = 0;
    std::int64_t claimed_floor_ = 0;
    std::int64_t claimed_round_ = 0;

    std::map<std::string, std::shared_ptr<const RiftCardDef>, std::less<>> cards_;
    std::map<std::string, std::shared_ptr<const RiftCardLevelDef>, std::less<>> level_rows_;
    std::vector<std::shared_ptr<const RiftSupplyDef>> supplies_;
    std::shared_ptr<const RiftOfferRuleDef> offer_rule_;
};

}  // namespace game
