#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/sdl/font_face.h"

namespace game {

// Makes the packaged font: the static weights of Noto Sans CJK SC that the game asks for, cut
// down to every character the game can show, and the font's licence beside them. The cutting is
// fontTools' subsetter, run by a small Python script beside this tool; the rest (which characters,
// which installed faces, comparing and writing) is here.
class FontGenerator {
public:
    struct Options {
        std::filesystem::path root = ".";  // where the texts are read and the committed fonts compared
        std::filesystem::path out;         // the root when empty
        bool check = false;
        std::string python = "/usr/bin/python3";  // Debian's, which python3-fonttools installs into
    };

    // One output file: the installed weight it is cut from.
    struct Output {
        const char* path;
        int weight;
        const char* style;
    };
    // 650 (the interface, the world labels) is served by Bold and 950 (the title) by Black: the
    // nearest static weights of the family. The first is the file the game names.
    static constexpr Output OUTPUTS[] = {
        {"assets/fonts/NotoSansSC.ttf", 700, "Bold"},
        {"assets/fonts/NotoSansSC-Black.ttf", 900, "Black"},
    };
    static constexpr const char* LICENCE = "assets/fonts/OFL.txt";
    static constexpr const char* FAMILY = "Noto Sans CJK SC";
    // Debian's copyright file of the family's package, which holds the licence's text.
    static constexpr const char* DEBIAN_COPYRIGHT = "/usr/share/doc/fonts-noto-cjk/copyright";

    // Process exit status: 0 done, 1 a fault or (with check) stale outputs, 77 when what the tool
    // needs to run (the installed faces, Python with fontTools) is missing.
    int run(const Options& options);

    // The text of a "License: NAME" paragraph of a Debian copyright file, or empty.
    static std::string debian_licence(const std::string& copyright, const std::string& name);

    static constexpr int UNAVAILABLE = 77;

private:
    struct Made {
        std::string path;
        std::string bytes;
    };
    int _find_sources(std::vector<engine::FontFace>& out);
    int _subset(const Options& options, const std::vector<char32_t>& characters,
                const std::vector<engine::FontFace>& sources, std::vector<Made>& made);
};

}  // namespace game
