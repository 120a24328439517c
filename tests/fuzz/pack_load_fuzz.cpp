// A load of the shipped pack with one table replaced by the input. The input names the table on
// its first line; without a table name there, its first byte picks one and the whole input is
// the file. A load either succeeds or fails with a message and leaves the catalog as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/config/config_catalog.h"
#include "core/config/generated/config_types.h"
#include "shipped_package.h"

namespace {

game::fuzz::ShippedPackage* package = nullptr;
game::ConfigCatalog* catalog = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    package = new game::fuzz::ShippedPackage();
    catalog = new game::ConfigCatalog(package->root(), package->resources());
    if (catalog->load_pack() != game::ConfigCatalog::LoadStatus::ok) std::abort();
    for (const auto& [name, text] : package->tables()) {
        game::fuzz::ShippedPackage::write_seed(name + ".table", name + "\n" + text);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    std::string table(input.substr(0, newline == std::string_view::npos ? 0 : newline));
    if (game::ConfigTypes::schema(table)) {
        input.remove_prefix(newline + 1);
    } else {
        const auto& names = game::ConfigTypes::table_names();
        table = names[static_cast<std::size_t>(data[0]) % names.size()];
    }
    package->replace_table(table, input);

    const std::int64_t rows = catalog->row_count();
    const std::string version = catalog->config_version();
    if (catalog->load_pack() == game::ConfigCatalog::LoadStatus::ok) {
        if (!catalog->last_error().empty() || catalog->table_count() != 73) std::abort();
    } else if (catalog->last_error().empty() || catalog->row_count() != rows || catalog->config_version() != version) {
        std::abort();
    }
    return 0;
}
