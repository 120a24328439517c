// videogen: makes the game's videos from the recipes in content/art/video/.
//   videogen [--root DIR] [--out DIR] [--check]
// Run from the repository root with no switch to regenerate the committed videos in place.
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "video_generator.h"

int main(int argc, char** argv) {
    game::VideoGenerator::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--check") {
            options.check = true;
        } else if ((arg == "--root" || arg == "--out") && i + 1 < argc) {
            const char* value = argv[++i];
            if (arg == "--root") options.root = value;
            if (arg == "--out") options.out = value;
        } else {
            std::cerr << "usage: videogen [--root DIR] [--out DIR] [--check]\n";
            return 2;
        }
    }
    // Pictures are drawn offscreen: no display is ever needed.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    game::VideoGenerator generator;
    return generator.run(options);
}
