#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "core/config/resource_inspector.h"
#include "engine/core/package_files.h"

namespace engine {
class ImageDecoder;
}

namespace game {

// Resource inspection on the files of a package root: each file is read whole (regular files
// within the package size cap only) and decoded as the game would, pictures through the image
// decoder. Files are inspected several at a time in a prefetch.
class FileResourceInspector : public ResourceInspector {
public:
    // Without an image decoder (`nullptr`, said at the call) no picture can be proved, so every
    // texture is refused: fit only for loads whose checks never ask about one.
    FileResourceInspector(std::filesystem::path package_root, std::nullptr_t no_images);
    // `images` must outlive the inspector.
    FileResourceInspector(std::filesystem::path package_root, const engine::ImageDecoder& images);

    const std::filesystem::path& root() const { return files_.root(); }

protected:
    ResourceFacts _inspect(std::string_view path) const override;
    bool _present(std::string_view path) const override;
    bool _concurrent() const override { return true; }

private:
    engine::PackageFiles files_;
    const engine::ImageDecoder* images_ = nullptr;
};

}  // namespace game
