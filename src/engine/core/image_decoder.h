#pragma once

#include <string>
#include <string_view>

namespace engine {

// Decodes a picture file of the package the way the game draws it, with no window and no renderer,
// so that the pack's checks refuse exactly what the game could not show. The catalog sees only
// this interface; the SDL backend serves the real one. Implementations may be called from several
// threads at once.
class ImageDecoder {
public:
    struct Size {
        int width = 0;
        int height = 0;
    };

    virtual ~ImageDecoder() = default;

    // The picture format is named by the path's extension (".png", ".svg"). False with `error`
    // when the bytes do not decode to a picture of at least one pixel.
    virtual bool decode(std::string_view path, std::string_view bytes, Size& out, std::string& error) const = 0;
};

}  // namespace engine
