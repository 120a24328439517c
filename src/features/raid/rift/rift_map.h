#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "features/raid/tower/tower_map.h"

namespace game {

class RiftCards;

// The rift trial's floors: the tower controller with the rift's generator and floor record, a
// card choice ("choosing", in which the world takes no step) before floor 1 and after every card
// floor, and a return portal that opens only after those card floors. Picks come from the card
// window through `choose`; supplies are applied here.
class RiftMap : public TowerMap {
public:
    static constexpr std::string_view RETURN_REASON = "裂隙试炼 · 已通过%d层";
    static constexpr std::string_view CLEARED_NOTICE = "第%d层已清空 · %s";
    static constexpr std::string_view RETURN_ALLOWED = "可撤离或继续挑战";
    // Fixed text: it names ten floors whatever the card interval holds.
    static constexpr std::string_view NEXT_ONLY = "进入下一层，十层可撤离";

    // Puts a card deck into the session when it holds the plain one, then sets up as the tower.
    bool setup(RaidWorld& world, std::string_view map_id, std::string_view seed_text) override;
    void prepare_entry(RaidWorld& world) override;
    bool choose(RaidWorld& world, std::int64_t floor_number, const std::string& id, std::int64_t token = -1) override;
    bool interact(RaidWorld& world) override;
    bool advance_floor(RaidWorld& world) override;
    std::optional<RiftFloorFactors> rift_floor() const override;

    std::unique_ptr<TowerGenerator> _create_generator() override;
    bool _record_floor(RaidWorld& world, std::int64_t number) override;
    void _open_portals(RaidWorld& world) override;
    // Opens the next-floor portal, and the return portal after a card floor.
    void _enable_portals(RaidWorld& world);
    // Applies a supply just taken: heal, shield or energy.
    void _apply_supply(RaidWorld& world, const RiftSupplyDef& supply);

    // The rift rule's card interval (at least 1).
    std::int64_t card_interval() const;
    bool card_floor(std::int64_t number) const { return number % card_interval() == 0; }

private:
    static RiftCards* _cards(RaidWorld& world);
    // The return portal open and shown only after a card floor, the next one always; the guide
    // on the portal that can be used.
    void _lock_portals(RaidWorld& world);
};

}  // namespace game
