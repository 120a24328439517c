#pragma once

#include <string>
#include <string_view>

#include "core/config/raw_tables.h"
#include "core/config/resource_inspector.h"
#include "core/config/validators/loaded_asset.h"

namespace game {

// Loads the resource of every asset row: a confined package path, a file behind it, and the
// kind the row says (a texture, or a scene whose root is a 2D node). Fills the asset map.
class AssetResourceRules {
public:
    // The names the messages use for the resource and node types, as scene files spell them.
    static constexpr std::string_view TEXTURE_TYPE = "texture";
    static constexpr std::string_view SCENE_TYPE = "scene";
    static constexpr std::string_view NODE_2D_TYPE = "node2d";

    // A package path that holds no ".." anywhere (not even inside a name) and no backslash.
    static bool is_resource_path(std::string_view path);

    static std::string validate(const RawTables& tables, ResourceInspector& inspector, AssetMap& assets);
};

}  // namespace game
