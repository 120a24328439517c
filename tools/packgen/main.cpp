// packgen: builds the configuration pack and the record types from content/.
//   packgen [--root DIR] [--out DIR] [--check] [--strict]
// Run from the repository root with no switch to regenerate the committed outputs in place.
#include <iostream>
#include <string_view>

#include "pack_generator.h"

int main(int argc, char** argv) {
    game::PackGenerator::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--check") {
            options.check = true;
        } else if (arg == "--strict") {
            options.strict = true;
        } else if ((arg == "--root" || arg == "--out") && i + 1 < argc) {
            (arg == "--root" ? options.root : options.out) = argv[++i];
        } else {
            std::cerr << "usage: packgen [--root DIR] [--out DIR] [--check] [--strict]\n";
            return 2;
        }
    }
    game::PackGenerator generator;
    return generator.run(options);
}
