#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/vector2.h"

namespace game {

// The forest's prop pictures: the manifest's "assets" object maps each prop key to its picture
// ("path") and the prop's foot as fractions of the picture's width and height ("anchor").
class ForestPropManifest {
public:
    static constexpr std::string_view PATH = "assets/environment/forest/manifest.json";
    static constexpr std::array<std::string_view, 18> KEYS = {
        "slab",  "boulders",      "roots",        "thicket", "undergrowth", "stump",    "tree_dark", "tree_fork", "tree_round",
        "fern",  "shrub",         "mushroom_cyan", "mushroom_red", "rocks", "supplies", "tent",      "log",       "arch"};

    struct Entry {
        std::string path;
        engine::Vector2 anchor;
    };

    // Keeps every well-formed entry of a prop key. False, with one line in last_error, when the
    // text is no manifest (nothing kept) or some key is missing or malformed (those keys are left
    // out, the others kept): a key without an entry places no prop.
    bool parse(std::string_view text);

    std::map<std::string, Entry, std::less<>> entries;
    std::string last_error;
};

}  // namespace game
