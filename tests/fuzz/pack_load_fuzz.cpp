// A load of the shipped pack with one file replaced by the input. The input's first line names
// what it replaces: a table, "manifest.json", or a picture path of the asset table; without such
// a name there, its first byte picks a table and the whole input is the file. A load either
// succeeds or fails with a message and leaves the catalog as it was.
//
// The catalog keeps the tables it has parsed and the resources stay known across loads, so each
// load parses and decodes only the file the input changed, a picture only when it is the one
// replaced, and the cross-table rules run whenever the tables or pictures differ from the shipped.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/config/config_asset_validator.h"
#include "core/config/config_catalog.h"
#include "core/config/generated/config_types.h"
#include "engine/core/package_files.h"
#include "shipped_package.h"

namespace {

constexpr std::string_view MANIFEST = "manifest.json";
// A few pictures of the asset table seed the picture inputs; mutations reach every header field.
constexpr std::size_t PICTURE_SEEDS = 4;

game::fuzz::ShippedPackage* package = nullptr;
game::ConfigCatalog* catalog = nullptr;
// Keeps what the resources are across loads; replacing a picture makes it be judged again.
game::ResourceInspector::Pass* resources_known = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    package = new game::fuzz::ShippedPackage();
    catalog = new game::ConfigCatalog(package->root(), package->resources());
    catalog->keep_parsed_tables(true);
    resources_known = new game::ResourceInspector::Pass(package->resources());
    if (catalog->load_pack() != game::ConfigCatalog::LoadStatus::ok) std::abort();
    // The rules are a function of the tables and the resources: a load of what the package ships
    // (a table rewritten to the same rows, a manifest naming the same files) gets the answer the
    // load above proved; every other load is checked in full.
    catalog->set_validation_stage([](const game::RawTables& tables, game::ResourceInspector& inspector) {
        return package->holds_shipped(tables) ? std::string() : game::ConfigAssetValidator::validate(tables, inspector);
    });
    using game::fuzz::ShippedPackage;
    for (const auto& [name, text] : package->tables()) ShippedPackage::write_seed(name + ".table", name + "\n" + text);
    ShippedPackage::write_seed("manifest.seed", std::string(MANIFEST) + "\n" + package->manifest());
    const auto& pictures = package->pictures();
    for (std::size_t i = 0; i < std::min(PICTURE_SEEDS, pictures.size()); ++i) {
        const std::string path = pictures[i * pictures.size() / PICTURE_SEEDS];
        std::string bytes, error;
        if (!engine::PackageFiles::read_file(engine::PackageFiles::default_root() / path, bytes, error)) std::abort();
        ShippedPackage::write_seed("picture_" + std::to_string(i) + ".seed", path + "\n" + bytes);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string target(input.substr(0, newline == std::string_view::npos ? 0 : newline));
    const auto& pictures = package->pictures();
    if (target == MANIFEST) {
        package->replace_manifest(input.substr(newline + 1));
    } else if (std::find(pictures.begin(), pictures.end(), target) != pictures.end()) {
        package->replace_picture(target, std::string(input.substr(newline + 1)));
    } else if (game::ConfigTypes::schema(target)) {
        package->replace_table(target, input.substr(newline + 1));
    } else {
        const auto& names = game::ConfigTypes::table_names();
        package->replace_table(names[static_cast<std::size_t>(data[0]) % names.size()], input);
    }

    const std::int64_t rows = catalog->row_count();
    const std::string version = catalog->config_version();
    if (catalog->load_pack() == game::ConfigCatalog::LoadStatus::ok) {
        if (!catalog->last_error().empty() || catalog->table_count() != 73) std::abort();
    } else if (catalog->last_error().empty() || catalog->row_count() != rows || catalog->config_version() != version) {
        std::abort();
    }
    return 0;
}
