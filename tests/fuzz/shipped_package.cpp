#include "shipped_package.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/config/config_catalog.h"
#include "core/config/file_resource_inspector.h"
#include "engine/core/json_writer.h"
#include "engine/core/package_files.h"
#include "engine/core/scene_document.h"
#include "engine/core/sha256.h"
#include "engine/sdl/sdl_image_decoder.h"

namespace game::fuzz {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void give_up(const std::string& why) {
    std::fprintf(stderr, "fuzz set-up: %s\n", why.c_str());
    std::abort();
}

engine::Json parse(const std::string& text, const std::string& source) {
    engine::JsonReader reader;
    engine::Json out;
    if (!reader.parse(text, source, out)) give_up(reader.last_error());
    return out;
}

}  // namespace

ShippedPackage::ShippedPackage() {
    const fs::path shipped = engine::PackageFiles::default_root();
    std::string pattern = (fs::temp_directory_path() / "slime_fuzz_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) give_up("no temporary folder");
    root_ = pattern;

    std::string text;
    std::string error;
    const fs::path pack = shipped / ConfigCatalog::PACK_DIRECTORY;
    if (!engine::PackageFiles::read_file(pack / "manifest.json", text, error)) give_up(error);
    manifest_ = parse(text, "manifest.json");
    _write(root_ / ConfigCatalog::PACK_DIRECTORY / "manifest.json", text);
    std::vector<std::string> resources;
    for (const engine::Json& table : manifest_["tables"]) {
        const std::string name = table["name"].get<std::string>();
        if (!engine::PackageFiles::read_file(pack / (name + ".json"), text, error)) give_up(error);
        _write(root_ / ConfigCatalog::PACK_DIRECTORY / (name + ".json"), text);
        if (name == "asset" || name == "audio_clip" || name == "enemy_hit_audio") {
            for (const engine::Json& row : parse(text, name)) resources.push_back(row["path"].get<std::string>());
        }
        tables_.emplace(name, text);
    }

    // What each shipped resource is, decoded once as the game would.
    const engine::SdlImageDecoder images;
    FileResourceInspector files(shipped, images);
    for (const std::string& path : resources) {
        switch (files.kind(path)) {
            case ResourceKind::texture: resources_.add_texture(path); break;
            case ResourceKind::scene: {
                engine::SceneDocument scene;
                files.scene(path, scene);
                resources_.add_scene(path, std::move(scene));
                break;
            }
            case ResourceKind::audio: {
                AudioInfo info;
                files.audio_info(path, info);
                resources_.add_audio(path, info);
                break;
            }
            case ResourceKind::none: give_up(files.last_error());
        }
    }
}

ShippedPackage::~ShippedPackage() {
    std::error_code code;
    fs::remove_all(root_, code);
}

void ShippedPackage::_write(const fs::path& file, std::string_view bytes) const {
    std::string error;
    if (!engine::PackageFiles::write_file(file, bytes, error)) give_up(error);
}

void ShippedPackage::replace_table(std::string_view table, std::string_view bytes) {
    const fs::path dir = root_ / ConfigCatalog::PACK_DIRECTORY;
    if (!replaced_.empty() && replaced_ != table) _write(dir / (replaced_ + ".json"), tables_.find(replaced_)->second);
    replaced_ = std::string(table);
    _write(dir / (replaced_ + ".json"), bytes);

    engine::Json manifest = manifest_;
    engine::JsonReader reader;
    engine::Json rows;
    for (engine::Json& descriptor : manifest["tables"]) {
        if (descriptor["name"] != table) continue;
        descriptor["sha256"] = engine::Sha256::hex(bytes);
        if (reader.parse(bytes, "fuzz", rows) && rows.is_array()) {
            descriptor["row_count"] = static_cast<double>(rows.size());
        }
    }
    _write(dir / "manifest.json", engine::JsonWriter::write(manifest, 2));
}

void ShippedPackage::write_seed(std::string_view name, std::string_view bytes) {
    const char* dir = std::getenv("SLIME_FUZZ_SEED_DIR");
    if (dir == nullptr || *dir == '\0') return;
    std::string error;
    if (!engine::PackageFiles::write_file(fs::path(dir) / std::string(name), bytes, error)) give_up(error);
}

}  // namespace game::fuzz
