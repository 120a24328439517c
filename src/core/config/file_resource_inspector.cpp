#include "core/config/file_resource_inspector.h"

#include <fstream>
#include <system_error>

#include "core/config/resource_format.h"
#include "engine/core/scene_document.h"

namespace game {

FileResourceInspector::FileResourceInspector(std::filesystem::path package_root) : files_(std::move(package_root)) {}

bool FileResourceInspector::_read(std::string_view path, std::string& bytes) {
    if (!engine::PackageFiles::is_valid_path(path)) return _fail("invalid package path " + std::string(path));
    if (!exists(path)) return _fail("missing resource " + std::string(path));
    if (!files_.read(path, bytes)) return _fail(files_.last_error());
    return true;
}

bool FileResourceInspector::exists(std::string_view path) {
    if (!engine::PackageFiles::is_valid_path(path)) return false;
    std::error_code code;
    return std::filesystem::is_regular_file(files_.resolve(path), code);
}

ResourceKind FileResourceInspector::kind(std::string_view path) {
    // Images and music can be large, and their kind shows in their first bytes or pages.
    if (path.ends_with(".png")) {
        if (!exists(path)) return ResourceKind::none;
        std::ifstream stream(files_.resolve(path), std::ios::binary);
        std::string head(64, '\0');
        stream.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<std::size_t>(stream.gcount()));
        return ResourceFormat::is_png(head) ? ResourceKind::texture : ResourceKind::none;
    }
    if (path.ends_with(".ogg")) {
        AudioInfo info;
        return audio_info(path, info) ? ResourceKind::audio : ResourceKind::none;
    }
    std::string bytes;
    if (!_read(path, bytes)) return ResourceKind::none;
    return ResourceFormat::kind_of(path, bytes);
}

bool FileResourceInspector::scene(std::string_view path, engine::SceneDocument& out) {
    if (!std::string_view(path).ends_with(engine::SceneDocument::EXTENSION)) {
        return _fail("not a scene file " + std::string(path));
    }
    std::string bytes;
    if (!_read(path, bytes)) return false;
    engine::SceneDocument document;
    if (!document.parse(bytes, path)) return _fail(document.last_error());
    out = std::move(document);
    return true;
}

bool FileResourceInspector::audio_info(std::string_view path, AudioInfo& out) {
    if (path.ends_with(".ogg")) {
        if (!engine::PackageFiles::is_valid_path(path)) return _fail("invalid package path " + std::string(path));
        if (!exists(path)) return _fail("missing resource " + std::string(path));
        std::string error;
        if (!ResourceFormat::read_ogg_file(files_.resolve(path), out, error)) {
            return _fail(std::string(path) + ": " + error);
        }
        return true;
    }
    std::string bytes;
    if (!_read(path, bytes)) return false;
    std::string error;
    if (!ResourceFormat::read_audio(path, bytes, out, error)) return _fail(std::string(path) + ": " + error);
    return true;
}

}  // namespace game
