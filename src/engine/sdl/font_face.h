#pragma once

#include <string>

namespace engine {

// One installed face: a font file and the face (or named instance) inside it.
struct FontFace {
    std::string path;
    long index = 0;     // face index; a named instance of a variable font in the upper 16 bits
    int weight = 400;   // OpenType weight of the face
    std::string family;

    bool operator==(const FontFace& o) const = default;
};

}  // namespace engine
