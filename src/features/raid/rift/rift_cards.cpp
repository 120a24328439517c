/*
 * Runs the card hand as a cycle of windows: `offer` opens one and `choose` closes it, raising a
 * held level or accepting a supply. The pending fields describe the open window, and the claimed
 * floor and round record the last one closed, which is how `offer` refuses to reopen it or go back
 * to a lower floor. `setup` must have bound the tables first, since without a rule and an offer
 * rule `offer` returns nothing.
 */
#include "features/raid/rift/rift_cards.h"

#include <algorithm>
#include <limits>

#include "engine/core/seeded_stream.h"
#include "features/session/game_session.h"

namespace game {

namespace {

// Joins card and level into one map key, so level 3 of card "a" is stored under "a:3". `setup` and
// `level_row` must build it the same way.
std::string level_key(std::string_view card_id, std::int64_t level) {
    return std::string(card_id) + ":" + std::to_string(level);
}

bool contains(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// `id` must not refer to an element of `eligible`, because the erase shifts those strings while
// still comparing against it. The callers pass a string from another list or a fresh copy.
void take(std::vector<std::string>& offer, std::vector<std::string>& eligible, const std::string& id) {
    offer.push_back(id);
    eligible.erase(std::remove(eligible.begin(), eligible.end(), id), eligible.end());
}

// Weights are pack numbers: a negative one counts as nothing and a huge one is held where 16
// of them still add up without overflow.
constexpr std::int64_t WEIGHT_CAP = std::int64_t{1} << 40;

}  // namespace

RiftCards* RiftCards::of(GameSession* session) {
    return session ? dynamic_cast<RiftCards*>(&session->rift_cards()) : nullptr;
}

const RiftCards* RiftCards::of(const GameSession* session) {
    return session ? dynamic_cast<const RiftCards*>(&session->rift_cards()) : nullptr;
}

// Leaves the token alone: it only ever counts up, so numbers given to earlier windows are not
// handed out again.
void RiftCards::_reset_state() {
    held_.clear();
    pending_floor_ = 0;
    pending_round_ = 0;
    pending_choices_.clear();
    claimed_floor_ = 0;
    claimed_round_ = 0;
    cards_.clear();
    level_rows_.clear();
    supplies_.clear();
    offer_rule_.reset();
}

void RiftCards::clear() {
    RiftCardDeck::clear();
    _reset_state();
    // A window built before the clear must not match any later offer.
    ++pending_token_;
}

bool RiftCards::setup(const ConfigCatalog& catalog, std::string_view seed_text) {
    // The base set-up would clear a second time and raise the token twice.
    clear();
    catalog_ = &catalog;
    seed_text_ = std::string(seed_text);
    rule_ = catalog.get<RiftRuleDef>(RULE_ID);
    for (const auto& card : catalog.rows<RiftCardDef>()) cards_.emplace(card->id(), card);
    for (const auto& row : catalog.rows<RiftCardLevelDef>()) {
        level_rows_.emplace(level_key(row->card_id(), row->level()), row);
    }
    supplies_ = catalog.rows<RiftSupplyDef>();
    const auto offer_rules = catalog.rows<RiftOfferRuleDef>();
    // Only the first offer rule row is used. Set-up still succeeds without one.
    if (!offer_rules.empty()) offer_rule_ = offer_rules.front();
    return true;
}

std::shared_ptr<const RiftCardDef> RiftCards::card(std::string_view id) const {
    const auto it = cards_.find(id);
    return it == cards_.end() ? nullptr : it->second;
}

std::shared_ptr<const RiftSupplyDef> RiftCards::supply(std::string_view id) const {
    for (const auto& row : supplies_) {
        if (row->id() == id) return row;
    }
    return nullptr;
}

std::int64_t RiftCards::level(std::string_view card_id) const {
    for (const auto& [id, lv] : held_) {
        if (id == card_id) return lv;
    }
    return 0;
}

// With target 0 and a card that is not held, the wanted level stays 0 and no row is returned.
std::shared_ptr<const RiftCardLevelDef> RiftCards::level_row(std::string_view card_id, std::int64_t target_level) const {
    const std::int64_t wanted = target_level == 0 ? level(card_id) : target_level;
    if (wanted <= 0) return nullptr;
    const auto it = level_rows_.find(level_key(card_id, wanted));
    return it == level_rows_.end() ? nullptr : it->second;
}

// Looks up the card named "rift_" plus the effect at its held level. A row value of 1500 gives
// 0.15, and a card that is not held gives 0.
double RiftCards::value(std::string_view effect) const {
    const auto row = level_row("rift_" + std::string(effect));
    return row ? static_cast<double>(row->value_bp()) / 10000.0 : 0.0;
}

engine::Json RiftCards::levels() const {
    engine::Json out = engine::Json::object();
    for (const auto& [id, lv] : held_) out[id] = lv;
    return out;
}

std::vector<std::string> RiftCards::auto_ids() const {
    std::vector<std::string> out;
    for (const auto& [id, lv] : held_) {
        const auto row = card(id);
        if (lv > 0 && row && row->kind() == "auto") out.push_back(id);
    }
    // The hand is kept in the order taken, so the ids are sorted to make the result independent of
    // it.
    std::sort(out.begin(), out.end());
    return out;
}

std::int64_t RiftCards::_held_autos() const { return static_cast<std::int64_t>(auto_ids().size()); }

bool RiftCards::_auto_hand_full() const { return rule_ && _held_autos() >= rule_->max_auto(); }

std::int64_t RiftCards::_weight(const std::string& id) const {
    if (!offer_rule_) return 1;
    const std::int64_t weight = level(id) > 0 ? offer_rule_->upgrade_weight() : offer_rule_->new_weight();
    return std::clamp<std::int64_t>(weight, 0, WEIGHT_CAP);
}

// Walks the candidates, taking each weight off a roll from 1 to the total. With weights 3 and 1,
// rolls 1 to 3 pick the first and 4 the second; a weight of 0 is never picked while another is
// positive. `candidates` must not be empty, since both the uniform draw and the final fallback
// need an element.
std::string RiftCards::_weighted(const std::vector<std::string>& candidates, engine::SeededStream& stream) const {
    std::int64_t total = 0;
    for (const std::string& id : candidates) total += _weight(id);
    if (total <= 0) {
        const auto index = stream.range_int(0, static_cast<std::int64_t>(candidates.size()) - 1);
        return candidates[static_cast<std::size_t>(index)];
    }
    std::int64_t roll = stream.range_int(1, total);
    for (const std::string& id : candidates) {
        roll -= _weight(id);
        if (roll <= 0) return id;
    }
    return candidates.back();
}

std::vector<std::string> RiftCards::offer(std::int64_t floor_number, bool bonus) {
    last_error_.clear();
    if (!catalog_ || !rule_ || !offer_rule_ || floor_number < 1) return {};
    const std::int64_t round = bonus ? 2 : 1;
    // The claimed round counts only for its own floor; on another floor nothing is claimed yet.
    const std::int64_t claimed_here = claimed_floor_ == floor_number ? claimed_round_ : 0;
    if (floor_number == 1) {
        if (bonus || !offer_rule_->starter_enabled()) return {};
    } else {
        const std::int64_t interval = rule_->card_interval();
        if (interval <= 0 || floor_number % interval != 0) return {};
    }
    if (bonus) {
        const std::int64_t interval = offer_rule_->bonus_interval();
        // A bonus window opens only after the normal round of the same floor has been claimed, so
        // a floor's two rounds come in order.
        if (interval <= 0 || floor_number % interval != 0 || claimed_here != 1) return {};
    }
    if (floor_number < claimed_floor_ || claimed_here >= round) return {};
    // While a window is open, asking for it again returns the same choices without new draws or a
    // new token. Any other floor or round gets nothing until a pick closes it.
    if (pending_floor_ > 0) {
        if (pending_floor_ == floor_number && pending_round_ == round) return pending_choices_;
        return {};
    }

    const bool starter = floor_number == 1;
    // Can be worked out once, because drawing an offer does not change the held cards.
    const bool hand_full = _auto_hand_full();
    std::vector<std::string> eligible;  // ascending by id, as the card table is indexed
    for (const auto& [id, row] : cards_) {
        const bool is_auto = row->kind() == "auto";
        if (starter && (!is_auto || row->effect() == "shield" || row->effect() == "pulse")) continue;
        const std::int64_t held = level(id);
        if (held >= rule_->max_level()) continue;
        // A full hand shuts out new auto cards, but those already held can still be offered as
        // upgrades.
        if (is_auto && held == 0 && hand_full) continue;
        eligible.push_back(id);
    }
    // Reads `eligible` afresh on each call, so cards already moved into the offer no longer
    // appear.
    const auto of_kind = [&](std::string_view kind, bool only_new) {
        std::vector<std::string> out;
        for (const std::string& id : eligible) {
            if (card(id)->kind() == kind && (!only_new || level(id) == 0)) out.push_back(id);
        }
        return out;
    };

    // The draws below share this one stream: growth pick, one card per kind, extra auto, fill,
    // then shuffle. Adding, dropping or reordering a draw changes the offers that existing seeds
    // give.
    engine::SeededStream stream = engine::SeededStream::from_text(
        seed_text_, "rift-offer:" + std::to_string(floor_number) + ":" + std::to_string(round));
    std::vector<std::string> chosen;

    // The growth pick: the strongest held auto-skills first, else any held card.
    std::vector<std::string> strongest;
    std::int64_t top = 0;
    std::vector<std::string> held_eligible;
    for (const std::string& id : eligible) {
        const std::int64_t lv = level(id);
        if (lv <= 0) continue;
        held_eligible.push_back(id);
        if (card(id)->kind() != "auto") continue;
        // A higher level restarts the list and an equal one joins it: held autos at levels 2, 3
        // and 3 leave the two at 3.
        if (lv > top) {
            top = lv;
            strongest.clear();
        }
        if (lv == top) strongest.push_back(id);
    }
    const std::vector<std::string>& growth = strongest.empty() ? held_eligible : strongest;
    if (!growth.empty()) {
        const auto index = stream.range_int(0, static_cast<std::int64_t>(growth.size()) - 1);
        take(chosen, eligible, growth[static_cast<std::size_t>(index)]);
    }

    // Makes sure the offer has an auto and a stat card where any are eligible. A kind already
    // covered by the growth pick draws nothing here.
    for (const std::string_view kind : {std::string_view("auto"), std::string_view("stat")}) {
        const bool has_kind = std::any_of(chosen.begin(), chosen.end(),
                                          [&](const std::string& id) { return card(id)->kind() == kind; });
        const std::vector<std::string> candidates = of_kind(kind, false);
        if (!has_kind && !candidates.empty()) take(chosen, eligible, _weighted(candidates, stream));
    }

    if (!starter && static_cast<std::int64_t>(chosen.size()) < OFFER_SIZE) {
        // With room in the hand this slot goes to an auto card not yet held; with a full hand, to
        // any auto left, all of which are upgrades.
        const std::vector<std::string> candidates = of_kind("auto", !hand_full);
        if (!candidates.empty()) take(chosen, eligible, _weighted(candidates, stream));
    }
    while (static_cast<std::int64_t>(chosen.size()) < OFFER_SIZE && !eligible.empty()) {
        take(chosen, eligible, _weighted(eligible, stream));
    }
    // Each supply at most once, however few the table holds.
    for (const auto& row : supplies_) {
        if (static_cast<std::int64_t>(chosen.size()) >= OFFER_SIZE) break;
        if (!contains(chosen, row->id())) chosen.push_back(row->id());
    }
    // Nothing to offer opens nothing: an empty offer would hold a window no pick can close.
    if (chosen.empty()) return {};

    // Shuffles from the back, so the growth pick does not always stand first. The empty check
    // above is needed here too: `size() - 1` is unsigned and would wrap on an empty list.
    for (std::size_t i = chosen.size() - 1; i > 0; --i) {
        const auto j = stream.range_int(0, static_cast<std::int64_t>(i));
        std::swap(chosen[i], chosen[static_cast<std::size_t>(j)]);
    }
    pending_floor_ = floor_number;
    pending_round_ = round;
    ++pending_token_;
    pending_choices_ = chosen;
    return chosen;
}

// A refused pick returns before the claim is recorded, so the window stays open with the same
// token and another entry can still be taken.
bool RiftCards::choose(std::int64_t floor_number, std::string_view id, std::int64_t token) {
    last_error_.clear();
    if (pending_floor_ == 0 || floor_number != pending_floor_ || !contains(pending_choices_, id) ||
        (token != -1 && token != pending_token_)) {
        last_error_ = std::string(PICK_EXPIRED);
        return false;
    }
    if (const auto row = card(id)) {
        const std::int64_t held = level(id);
        const bool max_level = rule_ && held >= rule_->max_level();
        if (max_level || (row->kind() == "auto" && held == 0 && _auto_hand_full())) {
            last_error_ = std::string(CARD_FULL);
            return false;
        }
        if (held == 0) {
            held_.emplace_back(std::string(id), 1);
        } else {
            for (auto& [held_id, lv] : held_) {
                if (held_id == id) ++lv;
            }
        }
    } else if (!supply(id)) {
        last_error_ = std::string(UNKNOWN_REWARD);
        return false;
    }
    claimed_floor_ = pending_floor_;
    claimed_round_ = pending_round_;
    pending_floor_ = 0;
    // Cleared last, as `id` may be a view into one of these strings. Floor 0 alone marks the
    // window as closed; `pending_round_` keeps its old value.
    pending_choices_.clear();
    return true;
}

}  // namespace game
