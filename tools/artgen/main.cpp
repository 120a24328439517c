// artgen: draws the game's pictures, prop manifests and scenes from the recipes in content/art/.
//   artgen [--root DIR] [--out DIR] [--check] [--only PREFIX]
//   artgen [--root DIR] --contact-sheet OUT.png [--all] [--only PREFIX]
// Run from the repository root with no switch to regenerate the committed outputs in place.
#include <iostream>
#include <string_view>

#include "art_generator.h"

int main(int argc, char** argv) {
    game::ArtGenerator::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--check") {
            options.check = true;
        } else if (arg == "--all") {
            options.all = true;
        } else if ((arg == "--root" || arg == "--out" || arg == "--contact-sheet" || arg == "--only") && i + 1 < argc) {
            const char* value = argv[++i];
            if (arg == "--root") options.root = value;
            if (arg == "--out") options.out = value;
            if (arg == "--contact-sheet") options.contact_sheet = value;
            if (arg == "--only") options.only = value;
        } else {
            std::cerr << "usage: artgen [--root DIR] [--out DIR] [--check] [--only PREFIX]\n"
                         "       artgen [--root DIR] --contact-sheet OUT.png [--all] [--only PREFIX]\n";
            return 2;
        }
    }
    game::ArtGenerator generator;
    return generator.run(options);
}
