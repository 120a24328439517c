#pragma once

#include <filesystem>
#include <string>

namespace game {

// Renders every sound of the recipes in content/art/sound/ to assets/, or checks that the
// committed sounds are current.
class SoundGenerator {
public:
    struct Options {
        std::filesystem::path root = ".";
        std::filesystem::path out;  // the root when empty
        bool check = false;
        std::string only;  // only outputs whose path starts with this
    };

    // Process exit status: 0 done, 1 a fault or (with check) stale outputs.
    int run(const Options& options);
};

}  // namespace game
