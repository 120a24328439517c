#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/config/audio_info.h"
#include "core/config/resource_inspector.h"

namespace game {

// Tells resources apart by their bytes, for the file and in-memory inspectors alike.
class ResourceFormat {
public:
    // PNG signature followed by a well-formed IHDR chunk of a non-empty image.
    static bool is_png(std::string_view bytes);
    // An XML text whose first element (after a declaration, comments and a doctype) is <svg>.
    static bool is_svg(std::string_view bytes);
    // The kind named by the path's extension and confirmed by the bytes.
    static ResourceKind kind_of(std::string_view path, std::string_view bytes);
    // Reads an .ogg or .wav stream's headers; false + error otherwise.
    static bool read_audio(std::string_view path, std::string_view bytes, AudioInfo& out, std::string& error);
    static bool read_ogg(std::string_view bytes, AudioInfo& out, std::string& error);
    // The same from a file, reading only the pages the headers and the length need.
    static bool read_ogg_file(const std::filesystem::path& path, AudioInfo& out, std::string& error);
    static bool read_wav(std::string_view bytes, AudioInfo& out, std::string& error);
};

}  // namespace game
