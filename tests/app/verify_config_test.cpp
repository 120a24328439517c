#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/config_catalog.h"
#include "engine/core/json_reader.h"
#include "engine/core/json_writer.h"
#include "engine/core/sha256.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "support/package_copy.h"
#include "support/picture_bytes.h"
#include "support/process_run.h"
#include "support/temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using fixture::PackageCopy;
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
    const engine::SdlImageDecoder images;
    ConfigCatalog catalog(repository, images);
    ASSERT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::ok) << catalog.last_error();
    const ProcessRun::Result result = verify(repository);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out, "PACKAGED_CONFIG_OK tables=73 rows=" + std::to_string(catalog.row_count()) +
                              " version=" + catalog.config_version() + "\n");
    EXPECT_EQ(result.err, "");
    expect_no_profile();
}

TEST_F(VerifyConfigTest, ChangedTableByteFails) {
    PackageCopy package;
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

// One fault of the shipped pack that a pack rule covers makes the check fail with that rule's message.
TEST_F(VerifyConfigTest, RuleFaultsInTheShippedPackFail) {
    const struct {
        const char* table;
        const char* id;
        const char* field;
        engine::Json value;
        const char* message;
    } cases[] = {
        {"world_drop", "drop_standard", "fade_ms", 60001, "world_drop: fade_ms exceeds lifetime_ms"},
        {"enemy_scaling", "scaling_default", "attack_weight", 0.5, "enemy_scaling: weights must sum to 1"},
        {"rift_auto_skill", "auto_blade", "radius", 0, "rift_auto_skill: 半径须为正"},
        {"asset", "badge_common", "path", "assets/art/rarity/none.svg",
         "asset/badge_common: missing resource assets/art/rarity/none.svg"},
    };
    for (const auto& c : cases) {
        PackageCopy package;
        ASSERT_TRUE(package.edit_row(c.table, c.id, c.field, c.value));
        const ProcessRun::Result result = verify(package.path());
        EXPECT_EQ(result.exit_status, 1) << c.table;
        EXPECT_EQ(result.err, std::string("PACKAGED_CONFIG_FAILED: ") + c.message + "\n");
    }
    expect_no_profile();
}

// Every texture asset is decoded as the game would draw it; one that does not decode is refused
// with the asset message, whatever its first bytes claim.
TEST_F(VerifyConfigTest, TexturesThatDoNotDecodeFail) {
    const std::string png_header_only = [] {
        std::string out("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x02\0\0\0\x02\x08\x06\0\0\0", 29);
        return out + std::string("\x72\xb6\x0d\x24", 4);  // the header chunk's CRC, then nothing
    }();
    const struct {
        const char* what;
        const char* file;   // written into the copy
        std::string bytes;
        const char* path;   // the asset row's new path, or null to keep it
        const char* message;
    } cases[] = {
        {"an unfinished SVG", "assets/art/rarity/common.svg", "<svg ", nullptr,
         "asset/badge_common: expected texture"},
        {"an SVG of no size", "assets/art/rarity/common.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>",
         nullptr, "asset/badge_common: expected texture"},
        {"a PNG header without image data", "assets/art/rarity/common.png", png_header_only,
         "assets/art/rarity/common.png", "asset/badge_common: expected texture"},
        {"an SVG under a PNG name", "assets/art/rarity/common.png", "<svg width=\"4\" height=\"4\"></svg>",
         "assets/art/rarity/common.png", "asset/badge_common: expected texture"},
        {"a real PNG", nullptr, "", "assets/ui/icons/settings.png", nullptr},
    };
    for (const auto& c : cases) {
        PackageCopy package;
        if (c.file) {
            ASSERT_TRUE(TempDir::write_file(package / c.file, c.bytes)) << c.what;
        }
        if (c.path) {
            ASSERT_TRUE(package.edit_row("asset", "badge_common", "path", c.path)) << c.what;
        }
        const ProcessRun::Result result = verify(package.path());
        if (c.message) {
            EXPECT_EQ(result.exit_status, 1) << c.what;
            // libpng names what it found on its own line before ours.
            EXPECT_TRUE(result.err.ends_with(std::string("\nPACKAGED_CONFIG_FAILED: ") + c.message + "\n") ||
                        result.err == std::string("PACKAGED_CONFIG_FAILED: ") + c.message + "\n")
                << c.what << ": " << result.err;
        } else {
            EXPECT_EQ(result.exit_status, 0) << c.what << ": " << result.err;
        }
    }
    expect_no_profile();
}

// Messages quote pack text with its control bytes escaped: a NUL once reached the error output
// as a NUL byte, and an escape sequence would reach the terminal.
TEST_F(VerifyConfigTest, MessagesQuotePackTextWithControlBytesEscaped) {
    const struct {
        const char* field;
        std::string value;
        const char* message;
    } cases[] = {
        {"id", std::string("badge\0com\x1b[31mmon", 17), "asset/badge\\u0000com\\u001b[31mmon: invalid fields or types"},
        {"path", std::string("assets/art/rarity/c\0o\x1bmmon.svg", 30),
         "asset/badge_common: invalid resource path assets/art/rarity/c\\u0000o\\u001bmmon.svg"},
    };
    for (const auto& c : cases) {
        PackageCopy package;
        ASSERT_TRUE(package.edit_row("asset", "badge_common", c.field, c.value));
        const ProcessRun::Result result = verify(package.path());
        EXPECT_EQ(result.exit_status, 1) << c.field;
        EXPECT_EQ(result.err, std::string("PACKAGED_CONFIG_FAILED: ") + c.message + "\n") << c.field;
    }
    expect_no_profile();
}

// A picture's header alone can ask for gigabytes: each of these once took seconds and gigabytes
// to refuse, was accepted after 21 s and 3.5 GB (the SVG) or crashed the check inside libpng (the
// PNG with every row). They are refused from their headers, at once and in little memory, and so
// are eight of them together; eight pictures just within the bound decode a few at a time.
TEST_F(VerifyConfigTest, PicturesBeyondTheBoundAreRefusedQuicklyInBoundedMemory) {
    using fixture::PictureBytes;
    // Peaks count the test's own resident size at the fork too, so they are on the high side.
    constexpr long MAX_PEAK_KB = 300 * 1024;
    const struct {
        const char* what;
        std::vector<std::string> pictures;  // one texture row each, from the first on
        const char* extension;
        int exit_status;
        double max_seconds = 2.0;
    } cases[] = {
        {"PNG 30000 x 30000, every row", {PictureBytes::png(30000, 30000)}, "png", 1},
        {"PNG 30000 x 30000, header and one row", {PictureBytes::png(30000, 30000, 1)}, "png", 1},
        {"PNG 1,000,000 x 1000, one row", {PictureBytes::png(1000000, 1000, 1)}, "png", 1},
        {"SVG 30000 x 30000 of one rect", {PictureBytes::svg("30000", "30000")}, "svg", 1},
        {"eight SVGs of 30000 x 30000", std::vector<std::string>(8, PictureBytes::svg("30000", "30000")), "svg", 1},
        {"eight PNGs of 30000 x 30000", std::vector<std::string>(8, PictureBytes::png(30000, 30000)), "png", 1},
        // Decoded for real, two at a time.
        {"eight PNGs of 64 MB", std::vector<std::string>(8, PictureBytes::png(8192, 2048)), "png", 0, 20.0},
        {"eight SVGs of 64 MB", std::vector<std::string>(8, PictureBytes::svg("4096", "4096")), "svg", 0, 20.0},
    };
    for (const auto& c : cases) {
        PackageCopy package;
        std::string first_id;
        package.edit_table("asset", [&](engine::Json& rows) {
            std::size_t next = 0;
            for (engine::Json& row : rows) {
                if (next == c.pictures.size() || row["kind"] != "texture") continue;
                const std::string path = "assets/hostile/" + std::to_string(next) + "." + c.extension;
                ASSERT_TRUE(TempDir::write_file(package / path, c.pictures[next]));
                if (next++ == 0) first_id = row["id"].get<std::string>();
                row["path"] = path;
            }
            ASSERT_EQ(next, c.pictures.size());
        });
        const ProcessRun::Result result = verify(package.path());
        EXPECT_EQ(result.exit_status, c.exit_status) << c.what << ": " << result.err;
        if (c.exit_status != 0) {
            EXPECT_EQ(result.err, "PACKAGED_CONFIG_FAILED: asset/" + first_id + ": expected texture\n") << c.what;
        }
        // The sanitizers make every program several times slower and larger.
        if (!ProcessRun::sanitized()) {
            EXPECT_LT(result.seconds, c.max_seconds) << c.what;
            EXPECT_LT(result.peak_memory_kb, MAX_PEAK_KB) << c.what;
        }
    }
    expect_no_profile();
}

// A table is the whole of its file: bytes behind a NUL are a parse error even with a matching
// digest, and a table that is not a regular file is never read.
TEST_F(VerifyConfigTest, TablesThatAreNotWholeRegularFilesFail) {
    {
        PackageCopy package;
        const fs::path table = package / "data/generated/item.json";
        const std::string bytes = TempDir::read_file(table) + std::string("\0garbage", 8);
        ASSERT_TRUE(TempDir::write_file(table, bytes));
        const fs::path manifest_path = package / "data/generated/manifest.json";
        engine::Json manifest = PackageCopy::read_json(manifest_path);
        for (engine::Json& entry : manifest["tables"]) {
            if (entry["name"] == "item") entry["sha256"] = engine::Sha256::hex(bytes);
        }
        ASSERT_TRUE(TempDir::write_file(manifest_path, engine::JsonWriter::write(manifest, 2)));
        const ProcessRun::Result result = verify(package.path());
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.err, "PACKAGED_CONFIG_FAILED: item: expected JSON array\n");
    }
    {
        PackageCopy package;
        const fs::path table = package / "data/generated/item.json";
        fs::remove(table);
        fs::create_symlink("/dev/zero", table);
        const ProcessRun::Result result = verify(package.path());
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.err, "PACKAGED_CONFIG_FAILED: item: SHA-256 mismatch or missing file\n");
    }
    expect_no_profile();
}

}  // namespace
}  // namespace game
