#include "core/config/file_resource_inspector.h"

#include <string>

#include "core/config/resource_format.h"

namespace game {

FileResourceInspector::FileResourceInspector(std::filesystem::path package_root) : files_(std::move(package_root)) {}

FileResourceInspector::FileResourceInspector(std::filesystem::path package_root, const engine::ImageDecoder& images)
    : files_(std::move(package_root)), images_(&images) {}

ResourceFacts FileResourceInspector::_inspect(std::string_view path) const {
    std::string bytes;
    std::string error;
    if (!engine::PackageFiles::read_file(files_.resolve(path), bytes, error)) {
        ResourceFacts missing;
        missing.error = "missing resource " + std::string(path);
        return missing;
    }
    return ResourceFormat::judge(path, bytes, images_);
}

}  // namespace game
