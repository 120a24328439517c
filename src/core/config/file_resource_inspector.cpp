/*
 * Answers resource questions from the files below a package root. The presence test looks only at
 * file type and size, while an inspection reads the whole file and lets ResourceFormat judge its
 * bytes.
 */
#include "core/config/file_resource_inspector.h"

#include <string>
#include <system_error>

#include "core/config/resource_format.h"

namespace game {

FileResourceInspector::FileResourceInspector(std::filesystem::path package_root, std::nullptr_t)
    : files_(std::move(package_root)) {}

FileResourceInspector::FileResourceInspector(std::filesystem::path package_root, const engine::ImageDecoder& images)
    : files_(std::move(package_root)), images_(&images) {}

bool FileResourceInspector::_present(std::string_view path) const {
    std::error_code code;
    const std::filesystem::path file = files_.resolve(path);
    // Both calls report through `code` instead of throwing, so a file that vanishes between them
    // reads as absent.
    return std::filesystem::is_regular_file(file, code) &&
           std::filesystem::file_size(file, code) <= engine::PackageFiles::MAX_FILE_BYTES && !code;
}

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
