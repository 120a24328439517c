#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/config/config_catalog.h"
#include "engine/core/json_reader.h"

namespace game {

// The rift raid's skill cards, owned by the session. This base is a deck on which no card is
// ever taken: it binds the rift rule on setup and answers 0 for every card. The rift floors
// supply the deck that offers and levels cards.
class RiftCardDeck {
public:
    static constexpr std::string_view RULE_ID = "rift_default";

    virtual ~RiftCardDeck();

    // Forgets every level, any open offer, the rule and the tables.
    virtual void clear();
    // Clears, then binds the catalog, the seed text of the offers and the rule "rift_default".
    virtual bool setup(const ConfigCatalog& catalog, std::string_view seed_text);
    // The taken level's `value_bp` / 10000 of the card "rift_" + effect; 0 when not taken.
    virtual double value(std::string_view effect) const;
    // Card id to level.
    virtual engine::Json levels() const;
    // The bound rule while set up, else none.
    virtual std::shared_ptr<const RiftRuleDef> rule() const;
    // Above 0 while a card offer for that floor waits.
    virtual std::int64_t pending_floor() const;

    const std::string& last_error() const { return last_error_; }

protected:
    const ConfigCatalog* catalog_ = nullptr;
    std::string seed_text_;
    std::shared_ptr<const RiftRuleDef> rule_;
    std::string last_error_;
};

}  // namespace game
