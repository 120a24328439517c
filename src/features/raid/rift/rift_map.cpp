/*
 * Runs the rift's floors on top of the tower controller by moving `floor_state` between choosing,
 * battle and cleared. Setup puts the deck into the session, and entry opens the first choice when
 * the deck has an offer. `choose` then starts the battle on floor 1. A won battle either opens
 * another choice or goes straight to the portals, and a later pick leads to the portals once the
 * deck has nothing more to offer. The deck lives in the session, so picks, supplies and the raid
 * record all go through it.
 */
#include "features/raid/rift/rift_map.h"

#include <algorithm>

#include "engine/core/numbers.h"
#include "features/raid/rift/rift_cards.h"
#include "features/raid/rift/rift_generator.h"
#include "features/raid/world/raid_world.h"
#include "features/session/game_session.h"
#include "features/session/session_messages.h"

namespace game {

RiftCards* RiftMap::_cards(RaidWorld& world) { return RiftCards::of(world.session()); }

std::unique_ptr<TowerGenerator> RiftMap::_create_generator() { return std::make_unique<RiftGenerator>(); }

bool RiftMap::_record_floor(RaidWorld& world, std::int64_t number) {
    return world.session() && world.session()->record_rift_floor(number);
}

// The floor of 1 keeps the modulo in `card_floor` from dividing by zero. Without a rift generator
// or rule the result is 1, which makes every floor a card floor.
std::int64_t RiftMap::card_interval() const {
    const auto* generator = dynamic_cast<const RiftGenerator*>(tower_generator.get());
    const auto& rule = generator ? generator->rift_rule : nullptr;
    return rule ? std::max<std::int64_t>(1, rule->card_interval()) : 1;
}

bool RiftMap::setup(RaidWorld& world, std::string_view map, std::string_view seed_text) {
    // A session that already holds a rift deck keeps it, so a repeated setup does not throw away
    // picks.
    if (world.session() && world.catalog() && !_cards(world)) {
        auto deck = std::make_unique<RiftCards>();
        deck->setup(*world.catalog(), seed_text);
        world.session()->set_rift_cards(std::move(deck));
    }
    return TowerMap::setup(world, map, seed_text);
}

void RiftMap::prepare_entry(RaidWorld& world) {
    RiftCards* deck = _cards(world);
    // With nothing to offer, the state stays as the tower left it.
    if (deck && !deck->offer(1).empty()) floor_state = FloorState::choosing;
}

std::optional<RiftFloorFactors> RiftMap::rift_floor() const {
    if (!floor_layout) return RiftFloorFactors{1.0, 1.0, false, spawn_serial};
    return RiftFloorFactors{floor_layout->rift_hp_multiplier, floor_layout->rift_attack_multiplier,
                            floor_layout->rift_elite_floor, spawn_serial};
}

void RiftMap::_open_portals(RaidWorld& world) {
    // Only a battle can be won, so a repeated call while choosing or cleared changes nothing.
    if (floor_state != FloorState::battle) return;
    _clear_attacks(world);
    if (world.session()) world.session()->raid.tower_cleared = floor_number;
    RiftCards* deck = _cards(world);
    // The portals wait here: `choose` opens them after the last pick of this floor.
    if (card_floor(floor_number) && deck && !deck->offer(floor_number).empty()) {
        floor_state = FloorState::choosing;
        world.rift_choice_requested.emit();
        return;
    }
    _enable_portals(world);
}

void RiftMap::_lock_portals(RaidWorld& world) {
    const bool can_return = card_floor(floor_number);
    // Index 0 is the return portal and index 1 the next floor. With an interval of 10, floor 10
    // unlocks both and floor 7 only the second.
    if (exits.size() >= 2 && portals.size() >= 2) {
        exits[0].locked = !can_return;
        portals[0].visible = can_return;
        exits[1].locked = false;
        portals[1].visible = true;
    }
    selected = can_return ? 0 : 1;
    if (static_cast<std::size_t>(selected) < exits.size()) {
        guide_target = exits[static_cast<std::size_t>(selected)].position;
        world.set_exit(guide_target, nullptr);
    }
}

bool RiftMap::advance_floor(RaidWorld& world) {
    if (TowerMap::advance_floor(world)) return true;
    // A floor that could not be left stays cleared; its return portal stays as the rift allows.
    if (floor_state == FloorState::cleared) _lock_portals(world);
    return false;
}

void RiftMap::_enable_portals(RaidWorld& world) {
    floor_state = FloorState::cleared;
    const bool can_return = card_floor(floor_number);
    _lock_portals(world);
    // The inner call puts in the floor number, and the outer one fills the text place that is
    // left.
    world.say(SessionMessages::filled(SessionMessages::filled(CLEARED_NOTICE, floor_number),
                                       can_return ? RETURN_ALLOWED : NEXT_ONLY));
    world.changed.emit();
}

bool RiftMap::choose(RaidWorld& world, std::int64_t number, const std::string& id, std::int64_t token) {
    RiftCards* deck = _cards(world);
    GameSession* session = world.session();
    // A pick counts only for the floor now waiting, in a raid that is active, not settling, and
    // with the player alive.
    const bool open = floor_state == FloorState::choosing && number == floor_number && session &&
                      session->raid.active && !session->raid.settling && session->raid.hp > 0;
    if (!deck || !open) {
        // Refused before the deck saw it: no earlier refusal of the deck may stand for this one.
        if (deck) deck->forget_error();
        return false;
    }
    if (!deck->choose(number, id, token)) return false;

    // The session takes in the picks first, so a supply below is a share of `max_hp` as it stands
    // after them.
    session->apply_rift_cards();
    if (world.rift_skills()) world.rift_skills()->sync_cards(world);
    if (const auto supply = deck->supply(id)) _apply_supply(world, *supply);

    // Floor 1 chooses before its fight, so the pick starts the battle. On later floors the state
    // stays choosing until the offer runs out, which lets several picks follow one floor.
    if (number == 1) {
        floor_state = FloorState::battle;
    } else if (deck->offer(number, true).empty()) {
        _enable_portals(world);
    }
    session->changed.emit();
    return true;
}

void RiftMap::_apply_supply(RaidWorld& world, const RiftSupplyDef& supply) {
    GameSession& session = *world.session();
    RaidRecord& raid = session.raid;
    // Basis points of maximum health: 2000 health at 2500 gives 500.
    const std::int64_t amount = engine::Numbers::round_half_away(static_cast<double>(raid.max_hp) *
                                                                 static_cast<double>(supply.amount_bp()) / 10000.0);
    if (supply.kind() == "heal") {
        // Both are at most the health cap, so the sum stays far inside 64 bits.
        raid.hp = std::min(raid.max_hp, raid.hp + std::max<std::int64_t>(0, amount));
    } else if (supply.kind() == "shield") {
        // Strength and time each keep the larger value and do not add up: 300 for 4 s met by 500
        // for 2 s becomes 500 for 4 s.
        session.rift_shield = std::max(session.rift_shield, amount);
        session.rift_shield_remaining =
            std::max(session.rift_shield_remaining, engine::Numbers::seconds(supply.duration_ms()));
    } else if (supply.kind() == "energy") {
        world.ready_cooldowns();
        if (world.rift_skills()) world.rift_skills()->reset_cooldowns();
    }
}

bool RiftMap::interact(RaidWorld& world) {
    if (confirmation_pending || !world.can_act()) return false;
    if (nearest_portal(world) == 0) {
        world.finish(true, SessionMessages::filled(RETURN_REASON, floor_number));
        return true;
    }
    return TowerMap::interact(world);
}

}  // namespace game
