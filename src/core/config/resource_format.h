#pragma once

#include <string>
#include <string_view>

#include "core/config/audio_info.h"
#include "core/config/resource_facts.h"

namespace engine {
class ImageDecoder;
}

namespace game {

// Tells resources apart by their bytes, for the file and in-memory inspectors alike.
class ResourceFormat {
public:
    // The resource that `bytes`, found at `path`, make: the kind named by the path's extension,
    // confirmed by decoding them (pictures through `images`, after their header's size passed the
    // picture bound; with no decoder, a picture is refused).
    static ResourceFacts judge(std::string_view path, std::string_view bytes, const engine::ImageDecoder* images);
    // Reads an .ogg or .wav stream's headers; false + error otherwise.
    static bool read_audio(std::string_view path, std::string_view bytes, AudioInfo& out, std::string& error);
    static bool read_ogg(std::string_view bytes, AudioInfo& out, std::string& error);
    static bool read_wav(std::string_view bytes, AudioInfo& out, std::string& error);
};

}  // namespace game
