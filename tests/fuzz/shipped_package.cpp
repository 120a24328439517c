/*
 * Builds a private copy of the game's data pack in a temporary folder and lets one part of it at a
 * time be swapped for other bytes. The constructor writes the manifest and its tables, cuts the
 * manifest text around each table's row count and digest, and registers the listed resources in
 * memory. Each replace call runs _restore first, which reads the names and the flag left by the
 * previous call to know what to undo. holds_shipped reads the same names to tell what a load
 * should have seen. Any failure in the set-up or the file writes ends the process through give_up.
 */
#include "shipped_package.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/config/config_catalog.h"
#include "core/config/file_resource_inspector.h"
#include "engine/core/json_writer.h"
#include "engine/core/package_files.h"
#include "engine/core/scene_document.h"
#include "engine/core/sha256.h"

namespace game::fuzz {

namespace fs = std::filesystem;

namespace {

// Callers rely on this not returning: they go on to use an iterator or a parsed value with no
// further check, and the last switch case in the constructor needs no break.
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
    // mkdtemp overwrites the six X characters in place, so it needs the string's own buffer, and
    // pattern holds the real folder name only after this call.
    if (::mkdtemp(pattern.data()) == nullptr) give_up("no temporary folder");
    root_ = pattern;

    std::string text;
    std::string error;
    const fs::path pack = shipped / ConfigCatalog::PACK_DIRECTORY;
    if (!engine::PackageFiles::read_file(pack / "manifest.json", manifest_text_, error)) give_up(error);
    const engine::Json manifest = parse(manifest_text_, "manifest.json");
    _write(root_ / ConfigCatalog::PACK_DIRECTORY / "manifest.json", manifest_text_);
    std::vector<std::string> resources;
    for (const engine::Json& table : manifest["tables"]) {
        const std::string name = table["name"].get<std::string>();
        if (!engine::PackageFiles::read_file(pack / (name + ".json"), text, error)) give_up(error);
        _write(root_ / ConfigCatalog::PACK_DIRECTORY / (name + ".json"), text);
        if (name == "asset" || name == "audio_clip" || name == "enemy_hit_audio") {
            for (const engine::Json& row : parse(text, name)) {
                resources.push_back(row["path"].get<std::string>());
                if (name == "asset" && row["kind"] == "texture") pictures_.push_back(resources.back());
            }
        }
        tables_.emplace(name, text);

        // The manifest with markers for this table's row count and digest, cut at them.
        constexpr std::string_view ROWS = "\"@rows@\"", DIGEST = "@digest@";
        // Each table gets its own marked copy, with only its own descriptor changed. The other
        // tables keep their shipped counts and digests, so the pieces cut from it are already
        // right for them.
        engine::Json marked = manifest;
        for (engine::Json& descriptor : marked["tables"]) {
            if (descriptor["name"] != name) continue;
            descriptor["row_count"] = "@rows@";
            descriptor["sha256"] = DIGEST;
        }
        const std::string text_marked = engine::JsonWriter::write(marked);
        // ROWS includes the quotes and DIGEST does not. Cutting "row_count":"@rows@" thus leaves
        // room for a bare number such as 12, while the quotes around the digest stay in the pieces
        // on either side.
        const std::size_t rows_at = text_marked.find(ROWS), digest_at = text_marked.find(DIGEST);
        if (rows_at == std::string::npos || digest_at == std::string::npos || rows_at > digest_at) {
            give_up("no row count before the digest in the manifest");
        }
        manifest_around_[name] = {text_marked.substr(0, rows_at),
                                  text_marked.substr(rows_at + ROWS.size(), digest_at - rows_at - ROWS.size()),
                                  text_marked.substr(digest_at + DIGEST.size()),
                                  engine::JsonWriter::write(table["row_count"])};
    }

    // What each shipped resource is, decoded once as the game would.
    FileResourceInspector files(shipped, images_);
    // Runs after the table loop because the paths come from the rows of three different tables. A
    // path whose kind is none ends the set-up.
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

// Undoes whatever the last replace call recorded, then clears the records so that a second call
// writes nothing. The lookup in tables_ is not checked: replace_table ends the process for a name
// the manifest lacks, and both maps are filled with the same names.
void ShippedPackage::_restore() {
    const fs::path dir = root_ / ConfigCatalog::PACK_DIRECTORY;
    if (!replaced_table_.empty()) _write(dir / (replaced_table_ + ".json"), tables_.find(replaced_table_)->second);
    if (manifest_changed_) _write(dir / "manifest.json", manifest_text_);
    if (!replaced_picture_.empty()) resources_.add_texture(replaced_picture_);
    replaced_table_.clear();
    replaced_picture_.clear();
    manifest_changed_ = false;
}

void ShippedPackage::replace_table(std::string_view table, std::string_view bytes) {
    _restore();
    const fs::path dir = root_ / ConfigCatalog::PACK_DIRECTORY;
    replaced_table_ = std::string(table);
    _write(dir / (replaced_table_ + ".json"), bytes);

    const auto around = manifest_around_.find(table);
    if (around == manifest_around_.end()) give_up("no such table " + std::string(table));
    engine::JsonReader reader;
    engine::Json rows;
    // An array of three elements gives "3". Bytes that do not parse, or parse to something other
    // than an array, have no length to state, so the shipped count stays in the manifest.
    const std::string row_count = reader.parse(bytes, "fuzz", rows) && rows.is_array() ? std::to_string(rows.size())
                                                                                       : around->second.shipped_rows;
    _write(dir / "manifest.json", around->second.before_rows + row_count + around->second.before_digest +
                                      engine::Sha256::hex(bytes) + around->second.after_digest);
    manifest_changed_ = true;
}

void ShippedPackage::replace_manifest(std::string_view bytes) {
    _restore();
    // Neither replaced name is set here, so holds_shipped goes on answering true: the tables and
    // pictures are still the shipped ones.
    _write(root_ / ConfigCatalog::PACK_DIRECTORY / "manifest.json", bytes);
    manifest_changed_ = true;
}

void ShippedPackage::replace_picture(std::string_view path, std::string bytes) {
    _restore();
    if (!resources_.add_file(path, std::move(bytes))) give_up(resources_.last_error());
    replaced_picture_ = std::string(path);
}

bool ShippedPackage::holds_shipped(const RawTables& tables) {
    if (!replaced_picture_.empty()) return false;
    if (replaced_table_.empty()) return true;
    const auto loaded = tables.find(replaced_table_);
    if (loaded == tables.end()) return false;
    // The first lookup creates a null entry, which is then filled by parsing the shipped text.
    // Later calls for the same table reuse those rows.
    engine::Json& shipped = shipped_rows_[replaced_table_];
    if (shipped.is_null()) shipped = parse(tables_.find(replaced_table_)->second, replaced_table_);
    // Compares parsed values, not bytes, so a replacement that differs only in spacing still
    // counts as shipped.
    return loaded->second == shipped;
}

void ShippedPackage::write_seed(std::string_view name, std::string_view bytes) {
    const char* dir = std::getenv("SLIME_FUZZ_SEED_DIR");
    if (dir == nullptr || *dir == '\0') return;
    std::string error;
    if (!engine::PackageFiles::write_file(fs::path(dir) / std::string(name), bytes, error)) give_up(error);
}

}  // namespace game::fuzz
