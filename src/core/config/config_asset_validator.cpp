#include "core/config/config_asset_validator.h"

#include <vector>

#include "core/config/validators/raw_rows.h"

#include "core/config/validators/asset_resource_rules.h"
#include "core/config/validators/audio_config_validator.h"
#include "core/config/validators/bestiary_config_validator.h"
#include "core/config/validators/chest_equipment_rules.h"
#include "core/config/validators/collection_config_validator.h"
#include "core/config/validators/enemy_attack_rules.h"
#include "core/config/validators/enemy_hit_audio_validator.h"
#include "core/config/validators/enemy_scaling_rules.h"
#include "core/config/validators/fire_config_validator.h"
#include "core/config/validators/loaded_asset.h"
#include "core/config/validators/map_config_validator.h"
#include "core/config/validators/player_content_rules.h"
#include "core/config/validators/potion_config_validator.h"
#include "core/config/validators/required_rows_rules.h"
#include "core/config/validators/rift_config_validator.h"
#include "core/config/validators/sign_in_pack_rules.h"
#include "core/config/validators/static_map_marker_rules.h"
#include "core/config/validators/tower_config_validator.h"
#include "core/config/validators/world_drop_rules.h"

namespace game {

namespace {

// What the steps share during one call; the asset map is filled by the asset step and read by
// the map steps, and dropped when the call returns.
struct Stage {
    const RawTables& tables;
    ResourceInspector& inspector;
    AssetMap assets;
};

using Step = std::string (*)(Stage&);

// A rule set that reads the tables alone.
template <std::string (*Rules)(const RawTables&)>
std::string tables_only(Stage& stage) {
    return Rules(stage.tables);
}

std::string scaling_rows(Stage& stage) {
    return RequiredRowsRules::validate(
        stage.tables, {{"enemy_scaling", "scaling_default"}, {"enemy_performance", "performance_default"}});
}

std::string hit_sounds(Stage& stage) {
    // Every pack that reaches this stage holds both tables; a partial set skips the step.
    if (!stage.tables.contains("enemy_hit_audio") && !stage.tables.contains("enemy_hit_audio_rule"))
        return {};
    return EnemyHitAudioValidator::validate(stage.tables, stage.inspector);
}

std::string audio(Stage& stage) { return AudioConfigValidator::validate(stage.tables, stage.inspector); }

std::string exchange_rows(Stage& stage) {
    return RequiredRowsRules::validate(
        stage.tables, {{"currency_exchange", "exchange_gems_coins"}, {"rewarded_ad", "ad_gems"}});
}

std::string assets(Stage& stage) {
    return AssetResourceRules::validate(stage.tables, stage.inspector, stage.assets);
}

std::string forest_maps(Stage& stage) { return MapConfigValidator::validate(stage.tables, stage.assets); }

std::string static_markers(Stage& stage) {
    return StaticMapMarkerRules::validate(stage.tables, stage.assets);
}

// The fixed order of the stage.
constexpr Step STEPS[] = {
    tables_only<&WorldDropRules::validate>,
    tables_only<&TowerConfigValidator::validate>,
    tables_only<&RiftConfigValidator::validate>,
    tables_only<&BestiaryConfigValidator::validate>,
    tables_only<&CollectionConfigValidator::validate>,
    tables_only<&PotionConfigValidator::validate>,
    scaling_rows,
    tables_only<&EnemyScalingRules::validate>,
    hit_sounds,
    audio,
    tables_only<&PlayerContentRules::validate>,
    tables_only<&FireConfigValidator::validate>,
    tables_only<&ChestEquipmentRules::validate>,
    tables_only<&EnemyAttackRules::validate>,
    exchange_rows,
    tables_only<&SignInPackRules::validate>,
    assets,
    forest_maps,
    static_markers,
};

// Every file the resource steps will ask about, in table order.
std::vector<std::string> resource_paths(const RawTables& tables) {
    std::vector<std::string> paths;
    for (const char* table : {"audio_clip", "enemy_hit_audio", "asset"}) {
        for (const auto& row : RawRows::table(tables, table)) paths.push_back(RawRows::text(row, "path"));
    }
    return paths;
}

}  // namespace

std::string ConfigAssetValidator::validate(const RawTables& tables, ResourceInspector& inspector) {
    // One read and decode per file for the whole stage, the slow decodes side by side up front;
    // the steps still ask in their own order, so the first failure is the same.
    const ResourceInspector::Pass pass(inspector);
    inspector.prefetch(resource_paths(tables));
    Stage stage{tables, inspector, {}};
    for (const Step step : STEPS) {
        if (std::string failure = step(stage); !failure.empty()) return failure;
    }
    return {};
}

}  // namespace game
