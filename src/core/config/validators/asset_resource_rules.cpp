/*
 * Walks the asset table in row order, checks the path, presence and kind of each resource through
 * the inspector, and stores what was loaded in the caller's map under the asset id. The first
 * failing row ends the walk with its message, so entries of the rows before it stay in the map; an
 * empty result means every row passed.
 */
#include "core/config/validators/asset_resource_rules.h"

#include "core/config/validators/raw_rows.h"
#include "engine/core/package_files.h"

namespace game {

bool AssetResourceRules::is_resource_path(std::string_view path) {
    // The ".." search covers the whole text, so a name such as "icons/a..b" is refused as well.
    return engine::PackageFiles::is_valid_path(path) && path.find("..") == std::string_view::npos &&
           path.find('\\') == std::string_view::npos;
}

std::string AssetResourceRules::validate(const RawTables& tables, ResourceInspector& inspector,
                                         AssetMap& assets) {
    for (const auto& row : RawRows::table(tables, "asset")) {
        const std::string id = RawRows::id(row);
        const std::string path = RawRows::text(row, "path");
        if (!is_resource_path(path)) return "asset/" + id + ": invalid resource path " + path;
        if (!inspector.exists(path)) return "asset/" + id + ": missing resource " + path;
        LoadedAsset loaded;
        loaded.path = path;
        loaded.kind = inspector.kind(path);
        if (RawRows::text(row, "kind") == "scene") {
            // The scene is read only once the inspector reports that kind, and the root test below
            // relies on loaded.scene having been filled here.
            if (loaded.kind != ResourceKind::scene || !inspector.scene(path, loaded.scene)) {
                return "asset/" + id + ": expected " + std::string(SCENE_TYPE);
            }
            if (!loaded.scene.root().is_2d()) {
                return "asset/" + id + ": fixture scene root must be " + std::string(NODE_2D_TYPE);
            }
        } else if (loaded.kind != ResourceKind::texture) {
            // Every row kind other than "scene" is held to the texture rule.
            return "asset/" + id + ": expected " + std::string(TEXTURE_TYPE);
        }
        assets[id] = std::move(loaded);
    }
    return {};
}

}  // namespace game
