#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/seeded_stream.h"
#include "engine/core/vector2.h"
#include "features/raid/layout/cell.h"
#include "features/raid/map/raid_map.h"
#include "features/raid/tower/species_count.h"
#include "features/raid/tower/tower_floor.h"
#include "features/raid/tower/tower_generator.h"
#include "features/raid/tower/tower_portal.h"

namespace game {

class RaidWorld;

// The endless tower inside the raid world: each floor is fought in waves until every enemy of
// it is dead, then two portals open: the return portal ends the raid as a success, the next one
// builds the next room. Floors are recorded in the session as the player reaches them. It keeps
// the forest controller's grid world, exits, guide and enemy steering. The rift extends this
// controller (its generator, its floor recording and what an emptied floor opens).
class TowerMap : public RaidMap {
public:
    static constexpr double WAVE_INTERVAL = 0.25;
    static constexpr double SPAWN_EDGE_MARGIN = 2.0;
    static constexpr double PORTAL_LINE_MARGIN = 18.0;
    static constexpr std::string_view SPAWNS_PURPOSE_PREFIX = "tower-spawns:";
    static constexpr std::string_view RETURN_MARKER = "tower_return";
    static constexpr std::string_view NEXT_MARKER = "tower_next";
    static constexpr std::string_view RETURN_NAME = "返回";
    static constexpr std::string_view NEXT_NAME = "下一层";
    // Texts.
    static constexpr std::string_view CLEARED_NOTICE = "第%d层已清空 · 拾取战利品后选择漩涡";
    static constexpr std::string_view RETURN_HINT = "返回 · 带回战利品";
    static constexpr std::string_view NEXT_HINT = "进入第%d层";
    static constexpr std::string_view RETURN_REASON = "无尽之塔 · 已通过%d层";
    static constexpr std::string_view NEXT_FAILED = "下一层准备失败，可重试或返回：";
    static constexpr std::string_view RECORD_FAILED = "层数保存失败，可重试或返回：";

    TowerMap();
    ~TowerMap() override;

    // ---- called by the world
    bool setup(RaidWorld& world, std::string_view map_id, std::string_view seed_text) override;
    void spawn_contents(RaidWorld& world) override;
    void update(RaidWorld& world, double delta, bool took_damage) override;
    bool can_unlock(RaidWorld& world) override;
    bool unlock(RaidWorld& world) override;
    std::string interaction_hint(RaidWorld& world) override;
    FloorState state() const override;
    std::int64_t pending_count() const override;
    std::int64_t alive_count(const RaidWorld& world) const override;

    // Uses the nearest portal: the return portal settles, the next one advances (asking first,
    // through the world's `tower_next_requested`, while drops lie on the ground).
    virtual bool interact(RaidWorld& world);
    // Index into `exits` of the portal in reach, or -1.
    virtual int nearest_portal(RaidWorld& world) const;
    // The next floor, after the player confirmed it; false (and the cleared floor kept) when it
    // cannot be made or recorded.
    virtual bool advance_floor(RaidWorld& world);

    // ---- hooks the rift replaces or reuses
    virtual std::unique_ptr<TowerGenerator> _create_generator();
    // The session's record of the highest floor reached; false with the session's last_error.
    virtual bool _record_floor(RaidWorld& world, std::int64_t number);
    // The floor was emptied: attacks cleared, the floor counted as cleared, the portals opened.
    virtual void _open_portals(RaidWorld& world);
    // Unlocks both portal exits and shows both swirls.
    void _show_portals();
    // Makes `data` the current floor: its grid world and walls, the player's arrival, the wave
    // plan, the portals. False with last_error when its grid world cannot be built.
    virtual bool _apply_room(RaidWorld& world, const TowerFloor& data);
    // Every attack in flight: the world's queued one, enemy telegraphs, shots, zones and effects,
    // the player weapon's shots, the rift skills'.
    virtual void _clear_attacks(RaidWorld& world);
    // Spawns up to min(budget, max_alive - alive) pending enemies.
    virtual void _fill_wave(RaidWorld& world, std::int64_t budget);
    // The next acceptable spawn cell's centre, or none.
    virtual std::optional<engine::Vector2> _spawn_point(RaidWorld& world);
    // Removes everything of the current floor at once: enemies, containers, drops, attacks, the
    // search, its portals, its grid world and walls.
    virtual void _clear_floor(RaidWorld& world);

    // ---- fields
    std::unique_ptr<TowerGenerator> tower_generator;
    // The current floor; the inherited `layout` holds the same record.
    std::shared_ptr<TowerFloor> floor_layout;
    std::int64_t floor_number = 1;
    // Battle, cleared, transition (and the rift's choosing); read through state() (and
    // pending_enemies through pending_count()), the names the controller interface already gives.
    FloorState floor_state = FloorState::battle;
    std::int64_t pending_enemies = 0;
    std::int64_t total_count = 0;
    std::vector<SpeciesCount> remaining_by_kind;
    std::vector<Cell> spawn_cells;
    std::int64_t spawn_cursor = 0;
    std::int64_t spawn_serial = 0;
    engine::SeededStream spawn_rng{0};
    double spawn_timer = 0.0;
    // Index 0 the return portal, 1 the next-floor portal; the same order as `exits`.
    std::vector<TowerPortal> portals;
    bool confirmation_pending = false;
    std::string map_id;

protected:
    // The map's portal row for a marker key (the map's first row when none matches).
    std::shared_ptr<const ExtractionPointDef> _portal_definition(RaidWorld& world, std::string_view marker_key) const;
    const TowerRuleDef* _rule() const;
};

}  // namespace game
