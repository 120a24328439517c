#pragma once

#include <filesystem>
#include <memory>

#include "core/config/config_catalog.h"
#include "support/pack_fixture.h"

namespace game::fixture {

// Writes `pack` into `package_root` and loads it into a new `catalog` with the loader's own rules
// only (no validation stage), so a test may break one rule of a table and expect the reader's
// message. Without an `inspector` the catalog has none that decodes pictures. A test failure when
// the loader refuses the pack.
ConfigCatalog::LoadStatus load_unvalidated(const PackFixture& pack, const std::filesystem::path& package_root,
                                           std::unique_ptr<ConfigCatalog>& catalog,
                                           ResourceInspector* inspector = nullptr);

}  // namespace game::fixture
