#pragma once

#include <map>
#include <string>

#include "core/config/resource_inspector.h"
#include "engine/core/scene_document.h"

namespace game {

// One asset row's resource as the asset step loaded it: its kind and, for a scene, the scene.
struct LoadedAsset {
    ResourceKind kind = ResourceKind::none;
    std::string path;
    engine::SceneDocument scene;
};

// Asset id -> its loaded resource; lives for one validation.
using AssetMap = std::map<std::string, LoadedAsset, std::less<>>;

}  // namespace game
