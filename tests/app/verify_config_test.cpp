#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/config/config_catalog.h"
#include "support/process_run.h"
#include "support/temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using fixture::ProcessRun;
using fixture::TempDir;

fs::path game_binary() {
    return ProcessRun::build_program("src/slime_raid", "SLIME_RAID_BINARY");
}

class VerifyConfigTest : public ::testing::Test {
protected:
    // The run sees a home of its own, so we can tell that it wrote no profile.
    ProcessRun::Result verify(const fs::path& package) {
        return ProcessRun::run(game_binary(), {"--verify-config"},
                               {"SLIME_RAID_PACKAGE=" + package.string(), "HOME=" + (home / "home").string(),
                                "XDG_DATA_HOME=" + (home / "data").string()});
    }
    void expect_no_profile() {
        EXPECT_FALSE(fs::exists(home / "home")) << "the check must not touch the user's data";
        EXPECT_FALSE(fs::exists(home / "data"));
    }

    const fs::path repository = SLIME_SOURCE_ROOT;
    TempDir home;
};

TEST_F(VerifyConfigTest, ShippedPackPasses) {
    ASSERT_TRUE(fs::exists(game_binary())) << game_binary() << " is not built";
    ConfigCatalog catalog(repository);
    ASSERT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::ok) << catalog.last_error();
    const ProcessRun::Result result = verify(repository);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out, "PACKAGED_CONFIG_OK tables=73 rows=" + std::to_string(catalog.row_count()) +
                              " version=" + catalog.config_version() + "\n");
    EXPECT_EQ(result.err, "");
    expect_no_profile();
}

TEST_F(VerifyConfigTest, ChangedTableByteFails) {
    TempDir package;
    for (const char* folder : {"data", "assets"}) {
        if (fs::exists(repository / folder)) fs::copy(repository / folder, package / folder, fs::copy_options::recursive);
    }
    const fs::path table = package / "data/generated/item.json";
    std::string bytes = TempDir::read_file(table);
    ASSERT_FALSE(bytes.empty());
    bytes.back() = bytes.back() == ' ' ? '\t' : ' ';
    ASSERT_TRUE(TempDir::write_file(table, bytes));

    const ProcessRun::Result result = verify(package.path());
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, "PACKAGED_CONFIG_FAILED: item: SHA-256 mismatch or missing file\n");
    EXPECT_EQ(result.out, "");
    expect_no_profile();
}

}  // namespace
}  // namespace game
