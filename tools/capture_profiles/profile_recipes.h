#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "core/config/config_catalog.h"
#include "engine/core/json_reader.h"

namespace game {

// The profiles screenshot kinds start from: each recipe changes a new profile of the shipped pack
// (as the game makes it on a first start) into the state its pages need, so a capture shows a
// full stash, a rich wallet or a tree half grown without playing there first.
class ProfileRecipes {
public:
    ProfileRecipes() = delete;

    using Recipe = std::function<void(const ConfigCatalog& catalog, engine::Json& profile)>;
    struct Entry {
        std::string_view name;
        Recipe edit;
    };

    static const std::vector<Entry>& all();
    // The recipe of that name, or null.
    static const Entry* find(std::string_view name);
};

}  // namespace game
