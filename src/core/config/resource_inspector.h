#pragma once

#include <string>
#include <string_view>

#include "core/config/audio_info.h"

namespace engine {
class SceneDocument;
}

namespace game {

enum class ResourceKind { none, texture, scene, audio };

// Answers what the pack's checks ask of the package's resources: whether a file exists at a
// package path, what kind of resource it is, a scene's contents and an audio stream's format,
// loop flag and length. Invalid package paths never reach a file.
class ResourceInspector {
public:
    virtual ~ResourceInspector() = default;

    // A file is at the package path (false for an invalid path).
    virtual bool exists(std::string_view path) = 0;
    // texture: a .png or .svg whose header is valid; scene: a *.scene.json that parses;
    // audio: a .ogg or .wav whose headers read; none otherwise.
    virtual ResourceKind kind(std::string_view path) = 0;
    // The parsed scene; false + last_error when it is missing or does not parse.
    virtual bool scene(std::string_view path, engine::SceneDocument& out) = 0;
    // The audio stream's facts; false + last_error when it is missing or not a readable stream.
    virtual bool audio_info(std::string_view path, AudioInfo& out) = 0;

    const std::string& last_error() const { return last_error_; }

    // "texture", "scene", "audio" or "none", for messages.
    static std::string_view kind_name(ResourceKind kind);

protected:
    bool _fail(std::string message) {
        last_error_ = std::move(message);
        return false;
    }

    std::string last_error_;
};

}  // namespace game
