#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "core/config/memory_resource_inspector.h"
#include "engine/core/json_reader.h"

namespace game::fuzz {

// The shipped pack copied into a temporary folder, one table of which a fuzz input replaces, with
// the manifest following it so the bytes get past the digest. The shipped resources are decoded
// once and then answered from memory, so a load costs only what the loader itself does.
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

    // Puts `bytes` in place of the table's file (the table before it gets its shipped bytes back)
    // and rewrites the manifest with their digest and, when they hold a JSON array, its length.
    void replace_table(std::string_view table, std::string_view bytes);

    // Writes `bytes` as a file of the seed folder named by SLIME_FUZZ_SEED_DIR, when it is set.
    static void write_seed(std::string_view name, std::string_view bytes);

private:
    void _write(const std::filesystem::path& file, std::string_view bytes) const;

    std::filesystem::path root_;
    engine::Json manifest_;
    std::map<std::string, std::string, std::less<>> tables_;
    std::string replaced_;
    MemoryResourceInspector resources_;
};

}  // namespace game::fuzz
