#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/memory_resource_inspector.h"
#include "core/config/raw_tables.h"
#include "engine/core/json_reader.h"
#include "engine/sdl/sdl_image_decoder.h"

namespace game::fuzz {

// The shipped pack copied into a temporary folder, in which a fuzz input replaces one table (the
// manifest following it so the bytes get past the digest), the manifest itself or one picture of
// the asset table. The shipped resources are decoded once and then answered from memory; a
// replaced picture is decoded from its new bytes as the game would.
class ShippedPackage {
public:
    // Aborts when the shipped pack cannot be copied or its resources read.
    ShippedPackage();
    ~ShippedPackage();
    ShippedPackage(const ShippedPackage&) = delete;
    ShippedPackage& operator=(const ShippedPackage&) = delete;

    const std::filesystem::path& root() const { return root_; }
    ResourceInspector& resources() { return resources_; }
    // Table name -> the shipped file's bytes.
    const std::map<std::string, std::string, std::less<>>& tables() const { return tables_; }
    const std::string& manifest() const { return manifest_text_; }
    // The texture paths of the asset table, in file order.
    const std::vector<std::string>& pictures() const { return pictures_; }

    // Each first puts back what an earlier one replaced.
    // `bytes` in place of the table's file, the manifest rewritten with their digest and, when
    // they hold a JSON array, its length.
    void replace_table(std::string_view table, std::string_view bytes);
    void replace_manifest(std::string_view bytes);
    // The picture at a path of pictures() made of `bytes`.
    void replace_picture(std::string_view path, std::string bytes);

    // Whether `tables` (a load's raw tables) and the resources are those of the shipped package:
    // no picture replaced, and the replaced table, if any, parsed to the shipped rows.
    bool holds_shipped(const RawTables& tables);

    // Writes `bytes` as a file of the seed folder named by SLIME_FUZZ_SEED_DIR, when it is set.
    static void write_seed(std::string_view name, std::string_view bytes);

private:
    void _restore();
    void _write(const std::filesystem::path& file, std::string_view bytes) const;

    std::filesystem::path root_;
    std::string manifest_text_;
    // Per table, the compact manifest around that table's row count and digest, so a replaced
    // table's manifest is three joins instead of a JSON write.
    struct ManifestAround {
        std::string before_rows, before_digest, after_digest;
        std::string shipped_rows;
    };
    std::map<std::string, ManifestAround, std::less<>> manifest_around_;
    std::map<std::string, std::string, std::less<>> tables_;
    std::map<std::string, engine::Json, std::less<>> shipped_rows_;  // parsed when first compared
    std::vector<std::string> pictures_;
    std::string replaced_table_;
    std::string replaced_picture_;
    bool manifest_changed_ = false;
    engine::SdlImageDecoder images_;
    MemoryResourceInspector resources_{images_};
};

}  // namespace game::fuzz
