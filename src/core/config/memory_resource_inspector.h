#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/config/resource_inspector.h"
#include "engine/core/scene_document.h"

namespace engine {
class ImageDecoder;
}

namespace game {

// Resource inspection over resources added in code, for tests: either raw file bytes (judged
// like files on disk, pictures through the image decoder when one is given) or already-known
// facts (a texture, a scene tree, an audio stream).
class MemoryResourceInspector : public ResourceInspector {
public:
    MemoryResourceInspector() = default;
    // `images` must outlive the inspector.
    explicit MemoryResourceInspector(const engine::ImageDecoder& images) : images_(&images) {}

    // Each returns false for an invalid package path and then adds nothing.
    bool add_file(std::string_view path, std::string bytes);
    bool add_texture(std::string_view path);
    bool add_scene(std::string_view path, engine::SceneDocument document);
    bool add_audio(std::string_view path, AudioInfo info);
    void remove(std::string_view path);

protected:
    ResourceFacts _inspect(std::string_view path) const override;
    bool _present(std::string_view path) const override { return entries_.find(path) != entries_.end(); }

private:
    struct Entry {
        std::optional<std::string> bytes;
        ResourceFacts facts;
    };

    bool _add(std::string_view path, Entry entry);

    const engine::ImageDecoder* images_ = nullptr;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace game
