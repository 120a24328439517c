// soundgen: renders the game's music, ambience and effects from the recipes in content/art/sound/.
//   soundgen [--root DIR] [--out DIR] [--check] [--only PREFIX]
// Run from the repository root with no switch to regenerate the committed sounds in place.
#include <iostream>
#include <string_view>

#include "sound_generator.h"

int main(int argc, char** argv) {
    game::SoundGenerator::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--check") {
            options.check = true;
        } else if ((arg == "--root" || arg == "--out" || arg == "--only") && i + 1 < argc) {
            const char* value = argv[++i];
            if (arg == "--root") options.root = value;
            if (arg == "--out") options.out = value;
            if (arg == "--only") options.only = value;
        } else {
            std::cerr << "usage: soundgen [--root DIR] [--out DIR] [--check] [--only PREFIX]\n";
            return 2;
        }
    }
    game::SoundGenerator generator;
    return generator.run(options);
}
