#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/config/resource_inspector.h"
#include "engine/core/package_files.h"

namespace game {

// Resource inspection on the files of a package root. Nothing is cached: a reload after an
// edit sees the edited files.
class FileResourceInspector : public ResourceInspector {
public:
    explicit FileResourceInspector(std::filesystem::path package_root);

    bool exists(std::string_view path) override;
    ResourceKind kind(std::string_view path) override;
    bool scene(std::string_view path, engine::SceneDocument& out) override;
    bool audio_info(std::string_view path, AudioInfo& out) override;

    const std::filesystem::path& root() const { return files_.root(); }

private:
    bool _read(std::string_view path, std::string& bytes);

    engine::PackageFiles files_;
};

}  // namespace game
