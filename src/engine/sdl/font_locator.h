#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/sdl/font_face.h"

namespace engine {

// Finds font files through fontconfig: by family name, by generic name, or inside one font file,
// picking the face whose weight is nearest to the one asked for.
class FontLocator {
public:
    FontLocator();

    // The face of an installed family (exact family name, any of the font's names); false when the
    // family is not installed. A generic name ("sans-serif", "serif", "monospace") takes
    // fontconfig's best match for Simplified Chinese.
    bool find_family(std::string_view family, int weight, FontFace& out);
    // The face or named instance inside a font file; false when the file holds no face.
    bool find_in_file(const std::string& path, int weight, FontFace& out);
    // The same over several files, for a family shipped as one file per static weight.
    bool find_in_files(const std::vector<std::string>& paths, int weight, FontFace& out);

    const std::string& last_error() const { return last_error_; }

    static bool is_generic(std::string_view family);
    // Index into `weights` of the nearest weight; on a tie, heavier for weights above 500 and
    // lighter below 400, heavier in between. -1 when empty.
    static int nearest_weight(const std::vector<int>& weights, int wanted);

private:
    bool ready_ = false;
    std::string last_error_;
};

}  // namespace engine
