/*
 * Serves resources from a map filled in code. An entry holds either raw bytes, judged anew at
 * every inspection, or ready-made facts handed back as stored. The add methods all end in _add,
 * which refuses a bad path before it touches the map.
 */
#include "core/config/memory_resource_inspector.h"

#include "core/config/resource_format.h"
#include "engine/core/package_files.h"

namespace game {

bool MemoryResourceInspector::_add(std::string_view path, Entry entry) {
    if (!engine::PackageFiles::is_valid_path(path)) return _fail("invalid package path " + std::string(path));
    entry.facts.exists = true;
    _forget(path);
    // Adding a path again replaces the whole entry, so a texture added over raw bytes drops them
    // and later inspections return its facts.
    entries_[std::string(path)] = std::move(entry);
    return true;
}

bool MemoryResourceInspector::add_file(std::string_view path, std::string bytes) {
    Entry entry;
    entry.bytes = std::move(bytes);
    return _add(path, std::move(entry));
}

bool MemoryResourceInspector::add_texture(std::string_view path) {
    Entry entry;
    entry.facts.kind = ResourceKind::texture;
    return _add(path, std::move(entry));
}

bool MemoryResourceInspector::add_scene(std::string_view path, engine::SceneDocument document) {
    Entry entry;
    entry.facts.kind = ResourceKind::scene;
    entry.facts.scene = std::move(document);
    return _add(path, std::move(entry));
}

bool MemoryResourceInspector::add_audio(std::string_view path, AudioInfo info) {
    Entry entry;
    entry.facts.kind = ResourceKind::audio;
    entry.facts.audio = std::move(info);
    return _add(path, std::move(entry));
}

void MemoryResourceInspector::remove(std::string_view path) {
    _forget(path);
    const auto found = entries_.find(path);
    if (found != entries_.end()) entries_.erase(found);
}

ResourceFacts MemoryResourceInspector::_inspect(std::string_view path) const {
    const auto found = entries_.find(path);
    if (found == entries_.end()) {
        ResourceFacts missing;
        missing.error = "missing resource " + std::string(path);
        return missing;
    }
    const Entry& entry = found->second;
    // Bytes take precedence over facts. An empty file still has its optional set, so it is judged
    // like any other content.
    return entry.bytes ? ResourceFormat::judge(path, *entry.bytes, images_) : entry.facts;
}

}  // namespace game
