#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/config/resource_inspector.h"
#include "engine/core/scene_document.h"

namespace game {

// Resource inspection over resources added in code, for tests: either raw file bytes (judged
// like files on disk) or already-known facts (a texture, a scene tree, an audio stream).
class MemoryResourceInspector : public ResourceInspector {
public:
    // Each returns false for an invalid package path and then adds nothing.
    bool add_file(std::string_view path, std::string bytes);
    bool add_texture(std::string_view path);
    bool add_scene(std::string_view path, engine::SceneDocument document);
    bool add_audio(std::string_view path, AudioInfo info);
    void remove(std::string_view path);

    bool exists(std::string_view path) override;
    ResourceKind kind(std::string_view path) override;
    bool scene(std::string_view path, engine::SceneDocument& out) override;
    bool audio_info(std::string_view path, AudioInfo& out) override;

private:
    struct Entry {
        std::optional<std::string> bytes;
        ResourceKind kind = ResourceKind::none;
        engine::SceneDocument document;
        AudioInfo audio;
    };

    const Entry* _find(std::string_view path);

    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace game
