// fontgen: makes the packaged font assets/fonts/NotoSansSC*.ttf (and its licence) from the
// installed Noto Sans CJK SC, holding every character the pack, the privacy policy and the source
// can show.
//   fontgen [--root DIR] [--out DIR] [--check] [--python PROGRAM]
// Run from the repository root with no switch to regenerate the committed font in place.
#include <iostream>
#include <string_view>

#include "font_generator.h"

int main(int argc, char** argv) {
    game::FontGenerator::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--check") {
            options.check = true;
        } else if ((arg == "--root" || arg == "--out" || arg == "--python") && i + 1 < argc) {
            const char* value = argv[++i];
            if (arg == "--root") options.root = value;
            if (arg == "--out") options.out = value;
            if (arg == "--python") options.python = value;
        } else {
            std::cerr << "usage: fontgen [--root DIR] [--out DIR] [--check] [--python PROGRAM]\n";
            return 2;
        }
    }
    game::FontGenerator generator;
    return generator.run(options);
}
