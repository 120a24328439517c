/*
 * Runs the artgen program as a child process and judges it by its exit status, its output text and
 * the files it leaves. Apart from the check of the committed tree, the tests put JSON recipes
 * under content/art in a temporary root, run the program with --root, then read the results back
 * as text, PNG bytes, a manifest or a scene document. A run that succeeds exits with 0, while a
 * bad recipe, a stale output or an unreadable picture gives 1. The tests share no files, so they
 * can run in any order once the program is built.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/json_reader.h"
#include "engine/core/scene_document.h"
#include "support/process_run.h"
#include "support/temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using fixture::ProcessRun;
using fixture::TempDir;

// Only finds the program's path. The tests assert that it exists before running it, so an unbuilt
// tool is reported as such and not as a puzzling exit status.
fs::path artgen() {
    return ProcessRun::build_program("tools/artgen/artgen", "SLIME_ARTGEN");
}

// A small recipe set: a palette, a template with a default parameter and a colour
// expression, a facing series with a mirrored side, a PNG, a prop with a manifest entry.
constexpr const char* RECIPE = R"({
  "palette": {"ink": "#171629", "light": "#ffffff", "moss": "#6cbf4a"},
  "style": {"outline": 4},
  "templates": {
    "blob": {"params": {"body": "moss"}, "layers": [
      {"ellipse": [32, 40, 24, 20], "fill": "$body"},
      {"when": {"facing": "down"}, "circle": [24, 36, 3], "fill": "ink", "shade": false, "outline": 0},
      {"circle": [20, 28, 4], "fill": "$body+0.5", "shade": false, "outline": 0}
    ]}
  },
  "series": {"views": [
    {"suffix": "_down", "with": {"facing": "down"}},
    {"suffix": "_left", "with": {"facing": "side"}, "mirror": true}
  ]},
  "textures": [
    {"series": "views", "id": "blob", "out": "assets/blob", "size": [64, 64], "use": "blob"},
    {"out": "assets/blob.png", "size": [32, 32], "view": [0, 0, 64, 64], "use": "blob", "with": {"facing": "down"}},
    {"out": "assets/props/stone.svg", "size": [16, 16], "manifest": {"file": "assets/props/manifest.json", "key": "stone", "anchor": [0.5, 0.9]},
     "layers": [{"rect": [2, 2, 12, 12, 3], "fill": "#8c93a8"}]}
  ]
})";

// The name is relative to content/art. A failed ASSERT returns from this helper only, so the
// calling test records the failure but carries on; the macro also needs the void return type.
void write_recipe(const TempDir& root, const std::string& name, const std::string& text) {
    ASSERT_TRUE(TempDir::write_file(root / ("content/art/" + name), text));
}

// Regenerating from the committed recipes gives the committed pictures and scenes.
TEST(ArtgenTest, CommittedOutputsAreCurrent) {
    ASSERT_TRUE(fs::exists(artgen())) << artgen() << " is not built";
    // This is the one run against the real source tree. With --check the program compares and
    // reports, so editing a recipe without regenerating its outputs fails here.
    const ProcessRun::Result result = ProcessRun::run(artgen(), {"--root", SLIME_SOURCE_ROOT, "--check"});
    EXPECT_EQ(result.exit_status, 0) << "run ./build/tools/artgen/artgen from the repository root:\n" << result.err;
}

// The expected tint is the midpoint of #6cbf4a and #ffffff with halves dropped: red 108 and 255
// average 181.5, giving 181 (b5), green gives 223 (df), and blue 164.5 gives 164 (a4). A change in
// rounding would break that match.
TEST(ArtgenTest, DrawsTemplatesInTheHouseStyle) {
    ASSERT_TRUE(fs::exists(artgen())) << artgen() << " is not built";
    TempDir root;
    write_recipe(root, "a.json", RECIPE);
    const ProcessRun::Result result = ProcessRun::run(artgen(), {"--root", root.path().string()});
    ASSERT_EQ(result.exit_status, 0) << result.err;

    // The series entry's out has no extension: assets/blob is joined with the view's suffix and
    // .svg, which makes two files from one entry.
    const std::string down = TempDir::read_file(root / "assets/blob_down.svg");
    const std::string left = TempDir::read_file(root / "assets/blob_left.svg");
    // Some checks below expect text to be absent, and an empty file would pass those without
    // proving anything.
    ASSERT_FALSE(down.empty());
    ASSERT_FALSE(left.empty());
    // Filled shapes are outlined in ink and shaded by a gradient of their own colour.
    EXPECT_NE(down.find("stroke=\"#171629\" stroke-width=\"4\""), std::string::npos) << down;
    EXPECT_NE(down.find("stop-color=\"#6cbf4a\""), std::string::npos) << down;
    // Matches the gradient by its id, g0, so a change in how gradients are numbered fails here
    // even if the picture looks the same.
    EXPECT_NE(down.find("fill=\"url(#g0)\""), std::string::npos) << down;
    // "+0.5" moves the body halfway to the light colour.
    EXPECT_NE(down.find("fill=\"#b5dfa4\""), std::string::npos) << down;
    // The eye is drawn only facing down; the side view is mirrored.
    EXPECT_NE(down.find("<circle cx=\"24\""), std::string::npos);
    // Mirroring is a transform around the drawing and leaves the coordinates as written, so an eye
    // in the side view would still show cx 24. Its absence therefore comes from the "when"
    // condition, not from the flip.
    EXPECT_EQ(left.find("<circle cx=\"24\""), std::string::npos);
    // The flip maps x to 64 - x, which keeps the drawing inside its 64-unit width: the highlight
    // at x 20 lands at 44.
    EXPECT_NE(left.find("translate(64 0) scale(-1 1)"), std::string::npos) << left;
    EXPECT_EQ(down.find("scale(-1 1)"), std::string::npos);

    // A .png output is the drawing rasterised at its own size.
    const std::string png = TempDir::read_file(root / "assets/blob.png");
    // Guards the fixed offsets below. A PNG has an 8-byte signature, then the header chunk's
    // 4-byte length and 4-byte type, so the width fills bytes 16 to 19 and the height 20 to 23.
    // Both are big-endian, which puts a value of 32 in the last byte.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(static_cast<unsigned char>(png[19]), 32u) << "width";
    EXPECT_EQ(static_cast<unsigned char>(png[23]), 32u) << "height";

    engine::Json manifest;
    engine::JsonReader reader;
    ASSERT_TRUE(reader.parse(TempDir::read_file(root / "assets/props/manifest.json"), "manifest", manifest)) << reader.last_error();
    EXPECT_EQ(manifest["assets"]["stone"]["path"], "assets/props/stone.svg");
    EXPECT_EQ(manifest["assets"]["stone"]["anchor"], engine::Json::array({0.5, 0.9}));

    // A second run finds everything current.
    EXPECT_EQ(ProcessRun::run(artgen(), {"--root", root.path().string(), "--check"}).exit_status, 0);
    // Changes an output while its recipe stays the same, so the next --check must fail and name
    // that file.
    ASSERT_TRUE(TempDir::write_file(root / "assets/blob_down.svg", "<svg/>"));
    const ProcessRun::Result stale = ProcessRun::run(artgen(), {"--root", root.path().string(), "--check"});
    EXPECT_EQ(stale.exit_status, 1);
    EXPECT_NE(stale.err.find("stale assets/blob_down.svg"), std::string::npos) << stale.err;
}

TEST(ArtgenTest, RecipeFaultsNameTheFileAndOutput) {
    ASSERT_TRUE(fs::exists(artgen())) << artgen() << " is not built";
    // The message is a fragment looked for in the error output, not the whole text.
    struct Case {
        const char* recipe;
        const char* message;
    };
    const Case cases[] = {
        {R"({"textures": [{"out": "assets/a.svg", "size": [8, 8], "layers": [{"circle": [4, 4, 2], "fill": "$nothing"}]}]})", "assets/a.svg: no parameter $nothing"},
        {R"({"textures": [{"out": "assets/a.svg", "size": [8, 8], "layers": [{"circle": [4, 4, 2], "fill": "plaid"}]}]})", "unknown colour plaid"},
        {R"({"textures": [{"out": "assets/a.svg", "size": [8, 8], "use": "missing"}]})", "unknown template missing"},
        {R"({"textures": [{"out": "../a.svg", "size": [8, 8], "layers": []}]})", "must be a package path"},
        {R"({"textures": [{"out": "assets/a.svg", "size": [8, 8], "layers": []}, {"out": "assets/a.svg", "size": [8, 8], "layers": []}]})", "also made by"},
    };
    for (const Case& c : cases) {
        // A fresh root for each case keeps files from one recipe out of the next run. The EXPECT
        // checks let the remaining cases run after a mismatch.
        TempDir root;
        write_recipe(root, "bad.json", c.recipe);
        const ProcessRun::Result result = ProcessRun::run(artgen(), {"--root", root.path().string()});
        EXPECT_EQ(result.exit_status, 1) << c.recipe;
        EXPECT_NE(result.err.find("bad.json"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

// The 9 by 7 room the loader's own rules accept, and breaks of it that artgen refuses.
TEST(ArtgenTest, ForestRoomsKeepTheChunkContract) {
    ASSERT_TRUE(fs::exists(artgen())) << artgen() << " is not built";
    const std::string valid_slots = R"([[0, 0], [2, 0], [-2, 0], [0, 2], [0, -2], [2, 2], [-2, -2]])";
    // Splices the chunk in as raw JSON, so the argument must bring its own braces; the tail closes
    // the scene, the list and the root.
    const auto recipe = [](const std::string& chunk) {
        return R"({"scenes": [{"out": "assets/room.scene.json", "name": "Room", "chunk": )" + chunk + "}]}";
    };
    {
        TempDir root;
        write_recipe(root, "rooms.json", recipe(R"({"size": [9, 7], "corners": [1, 1], "slots": )" + valid_slots + "}"));
        const ProcessRun::Result result = ProcessRun::run(artgen(), {"--root", root.path().string()});
        ASSERT_EQ(result.exit_status, 0) << result.err;
        engine::SceneDocument scene;
        ASSERT_TRUE(scene.parse(TempDir::read_file(root / "assets/room.scene.json"), "room")) << scene.last_error();
        EXPECT_EQ(scene.root().type, "node2d");
        EXPECT_EQ(*scene.root().meta("size_cells"), engine::Json::array({9, 7}));
        // The recipe names no ports, so this is the default.
        EXPECT_EQ(*scene.root().meta("ports"), "nesw");
        // Seven slots plus four corner blocks. It is an ASSERT because the lines below index up to
        // child 7.
        ASSERT_EQ(scene.root().children.size(), 11u);
        // Slots first in recipe order (the generator numbers them), then the corner blocks.
        EXPECT_EQ(scene.root().children[1].name, "slot_1");
        // Cells are 64 units wide, so the slot at (2, 0) lies at x 128. A 9 by 7 room spans cells
        // -4 to 4 and -3 to 3, which puts a one-cell corner block at 256 and 192 from the centre;
        // the absolute values leave the order of the corners open.
        EXPECT_EQ(scene.root().children[1].position.x, 128.0);
        EXPECT_EQ(*scene.root().children[7].meta("kind"), "block");
        EXPECT_EQ(std::abs(scene.root().children[7].position.x), 256.0);
        EXPECT_EQ(std::abs(scene.root().children[7].position.y), 192.0);
    }
    // In order: a block in the outermost row, six slots instead of seven, a slot at x 5 beyond the
    // last column 4, a width of 10, and a block on the slot at (2, 2).
    const char* broken[] = {
        R"({"size": [9, 7], "blocks": [[2, 3]], "slots": [[0, 0], [2, 0], [-2, 0], [0, 2], [0, -2], [2, 2], [-2, -2]]})",
        R"({"size": [9, 7], "slots": [[0, 0], [2, 0], [-2, 0], [0, 2], [0, -2], [2, 2]]})",
        R"({"size": [9, 7], "slots": [[0, 0], [5, 0], [-2, 0], [0, 2], [0, -2], [2, 2], [-2, -2]]})",
        R"({"size": [10, 7], "slots": [[0, 0], [2, 0], [-2, 0], [0, 2], [0, -2], [2, 2], [-2, -2]]})",
        R"({"size": [9, 7], "blocks": [[2, 2]], "slots": [[0, 0], [2, 0], [-2, 0], [0, 2], [0, -2], [2, 2], [-2, -2]]})",
    };
    for (const char* chunk : broken) {
        TempDir root;
        write_recipe(root, "rooms.json", recipe(chunk));
        const ProcessRun::Result result = ProcessRun::run(artgen(), {"--root", root.path().string()});
        EXPECT_EQ(result.exit_status, 1) << chunk;
        EXPECT_NE(result.err.find("breaks the room contract"), std::string::npos) << result.err;
        // A refused room must leave no scene file behind, so the contract has to be checked before
        // the output is written.
        EXPECT_FALSE(fs::exists(root / "assets/room.scene.json")) << chunk;
    }
}

TEST(ArtgenTest, StaticMapMarkersAreMarkerNodes) {
    ASSERT_TRUE(fs::exists(artgen())) << artgen() << " is not built";
    TempDir root;
    write_recipe(root, "maps.json", R"({"scenes": [{"out": "assets/map.scene.json", "name": "Map",
        "markers": {"player_start": [10, 20], "exit_a": [300, 40]}, "walls": [[50, 60, 32, 32]]}]})");
    ASSERT_EQ(ProcessRun::run(artgen(), {"--root", root.path().string()}).exit_status, 0);
    engine::SceneDocument scene;
    ASSERT_TRUE(scene.parse(TempDir::read_file(root / "assets/map.scene.json"), "map")) << scene.last_error();
    EXPECT_EQ(scene.count_markers("player_start"), 1u);
    EXPECT_EQ(scene.count_markers("exit_a"), 1u);
    // The wall is expected after the markers, so with a single wall it is the last child.
    EXPECT_EQ(scene.root().children.back().type, "wall_rect");
}

TEST(ArtgenTest, ContactSheetShowsTheAssetTableAndFlagsMissingPictures) {
    ASSERT_TRUE(fs::exists(artgen())) << artgen() << " is not built";
    TempDir root;
    write_recipe(root, "a.json", RECIPE);
    ASSERT_EQ(ProcessRun::run(artgen(), {"--root", root.path().string()}).exit_status, 0);
    // The sheet is driven by this table, not by the recipes. The scene row names a file that is
    // never made, yet the expected result is two pictures and none unreadable, so only the texture
    // rows count.
    ASSERT_TRUE(TempDir::write_file(root / "content/tables/asset.json", R"([
        {"id": "asset_blob", "kind": "texture", "path": "assets/blob_down.svg"},
        {"id": "asset_room", "kind": "scene", "path": "assets/room.scene.json"},
        {"id": "asset_png", "kind": "texture", "path": "assets/blob.png"}])"));
    const fs::path sheet = root / "sheet.png";
    ProcessRun::Result result = ProcessRun::run(artgen(), {"--root", root.path().string(), "--contact-sheet", sheet.string()});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_NE(result.out.find("2 pictures, 0 unreadable"), std::string::npos) << result.out;
    EXPECT_TRUE(fs::exists(sheet));

    // The table row and the recipe both stay. The expected count of one holds only if
    // --contact-sheet reads the pictures as they are and does not draw the missing one again.
    fs::remove(root / "assets/blob.png");
    result = ProcessRun::run(artgen(), {"--root", root.path().string(), "--contact-sheet", sheet.string()});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.out.find("1 unreadable"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace game
