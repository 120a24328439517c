#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/config_catalog.h"
#include "core/config/generated/config_types.h"
#include "engine/core/seeded_stream.h"
#include "features/raid/layout/cell.h"
#include "features/raid/layout/seeded_draws.h"
#include "features/raid/tower/tower_candidate.h"
#include "features/raid/tower/tower_floor.h"
#include "features/raid/tower/tower_obstacle.h"

namespace game {

// Builds the rooms of the endless tower one floor at a time. A floor is a pure function of the
// configuration, the seed text and the floor number: every decision draws from a stream of its
// own (the layout order, each floor's obstacles and enemies, the species roster), so skipping or
// repeating a floor never changes another one. The rift's generator extends it.
class TowerGenerator {
public:
    static constexpr std::string_view VERSION = "tower_v1";
    static constexpr int CELL_SIZE = 40;
    static constexpr int ROOM_WIDTH = 1600;
    static constexpr int ROOM_HEIGHT = 1000;
    static constexpr Cell GRID_SIZE{ROOM_WIDTH / CELL_SIZE, ROOM_HEIGHT / CELL_SIZE};
    // Thickness in cells of the wall ring.
    static constexpr int BORDER = 2;
    // Obstacles end above this row (exclusive), keeping the portal rows free.
    static constexpr int OBSTACLE_ROW_END = 16;
    static constexpr Cell START{20, 20};
    static constexpr Cell RETURN{14, 20};
    static constexpr Cell NEXT{25, 20};
    static constexpr Cell ROOM_CENTER{20, 12};
    static constexpr Cell ROOM_SIZE{36, 21};
    static constexpr std::int64_t MAX_ACTOR_RADIUS = 18;
    static constexpr int JITTER_ATTEMPTS = 8;
    // Floor numbers and enemy counts stay within this.
    static constexpr std::int64_t COUNT_CAP = 2147483647;

    static constexpr std::string_view LAYOUTS_PURPOSE = "tower:layouts";
    static constexpr std::string_view SPECIES_PURPOSE = "tower:species";

    // Messages.
    static constexpr std::string_view MISSING_RULE = "无尽之塔缺少规则或尺寸配置";
    static constexpr std::string_view INCOMPATIBLE_GRID = "无尽之塔房间网格或角色尺寸不兼容";
    static constexpr std::string_view MISSING_OBSTACLE_ASSET = "无尽之塔障碍资源不存在";
    static constexpr std::string_view TOO_FEW_CHOICES = "无尽之塔需要至少两套布局，且候选种类多于每层种类上限";
    static constexpr std::string_view LAYOUT_PREFIX = "无尽之塔布局 ";
    static constexpr std::string_view INVALID_FLOOR = "无尽之塔层数无效";
    static constexpr std::string_view INVALID_COUNT_RANGE = "无尽之塔敌群数量区间无效";
    static constexpr std::string_view OBSTACLE_OUT_OF_ROOM = "障碍超出房间或占用传送区";
    static constexpr std::string_view OBSTACLE_OVERLAP = "障碍重叠";
    static constexpr std::string_view PORTAL_CLEARANCE = "出生或漩涡净空不足";
    static constexpr std::string_view DISCONNECTED = "房间存在不连通区域";

    TowerGenerator() = default;
    virtual ~TowerGenerator();
    TowerGenerator(const TowerGenerator&) = default;
    TowerGenerator& operator=(const TowerGenerator&) = default;

    // Loads and checks the map's tower rows; false with last_error. A failure leaves the
    // generator unconfigured (no rule).
    virtual bool configure(const ConfigCatalog& catalog, std::string_view map_id);
    // The floor, or the empty record with last_error. Floor numbers run 1..2147483647.
    virtual TowerFloor generate_floor(std::string_view seed_text, std::int64_t floor_number);

    // "" when the floor's geometry is sound, else the first reason.
    static std::string validate_geometry(const TowerFloor& data);
    static std::string obstacles_purpose(std::int64_t floor_number);
    static std::string enemies_purpose(std::int64_t floor_number);

    bool configured() const { return rule != nullptr; }

    // Filled by configure.
    std::shared_ptr<const TowerRuleDef> rule;
    std::shared_ptr<const MapRuntimeDef> runtime;
    // Template ids in code-point order.
    std::vector<std::string> templates;
    // By template id, in `tower_obstacle` table order.
    std::map<std::string, std::vector<TowerObstacle>, std::less<>> placements;
    // Sorted by monster id.
    std::vector<TowerCandidate> candidates;
    std::string config_version;
    std::string last_error;

    // A fresh record of the template: the fixed keys and its own placements.
    TowerFloor _geometry(std::string_view template_id) const;
    // `walkable` from `grid_size` and `obstacles`: the interior cells row by row, less the
    // covered ones.
    static void _rebuild_walkable(TowerFloor& data);
    // Every candidate once, by weighted draws without replacement.
    std::vector<std::string> _weighted_roster(engine::SeededStream& rng) const;

protected:
    bool _fail(std::string_view message);
    TowerFloor _fail_floor(std::string_view message);
    void _clear();
    // The enemy total, species and counts of the floor; false with last_error.
    bool _plan_enemies(TowerFloor& floor, std::string_view seed_text);
};

}  // namespace game
