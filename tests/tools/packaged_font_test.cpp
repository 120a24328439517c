#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/package_files.h"
#include "engine/sdl/font_library.h"
#include "game_characters.h"
#include "support/process_run.h"
#include "support/temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using fixture::ProcessRun;
using fixture::TempDir;

constexpr const char* PACKAGED_FONT = "assets/fonts/NotoSansSC.ttf";

// The committed font against every text of the pack, the privacy policy and the source, at each
// weight the game asks for: a text added without regenerating the font fails here.
TEST(PackagedFontTest, EachWeightHoldsEveryCharacterTheGameShows) {
    GameCharacters characters;
    ASSERT_TRUE(characters.collect(SLIME_SOURCE_ROOT)) << characters.last_error();
    engine::FontLibrary fonts{engine::PackageFiles(SLIME_SOURCE_ROOT)};
    ASSERT_TRUE(fonts.is_ready()) << fonts.last_error();
    struct Case {
        int weight;  // as the interface and world labels (650) and the title (950) ask
        const char* file;
        int face_weight;
    };
    for (const Case& c : {Case{650, "NotoSansSC.ttf", 700}, Case{950, "NotoSansSC-Black.ttf", 900}}) {
        engine::FontFace face;
        ASSERT_TRUE(fonts.face_for({{}, c.weight, 18.0, PACKAGED_FONT}, face)) << fonts.last_error();
        EXPECT_EQ(fs::path(face.path), fs::path(SLIME_SOURCE_ROOT) / "assets/fonts" / c.file);
        EXPECT_EQ(face.weight, c.face_weight);
        std::string missing;
        for (char32_t m : fonts.missing_glyphs(face, characters.list())) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(m));
            missing += std::string("  ") + code + " from " + characters.characters().at(m) + "\n";
        }
        EXPECT_EQ(missing, "") << c.file << " lacks characters the game shows; run ./build/tools/fontgen/fontgen "
                               << "from the repository root:\n"
                               << missing;
    }
}

// A machine whose fontconfig knows no font at all still draws whole Chinese text: the page is
// drawn with the packaged font alone, and the renderer names no character it had no glyph for.
TEST(PackagedFontTest, APageDrawnWithNoSystemFontMissesNoGlyph) {
    const fs::path game = ProcessRun::build_program("src/slime_raid", "SLIME_RAID_BINARY");
    ASSERT_TRUE(fs::exists(game)) << game << " is not built";
    TempDir place;
    const fs::path config = place / "fonts.conf";
    ASSERT_TRUE(TempDir::write_file(
        config, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig></fontconfig>\n"));
    fs::create_directories(place / "home");
    fs::create_directories(place / "data");
    const std::vector<std::string> environment = {
        "FONTCONFIG_FILE=" + config.string(), "HOME=" + (place / "home").string(),
        "XDG_DATA_HOME=" + (place / "data").string(), "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    if (fs::exists("/usr/bin/fc-list")) {
        EXPECT_EQ(ProcessRun::run("/usr/bin/fc-list", {}, environment).out, "") << "fontconfig still knows fonts";
    }

    const fs::path picture = place / "loadout.png";
    const fs::path profile = place / "profile.json";
    const ProcessRun::Result run =
        ProcessRun::run(game, {"--profile-path=" + profile.string(), "--capture=" + picture.string(), "--capture-page=loadout"},
                        environment);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, "UI_CAPTURE 0 " + picture.string() + " pixels=(960, 540) logical=(960, 540)\n") << run.err;
    EXPECT_GT(fs::file_size(picture), 0u);
    EXPECT_TRUE(fs::exists(profile)) << "the run used its own profile";
    EXPECT_EQ(run.err.find("text: no glyph"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("font: drawing with"), std::string::npos) << "a face other than the packaged one:\n" << run.err;
}

}  // namespace
}  // namespace game
