#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/config/config_catalog.h"
#include "core/config/generated/config_types.h"
#include "core/config/resource_inspector.h"
#include "engine/core/seeded_stream.h"
#include "features/raid/layout/map_layout.h"
#include "features/raid/map/chunk_template.h"
#include "features/raid/map/encounter_group.h"
#include "features/raid/map/forest_rule.h"

namespace game {

// The forest generator: turns a seed text and a map's forest tables into one validated layout of
// 6 by 5 rooms on a 96 by 64 grid, retrying under derived seeds and falling back to a fixed seed.
class MapGenerator {
public:
    static constexpr std::string_view VERSION = "forest_v2_sheltered_loot";
    static constexpr std::string_view FALLBACK_SEED = "forest_verified_fallback_v1";
    static constexpr std::string_view RETRY_INFIX = ":retry:";
    static constexpr std::string_view MISSING_PARAMETERS = "缺少地图生成参数";
    static constexpr int COLUMNS = 6;
    static constexpr int ROWS = 5;
    static constexpr int ROOM_COUNT = COLUMNS * ROWS;
    // The border rooms clockwise from the top-left corner.
    static constexpr int RING[18] = {0, 1, 2, 3, 4, 5, 11, 17, 23, 29, 28, 27, 26, 25, 24, 18, 12, 6};
    static constexpr int INTERIOR[12] = {7, 8, 9, 10, 13, 14, 15, 16, 19, 20, 21, 22};
    static constexpr std::string_view LANDMARKS[6] = {"孢灯庭院", "旧营地", "石环空地", "静溪岔口", "根须庭院", "林心遗址"};

    // -- configuration

    // Reads the map's rows from the catalog and each chunk scene through `inspector`. False with
    // last_error "缺少地图生成参数" when a generation rule, runtime row, template, encounter group or
    // one of the three exits is missing, or a chunk scene cannot be read.
    bool configure(const ConfigCatalog& catalog, ResourceInspector& inspector, std::string_view map_id);

    // The same from inputs already read (what configure does once the catalog has been read).
    // `exits` are the map's extraction_point rows in table order.
    bool configure_from(const ForestRule& rule, std::vector<ChunkTemplate> templates,
                        std::vector<EncounterGroup> groups,
                        std::vector<std::shared_ptr<const ExtractionPointDef>> exits, std::string config_version);

    // -- generation

    // A validated layout, or the empty record with last_error set (an unconfigured generator, or
    // a rejected fallback build, whose reason becomes the error).
    MapLayout generate(std::string_view seed_text);

    // One build from seed text `seed`, not validated. Empty on an unconfigured generator.
    MapLayout build(std::string_view seed) const;

    // The text rendering of a template list that template_version hashes: per template, in list
    // order, its id, size, weight, blocks and slots.
    static std::string template_text(const std::vector<ChunkTemplate>& templates);

    bool configured() const { return configured_; }
    // The map_generation and map_runtime rows (null when configured from plain inputs).
    const std::shared_ptr<const MapGenerationDef>& rule() const { return rule_; }
    const std::shared_ptr<const MapRuntimeDef>& runtime() const { return runtime_; }
    const ForestRule& forest_rule() const { return forest_rule_; }
    const std::vector<ChunkTemplate>& templates() const { return templates_; }
    const std::vector<EncounterGroup>& groups() const { return groups_; }
    const std::vector<std::shared_ptr<const ExtractionPointDef>>& exits() const { return exits_; }
    const std::string& config_version() const { return config_version_; }
    const std::string& template_version() const { return template_version_; }
    const std::string& last_error() const { return last_error_; }

private:
    bool _fail(std::string_view message);
    void _clear();

    std::shared_ptr<const MapGenerationDef> rule_;
    std::shared_ptr<const MapRuntimeDef> runtime_;
    ForestRule forest_rule_;
    std::vector<ChunkTemplate> templates_;
    std::vector<EncounterGroup> groups_;
    std::vector<std::shared_ptr<const ExtractionPointDef>> exits_;
    std::string config_version_;
    std::string template_version_;
    std::string last_error_;
    bool configured_ = false;
};

}  // namespace game
