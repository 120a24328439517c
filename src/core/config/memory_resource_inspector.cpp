#include "core/config/memory_resource_inspector.h"

#include "core/config/resource_format.h"
#include "engine/core/package_files.h"

namespace game {

bool MemoryResourceInspector::add_file(std::string_view path, std::string bytes) {
    if (!engine::PackageFiles::is_valid_path(path)) return _fail("invalid package path " + std::string(path));
    Entry entry;
    entry.bytes = std::move(bytes);
    entries_[std::string(path)] = std::move(entry);
    return true;
}

bool MemoryResourceInspector::add_texture(std::string_view path) {
    if (!engine::PackageFiles::is_valid_path(path)) return _fail("invalid package path " + std::string(path));
    Entry entry;
    entry.kind = ResourceKind::texture;
    entries_[std::string(path)] = std::move(entry);
    return true;
}

bool MemoryResourceInspector::add_scene(std::string_view path, engine::SceneDocument document) {
    if (!engine::PackageFiles::is_valid_path(path)) return _fail("invalid package path " + std::string(path));
    Entry entry;
    entry.kind = ResourceKind::scene;
    entry.document = std::move(document);
    entries_[std::string(path)] = std::move(entry);
    return true;
}

bool MemoryResourceInspector::add_audio(std::string_view path, AudioInfo info) {
    if (!engine::PackageFiles::is_valid_path(path)) return _fail("invalid package path " + std::string(path));
    Entry entry;
    entry.kind = ResourceKind::audio;
    entry.audio = std::move(info);
    entries_[std::string(path)] = std::move(entry);
    return true;
}

void MemoryResourceInspector::remove(std::string_view path) {
    const auto found = entries_.find(path);
    if (found != entries_.end()) entries_.erase(found);
}

const MemoryResourceInspector::Entry* MemoryResourceInspector::_find(std::string_view path) {
    if (!engine::PackageFiles::is_valid_path(path)) {
        _fail("invalid package path " + std::string(path));
        return nullptr;
    }
    const auto found = entries_.find(path);
    if (found == entries_.end()) {
        _fail("missing resource " + std::string(path));
        return nullptr;
    }
    return &found->second;
}

bool MemoryResourceInspector::exists(std::string_view path) {
    return engine::PackageFiles::is_valid_path(path) && entries_.find(path) != entries_.end();
}

ResourceKind MemoryResourceInspector::kind(std::string_view path) {
    const Entry* entry = _find(path);
    if (!entry) return ResourceKind::none;
    return entry->bytes ? ResourceFormat::kind_of(path, *entry->bytes) : entry->kind;
}

bool MemoryResourceInspector::scene(std::string_view path, engine::SceneDocument& out) {
    const Entry* entry = _find(path);
    if (!entry) return false;
    if (entry->bytes) {
        if (!path.ends_with(engine::SceneDocument::EXTENSION)) return _fail("not a scene file " + std::string(path));
        engine::SceneDocument document;
        if (!document.parse(*entry->bytes, path)) return _fail(document.last_error());
        out = std::move(document);
        return true;
    }
    if (entry->kind != ResourceKind::scene) return _fail("not a scene " + std::string(path));
    out = entry->document;
    return true;
}

bool MemoryResourceInspector::audio_info(std::string_view path, AudioInfo& out) {
    const Entry* entry = _find(path);
    if (!entry) return false;
    if (entry->bytes) {
        std::string error;
        if (!ResourceFormat::read_audio(path, *entry->bytes, out, error)) return _fail(std::string(path) + ": " + error);
        return true;
    }
    if (entry->kind != ResourceKind::audio) return _fail("not an audio stream " + std::string(path));
    out = entry->audio;
    return true;
}

}  // namespace game
