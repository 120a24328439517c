#pragma once

#include <filesystem>
#include <string>

struct SDL_Surface;

namespace engine {

// Surfaces as PNG files. The file is encoded in memory first and then written with every write
// and the final close checked, so a full disk or a device that takes nothing (/dev/full) is a
// failure, never a file reported written.
class PngEncoder {
public:
    // The surface's PNG bytes; false with `error` when SDL_image cannot encode it.
    static bool encode(SDL_Surface* surface, std::string& out, std::string& error);
    // True only when the whole file was written and closed; the folder must exist.
    static bool save(SDL_Surface* surface, const std::filesystem::path& path, std::string& error);
};

}  // namespace engine
