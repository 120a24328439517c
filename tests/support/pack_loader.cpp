/*
 * Takes a pack from memory to a loaded catalog by writing its files, opening a catalog on that
 * folder and loading it.
 */
#include "support/pack_loader.h"

#include <string>

#include <gtest/gtest.h>

namespace game::fixture {

ConfigCatalog::LoadStatus load_unvalidated(const PackFixture& pack, const std::filesystem::path& package_root,
                                           std::unique_ptr<ConfigCatalog>& catalog, ResourceInspector* inspector) {
    pack.write(package_root);
    catalog = inspector ? std::make_unique<ConfigCatalog>(package_root, *inspector)
                        : std::make_unique<ConfigCatalog>(package_root, nullptr);
    // Set before load_pack so that the load uses this stage, which looks at neither tables nor
    // pictures.
    catalog->set_validation_stage([](const RawTables&, ResourceInspector&) { return std::string(); });
    const auto status = catalog->load_pack();
    EXPECT_EQ(status, ConfigCatalog::LoadStatus::ok) << catalog->last_error();
    return status;
}

}  // namespace game::fixture
