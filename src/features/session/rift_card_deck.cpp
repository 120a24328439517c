/*
 * Binds a catalog and its rift rule while reporting no levels, no bonus and no waiting offer.
 */
#include "features/session/rift_card_deck.h"

namespace game {

RiftCardDeck::~RiftCardDeck() = default;

void RiftCardDeck::clear() {
    catalog_ = nullptr;
    seed_text_.clear();
    rule_.reset();
    last_error_.clear();
}

bool RiftCardDeck::setup(const ConfigCatalog& catalog, std::string_view seed_text) {
    // Clearing first drops the earlier binding. The catalog is kept by address, so it must outlive
    // this deck's use of it.
    clear();
    catalog_ = &catalog;
    seed_text_ = std::string(seed_text);
    rule_ = catalog.get<RiftRuleDef>(RULE_ID);
    return true;
}

double RiftCardDeck::value(std::string_view) const { return 0.0; }

engine::Json RiftCardDeck::levels() const { return engine::Json::object(); }

std::shared_ptr<const RiftRuleDef> RiftCardDeck::rule() const { return rule_; }

std::int64_t RiftCardDeck::pending_floor() const { return 0; }

}  // namespace game
