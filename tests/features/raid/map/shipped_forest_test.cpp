#include <string>

#include <gtest/gtest.h>

#include "core/config/config_catalog.h"
#include "core/config/file_resource_inspector.h"
#include "engine/core/package_files.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "features/raid/map/map_generator.h"
#include "features/raid/map/map_validator.h"

namespace game {
namespace {

// The shipped forest's chunk templates give valid layouts almost always at the first attempt: a
// template whose enemy slots sit against a block sends seeds through retries, and some of them on
// to the one fallback map that every such raid then shares.
TEST(ShippedForestTest, SeedsRarelyNeedRetriesAndNeverTheFallback) {
    const auto root = engine::PackageFiles::default_root();
    const engine::SdlImageDecoder images;
    FileResourceInspector inspector(root, images);
    ConfigCatalog catalog(root, inspector);
    ASSERT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::ok) << catalog.last_error();
    MapGenerator generator;
    ASSERT_TRUE(generator.configure(catalog, inspector, "map_forest")) << generator.last_error();
    int retried = 0;
    for (int i = 0; i < 100; ++i) {
        const std::string seed = "shipped_" + std::to_string(i);
        const MapLayout layout = generator.generate(seed);
        ASSERT_FALSE(layout.empty()) << seed << ": " << generator.last_error();
        EXPECT_FALSE(layout.fallback) << seed;
        if (!layout.rejections.empty()) ++retried;
    }
    EXPECT_LE(retried, 5);
}

}  // namespace
}  // namespace game
