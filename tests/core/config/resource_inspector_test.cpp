/*
 * Checks how resources are classified and read, from files on disk, from memory and straight from
 * bytes. The InspectorTest cases run twice over the same kind_cases table, once with
 * FileResourceInspector on a temporary directory and once with MemoryResourceInspector, and both
 * must answer alike except where a test branches on GetParam(). The ResourceFormat tests pass
 * bytes in directly, which lets them cover audio lengths and the picture bound without an
 * inspector. The last test registers finished facts in memory and needs neither bytes nor a
 * decoder.
 */
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/file_resource_inspector.h"
#include "core/config/memory_resource_inspector.h"
#include "core/config/resource_format.h"
#include "engine/sdl/image_writer.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "support/audio_fixture.h"
#include "support/picture_bytes.h"
#include "support/temp_dir.h"

namespace game {
namespace {

using fixture::AudioFixture;
using fixture::TempDir;

// A PNG signature and header chunk with no image data after them.
std::string png_header_only(std::uint32_t width = 2, std::uint32_t height = 2) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    const auto be32 = [&out](std::uint32_t v) {
        // PNG stores numbers with the highest byte first, so 13 is appended as 00 00 00 0d
        // whatever the byte order of the machine.
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xffu));
    };
    // The chunk length counts the data alone: four bytes of width, four of height and the five
    // below.
    be32(13);
    out += "IHDR";
    be32(width);
    be32(height);
    // The explicit length is needed because the literal contains zero bytes, at the first of which
    // a plain C string would end.
    out += std::string("\x08\x06\x00\x00\x00", 5);
    // Zero fills the place of the chunk's checksum; none is calculated.
    be32(0);
    return out;
}

// A real 3 by 2 picture, encoded once.
const std::string& png_bytes() {
    static const std::string bytes = [] {
        TempDir dir;
        engine::ImageWriter writer;
        // Four bytes for each of the six pixels, 24 in all, every one set to 200.
        engine::ImageWriter::Image image{3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 200)};
        EXPECT_TRUE(writer.write_png(image, dir / "p.png")) << writer.last_error();
        return TempDir::read_file(dir / "p.png");
    }();
    return bytes;
}

const engine::SdlImageDecoder& images() {
    // One decoder is shared by all tests and lives until the program ends, so it outlasts every
    // inspector that is given a reference to it.
    static const engine::SdlImageDecoder decoder;
    return decoder;
}

// The second marker's key differs from its name, so a test looking for exit_a can tell that the
// key was used and not spawn_a.
const char* const CHUNK_SCENE = R"({"type": "node2d", "name": "Chunk",
  "metadata": {"size_cells": [9, 7], "ports": "nesw"},
  "children": [
    {"type": "marker", "name": "Slot0", "position": [64, -128], "metadata": {"kind": "slot"}},
    {"type": "marker", "name": "spawn_a", "position": [0, 0], "metadata": {"kind": "block", "marker_key": "exit_a"}}
  ]})";

struct KindCase {
    const char* path;
    std::string bytes;
    ResourceKind kind;
};

// Most refused entries come close to an accepted one, so that a single reason decides: sound bytes
// under the wrong extension, the right extension over other bytes, or a file cut short. PNG bytes
// named upper.PNG are refused because the extension is matched by case, and a plain .json name is
// not enough for a scene.
std::vector<KindCase> kind_cases() {
    return {
        // Pictures count only when they decode, as the game draws them.
        {"art/a.png", png_bytes(), ResourceKind::texture},
        {"art/header_only.png", png_header_only(), ResourceKind::none},
        {"art/empty.png", png_header_only(0, 2), ResourceKind::none},
        {"art/cut.png", png_bytes().substr(0, png_bytes().size() - 20), ResourceKind::none},
        {"art/svg_named.png", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>",
         ResourceKind::none},
        {"art/b.svg", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- drawn by hand -->\n<svg width=\"4\" height=\"4\"></svg>",
         ResourceKind::texture},
        {"art/open.svg", "<svg ", ResourceKind::none},
        {"art/sizeless.svg", "<svg></svg>", ResourceKind::none},
        {"art/c.svg", "<svgx/>", ResourceKind::none},
        {"art/d.svg", "<html></html>", ResourceKind::none},
        {"art/png_named.svg", png_bytes(), ResourceKind::none},
        {"art/upper.PNG", png_bytes(), ResourceKind::none},
        {"maps/chunk.scene.json", CHUNK_SCENE, ResourceKind::scene},
        {"maps/broken.scene.json", R"({"type": "node2d"})", ResourceKind::none},
        {"maps/plain.json", CHUNK_SCENE, ResourceKind::none},
        {"maps/texture.png", CHUNK_SCENE, ResourceKind::none},
        {"sound/loop.ogg", AudioFixture::ogg(44100, 44100, {"LOOP=1"}), ResourceKind::audio},
        {"sound/noise.ogg", "OggS not really", ResourceKind::none},
        {"sound/hit.wav", AudioFixture::wav(4410, 44100, 1, 0), ResourceKind::audio},
        {"sound/cut.wav", AudioFixture::wav(4410, 44100, 1, 0).substr(0, 100), ResourceKind::none},
        {"sound/ogg_as.wav", AudioFixture::ogg(44100, 44100, {}), ResourceKind::none},
        {"notes.txt", "hello", ResourceKind::none},
    };
}

// The same questions put to both inspectors over the same resources.
class InspectorTest : public ::testing::TestWithParam<bool> {
protected:
    // A parameter of true selects files and false selects memory. The resources are in place
    // before a test asks anything, and a failed ASSERT here keeps the test body from running on a
    // partial set.
    void SetUp() override {
        if (GetParam()) {
            for (const KindCase& c : kind_cases()) ASSERT_TRUE(TempDir::write_file(dir / c.path, c.bytes));
            // Outside the package root: never reachable through a package path.
            ASSERT_TRUE(TempDir::write_file(dir.path().parent_path() / (dir.path().filename().string() + "_outside.png"),
                                            png_bytes()));
            // Not regular files: never read, so never found.
            ASSERT_EQ(::mkfifo((dir / "art/pipe.png").c_str(), 0600), 0);
            // Reading this device never reaches an end, and opening a pipe that has no writer
            // blocks, so an inspector that tried either would hang instead of failing.
            std::filesystem::create_symlink("/dev/zero", dir / "maps/zero.scene.json");
            inspector = std::make_unique<FileResourceInspector>(dir.path(), images());
        } else {
            // Kept under its own type while it is filled, because the member it is then moved into
            // is a pointer to the common base class.
            auto memory = std::make_unique<MemoryResourceInspector>(images());
            for (const KindCase& c : kind_cases()) ASSERT_TRUE(memory->add_file(c.path, c.bytes));
            inspector = std::move(memory);
        }
    }
    void TearDown() override {
        // The file lies beside the temporary directory, not in it, so it is removed separately. In
        // the memory run it was never written, and removing a missing path is no error.
        std::filesystem::remove(dir.path().parent_path() / (dir.path().filename().string() + "_outside.png"));
    }

    // Declared before the inspector and so destroyed after it: the directory object outlives the
    // inspector that works on its path.
    TempDir dir;
    std::unique_ptr<ResourceInspector> inspector;
};

TEST_P(InspectorTest, KindsAndExistence) {
    for (const KindCase& c : kind_cases()) {
        // Existence and kind are separate answers: a broken picture or a wrongly named scene
        // exists, yet its kind is none.
        EXPECT_TRUE(inspector->exists(c.path)) << c.path;
        EXPECT_EQ(inspector->kind(c.path), c.kind) << c.path << " is " << ResourceInspector::kind_name(inspector->kind(c.path));
    }
    EXPECT_FALSE(inspector->exists("art/missing.png"));
    EXPECT_EQ(inspector->kind("art/missing.png"), ResourceKind::none);
    const std::string outside = "../" + dir.path().filename().string() + "_outside.png";
    // Several of these would reach a real file if handed to the operating system, such as
    // art//a.png. They must be refused for how they are written, so that a resource has one
    // spelling only. The plain "art" is a directory, not a resource.
    for (const std::string& path : {outside, std::string("/art/a.png"), std::string("art//a.png"), std::string("art/./a.png"),
                                    std::string("art\\a.png"), std::string("art"), std::string("")}) {
        EXPECT_FALSE(inspector->exists(path)) << path;
        EXPECT_EQ(inspector->kind(path), ResourceKind::none) << path;
    }
    if (GetParam()) {
        EXPECT_FALSE(inspector->exists("art/pipe.png"));
        EXPECT_FALSE(inspector->exists("maps/zero.scene.json"));
        engine::SceneDocument scene;
        EXPECT_FALSE(inspector->scene("maps/zero.scene.json", scene));
        // The link is reported like a path that does not exist, with no error of its own.
        EXPECT_EQ(inspector->last_error(), "missing resource maps/zero.scene.json");
    }
}

TEST_P(InspectorTest, Scenes) {
    engine::SceneDocument scene;
    ASSERT_TRUE(inspector->scene("maps/chunk.scene.json", scene)) << inspector->last_error();
    EXPECT_EQ(scene.root().name, "Chunk");
    ASSERT_EQ(scene.root().children.size(), 2u);
    EXPECT_EQ(scene.root().children[0].position, engine::Vector2(64, -128));
    EXPECT_EQ(scene.root().children[1].marker_key(), "exit_a");
    EXPECT_EQ(*scene.root().meta("ports"), "nesw");

    EXPECT_FALSE(inspector->scene("maps/broken.scene.json", scene));
    EXPECT_NE(inspector->last_error().find("maps/broken.scene.json"), std::string::npos) << inspector->last_error();
    EXPECT_EQ(scene.root().name, "Chunk") << "a failed read leaves the document alone";
    // This file holds the same valid scene text as the chunk, so its name alone makes the read
    // fail.
    EXPECT_FALSE(inspector->scene("maps/plain.json", scene));
    EXPECT_FALSE(inspector->scene("maps/none.scene.json", scene));
    EXPECT_NE(inspector->last_error().find("missing resource maps/none.scene.json"), std::string::npos);
    EXPECT_FALSE(inspector->scene("../maps/chunk.scene.json", scene));
}

TEST_P(InspectorTest, AudioStreams) {
    // The same object is filled twice, so the second read must also clear the loop flag that the
    // first one set. The lengths are samples over rate: 44100 / 44100 is 1.0 second and 4410 /
    // 44100 is 0.1.
    AudioInfo info;
    ASSERT_TRUE(inspector->audio_info("sound/loop.ogg", info)) << inspector->last_error();
    EXPECT_EQ(info.format, "ogg");
    EXPECT_TRUE(info.loop);
    EXPECT_DOUBLE_EQ(info.length_seconds, 1.0);
    ASSERT_TRUE(inspector->audio_info("sound/hit.wav", info)) << inspector->last_error();
    EXPECT_EQ(info.format, "wav");
    EXPECT_FALSE(info.loop);
    EXPECT_DOUBLE_EQ(info.length_seconds, 0.1);
    EXPECT_FALSE(inspector->audio_info("sound/noise.ogg", info));
    EXPECT_FALSE(inspector->audio_info("sound/cut.wav", info));
    EXPECT_FALSE(inspector->audio_info("art/a.png", info));
    EXPECT_FALSE(inspector->audio_info("sound/none.ogg", info));
}

// Within a pass each file is read and decoded once, ahead of the questions when prefetched, and
// the answers are those of a fresh inspection; after it, an edited file is seen again.
TEST_P(InspectorTest, APassInspectsEachFileOnceAndForgetsAfterwards) {
    std::vector<std::string> paths;
    for (const KindCase& c : kind_cases()) paths.push_back(c.path);
    // A missing path and one that leaves the root go through prefetch as well; they must do no
    // harm there and still answer none.
    paths.push_back("art/missing.png");
    paths.push_back("../escape.png");
    std::vector<ResourceKind> fresh;
    // Asked before any pass begins, these answers are the reference for those given within the
    // pass.
    for (const std::string& path : paths) fresh.push_back(inspector->kind(path));

    const auto replace = [&](const char* path, std::string bytes) {
        if (GetParam()) {
            ASSERT_TRUE(TempDir::write_file(dir / path, bytes));
        } else {
            // The memory inspector drops what a pass knew of a path it is given again.
            ASSERT_TRUE(static_cast<MemoryResourceInspector&>(*inspector).add_file(path, bytes));
        }
    };
    {
        // The pass lasts as long as this object, so the enclosing braces decide when the
        // remembered answers are dropped.
        const ResourceInspector::Pass pass(*inspector);
        inspector->prefetch(paths);
        for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(inspector->kind(paths[i]), fresh[i]) << paths[i];
        replace("art/a.png", "not a picture");
        if (GetParam()) {
            EXPECT_EQ(inspector->kind("art/a.png"), ResourceKind::texture) << "read once per pass";
        } else {
            EXPECT_EQ(inspector->kind("art/a.png"), ResourceKind::none);
        }
        // Puts the picture back before the pass ends. The next replacement then happens outside
        // any pass, and an answer of texture after it could only be a remembered one.
        replace("art/a.png", png_bytes());
    }
    replace("art/a.png", "not a picture");
    EXPECT_EQ(inspector->kind("art/a.png"), ResourceKind::none) << "nothing kept after the pass";
}

INSTANTIATE_TEST_SUITE_P(FileAndMemory, InspectorTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "files" : "memory"; });

// The path only supplies the extension here; no file is opened. Lengths follow from samples over
// rate, as in 66150 / 44100 = 1.5 seconds. For Ogg the comment name may be in either case but the
// value must be exactly 1, and for WAV one loop in the smpl chunk is enough.
TEST(ResourceFormatTest, AudioLoopFlagsAndLengths) {
    struct Case {
        const char* what;
        const char* path;
        std::string bytes;
        bool loop;
        double length;
    };
    const std::vector<Case> cases = {
        {"LOOP=1", "a.ogg", AudioFixture::ogg(66150, 44100, {"TITLE=x", "LOOP=1"}), true, 1.5},
        {"no comment", "a.ogg", AudioFixture::ogg(22050, 22050, {}), false, 1.0},
        {"LOOP=0", "a.ogg", AudioFixture::ogg(44100, 44100, {"LOOP=0"}), false, 1.0},
        {"lower-case name", "a.ogg", AudioFixture::ogg(44100, 44100, {"loop=1"}), true, 1.0},
        {"LOOP=true is not 1", "a.ogg", AudioFixture::ogg(44100, 44100, {"LOOP=true"}), false, 1.0},
        {"smpl loop", "a.wav", AudioFixture::wav(22050, 44100, 2, 1), true, 0.5},
        {"two smpl loops", "a.wav", AudioFixture::wav(44100, 44100, 1, 2), true, 1.0},
        {"empty data", "a.wav", AudioFixture::wav(0, 44100, 1, 0), false, 0.0},
    };
    for (const Case& c : cases) {
        AudioInfo info;
        std::string error;
        ASSERT_TRUE(ResourceFormat::read_audio(c.path, c.bytes, info, error)) << c.what << ": " << error;
        EXPECT_EQ(info.loop, c.loop) << c.what;
        EXPECT_DOUBLE_EQ(info.length_seconds, c.length) << c.what;
    }
}

// A decoder that only counts what reaches it.
class CountingDecoder : public engine::ImageDecoder {
public:
    // Accepts whatever it is given as a 1 by 1 picture, so a refusal in the test below cannot come
    // from the decoder.
    bool decode(std::string_view, std::string_view, Size& out, std::string&) const override {
        ++calls;
        out = {1, 1};
        return true;
    }
    // Mutable because decode is const in the interface, yet has to count its calls.
    mutable int calls = 0;
};

// A picture's header is judged against the bound before any decoder sees the bytes, so whatever
// decoder the catalog is given, a hostile picture is refused as no texture.
TEST(ResourceFormatTest, PicturesBeyondTheBoundNeverReachTheDecoder) {
    using fixture::PictureBytes;
    // The refused PNGs claim 900 million and a billion pixels, while the accepted one has 8192 *
    // 2048 = 16777216. An SVG without sizes is refused at the same point, before decoding.
    const struct {
        const char* path;
        std::string bytes;
        bool reaches_decoder;
    } cases[] = {
        {"a.png", PictureBytes::png(30000, 30000), false},
        {"a.png", PictureBytes::png(1000000, 1000, 1), false},
        {"a.svg", PictureBytes::svg("30000", "30000"), false},
        {"a.svg", PictureBytes::svg("", ""), false},
        {"a.png", PictureBytes::png(8192, 2048, 1), true},
        {"a.svg", PictureBytes::svg("64", "64"), true},
    };
    for (const auto& c : cases) {
        // A new decoder for each case starts the count at zero, so the expected value is 1 or 0
        // and not a running total.
        const CountingDecoder decoder;
        const ResourceFacts facts = ResourceFormat::judge(c.path, c.bytes, &decoder);
        EXPECT_EQ(decoder.calls, c.reaches_decoder ? 1 : 0) << c.path << " " << c.bytes.size();
        EXPECT_EQ(facts.kind, c.reaches_decoder ? ResourceKind::texture : ResourceKind::none) << facts.error;
        if (!c.reaches_decoder) {
            EXPECT_TRUE(facts.error.starts_with(std::string(c.path) + ": ")) << facts.error;
        }
    }
}

// The facts are taken as given: no picture is decoded and no sound is read. The rules for paths
// still apply, so a texture outside the root is turned down, and asking for a resource as the
// wrong type fails.
TEST(MemoryInspectorTest, KnownFactsWithoutBytes) {
    MemoryResourceInspector inspector;
    EXPECT_FALSE(inspector.add_texture("../a.png"));
    ASSERT_TRUE(inspector.add_texture("art/a.png"));
    engine::SceneDocument scene;
    ASSERT_TRUE(scene.parse(CHUNK_SCENE, "chunk"));
    ASSERT_TRUE(inspector.add_scene("maps/a.scene.json", scene));
    ASSERT_TRUE(inspector.add_audio("sound/a.ogg", AudioInfo{"ogg", true, 2.5}));
    EXPECT_EQ(inspector.kind("art/a.png"), ResourceKind::texture);
    EXPECT_EQ(inspector.kind("maps/a.scene.json"), ResourceKind::scene);
    EXPECT_EQ(inspector.kind("sound/a.ogg"), ResourceKind::audio);
    engine::SceneDocument read;
    ASSERT_TRUE(inspector.scene("maps/a.scene.json", read));
    // The marker is found by its key, which shows that the metadata survived being stored and read
    // back.
    EXPECT_EQ(read.count_markers("exit_a"), 1u);
    EXPECT_FALSE(inspector.scene("art/a.png", read));
    AudioInfo info;
    ASSERT_TRUE(inspector.audio_info("sound/a.ogg", info));
    EXPECT_TRUE(info.loop);
    EXPECT_DOUBLE_EQ(info.length_seconds, 2.5);
    EXPECT_FALSE(inspector.audio_info("art/a.png", info));
    inspector.remove("art/a.png");
    EXPECT_FALSE(inspector.exists("art/a.png"));
}

}  // namespace
}  // namespace game
