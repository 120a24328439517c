/*
 * Follows text from the choice of a face, through breaking and measuring lines, to drawing and
 * caching the finished blocks. The line breaker is tested with a made-up measure of ten units a
 * character, so its results don't depend on fonts. The font tests need Noto Sans CJK SC and DejaVu
 * Sans installed, and some copy DejaVu files into a temporary package folder. The renderer tests
 * add an offscreen device to the font fixture and use the counters of hits, misses and missing
 * glyphs to tell a cached block from a newly drawn one.
 */
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/sdl/font_library.h"
#include "engine/sdl/font_locator.h"
#include "engine/sdl/line_breaker.h"
#include "engine/sdl/render_device.h"
#include "engine/sdl/text_renderer.h"
#include "headless.h"
#include "reference_sheet.h"

namespace engine {
namespace {

// Decodes UTF-8: the lead byte gives the length and its low bits, and each following byte adds six
// more. For "营" the bytes E8 90 A5 give 8, 10 and 25 in hex, which join to U+8425. The input is
// expected to be valid, as a lead byte of no other kind is taken to start four bytes.
std::vector<char32_t> code_points(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        // The second condition keeps a sequence cut off at the end of the string from reading past
        // it.
        for (std::size_t k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Ten units per character, like a monospaced font.
double fixed_measure(std::string_view s) { return 10.0 * static_cast<double>(code_points(s).size()); }

TEST(FontLocator, NearestWeightPrefersTheDirectionOfTheRequest) {
    struct Case {
        std::vector<int> weights;
        int wanted;
        int expected;  // weight, or -1 for none
    };
    const Case cases[] = {
        {{400, 700}, 650, 700},       // the theme's 650 with a regular and a bold face
        {{400, 700}, 500, 400},
        {{400, 700}, 550, 700},       // a tie above 500 goes heavier
        {{200, 400}, 300, 200},       // a tie below 400 goes lighter
        {{400, 500}, 450, 500},       // in between, heavier
        {{100, 200, 300, 400, 500, 600, 700, 800, 900}, 650, 700},  // named instances of a variable font
        {{400}, 900, 400},
        {{}, 400, -1},
    };
    for (const Case& c : cases) {
        // The result is an index into the weights, not a weight, and is negative for an empty
        // list, so it is checked before it is used.
        const int i = FontLocator::nearest_weight(c.weights, c.wanted);
        EXPECT_EQ(i < 0 ? -1 : c.weights[static_cast<std::size_t>(i)], c.expected) << c.wanted;
    }
}

TEST(LineBreaker, WrapsChineseOnBreakOpportunities) {
    const std::string text = "同名物品已锁定，一键出售会保留";
    // The limit of 60 holds six characters and the text has fifteen, so at least three lines must
    // come out.
    const auto lines = LineBreaker::wrap(text, 60.0, fixed_measure);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(fixed_measure(line), 60.0) << line;
        // A search that may start no later than position 0 matches only at the beginning, which
        // makes this a test of the line's first character.
        EXPECT_NE(line.rfind("，", 0), 0u) << "a line starts with a comma: " << line;
        joined += line;
    }
    // The text has no spaces that a wrap could drop, so the joined lines must give it back
    // unchanged.
    EXPECT_EQ(joined, text);
    EXPECT_GE(lines.size(), 3u);
}

TEST(LineBreaker, WrapCases) {
    struct Case {
        const char* text;
        double width;
        std::vector<std::string> lines;
    };
    // Widths follow from ten units a character: "alpha beta" is exactly 100 and still fits, so the
    // limit is inclusive, and 35 holds three letters. At 20 the pair "物品" would fit, but "。" would
    // then start the next line, so "品" moves down with it.
    const Case cases[] = {
        {"alpha beta gamma", 100, {"alpha beta", "gamma"}},   // the space at the wrap is dropped
        {"abcdefghij", 35, {"abc", "def", "ghi", "j"}},        // a run wider than the line
        {"物品。", 20, {"物", "品。"}},                          // no line starts with "。"
        {"一\n\n二", 100, {"一", "", "二"}},
        {"一\r\n二", 0, {"一", "二"}},
        {"a b c", 0, {"a b c"}},                                // no width: line feeds only
        {"", 50, {""}},
        {"x", 0.5, {"x"}},                                      // at least one character per line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineBreaker::wrap(c.text, c.width, fixed_measure), c.lines) << c.text;
    }
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ensure_headless(); }
    // The fixture puts no fonts in this folder, so lookups go on to the installed ones. As a
    // member it is built before SetUp runs.
    FontLibrary fonts{PackageFiles(testing::temp_path("slime_no_package"))};
};

TEST_F(FontTest, ThemeFamilyListFallsThroughToTheInstalledCjkFontAtTheNearestWeight) {
    ASSERT_TRUE(fonts.is_ready()) << fonts.last_error();
    const TextStyle theme = testing::sheet_text_style(18, 0);
    FontFace face;
    ASSERT_TRUE(fonts.face_for(theme.font, face)) << fonts.last_error();
    EXPECT_EQ(face.family, "Noto Sans CJK SC");
    EXPECT_EQ(face.weight, 700);  // 650 is served by the bold face
    // The missing packaged font falls back the same way.
    FontDescription packaged = theme.font;
    packaged.file = "assets/fonts/NotoSansSC.ttf";
    FontFace same;
    ASSERT_TRUE(fonts.face_for(packaged, same));
    // Compares the whole face, not just its family, so the detour through the absent file must end
    // at the same font and weight.
    EXPECT_EQ(same, face);
    // A list of absent families still finds a font.
    FontDescription absent;
    absent.families = {"Microsoft YaHei"};
    FontFace any;
    EXPECT_TRUE(fonts.face_for(absent, any));
    // Which font stands in depends on the machine, so only the presence of a path is checked.
    EXPECT_FALSE(any.path.empty());
}

TEST_F(FontTest, PackagedFontFileComesFirst) {
    FontLocator locator;
    FontFace dejavu;
    ASSERT_TRUE(locator.find_family("DejaVu Sans", 400, dejavu));
    const auto root = testing::temp_path("slime_font_pkg");
    std::filesystem::create_directories(root / "assets/fonts");
    std::filesystem::copy_file(dejavu.path, root / "assets/fonts/Packaged.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    FontLibrary packaged{PackageFiles(root)};
    FontDescription d;
    d.file = "assets/fonts/Packaged.ttf";
    // Names a family that is installed too, so getting Packaged.ttf shows that the file goes
    // before the list.
    d.families = {"Noto Sans CJK SC"};
    FontFace face;
    ASSERT_TRUE(packaged.face_for(d, face));
    EXPECT_EQ(std::filesystem::path(face.path).filename(), "Packaged.ttf");
    std::filesystem::remove_all(root);
}

// A package folder of fonts copied from installed DejaVu faces, removed with the object.
class FontPackage {
public:
    explicit FontPackage(const std::string& name) : root_(testing::temp_path(name)) {
        std::filesystem::create_directories(root_ / "assets/fonts");
    }
    ~FontPackage() { std::filesystem::remove_all(root_); }
    // Copies the installed DejaVu Sans face of `weight` to assets/fonts/<file>.
    void add(const std::string& file, int weight) {
        FontLocator locator;
        FontFace face;
        ASSERT_TRUE(locator.find_family("DejaVu Sans", weight, face));
        // The lookup may answer with the nearest weight, and a copy of another weight would make
        // the cases built on it meaningless. A failed assertion leaves only this function; the
        // calling test goes on, marked as failed.
        ASSERT_EQ(face.weight, weight);
        std::filesystem::copy_file(face.path, root_ / "assets/fonts" / file,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

TEST_F(FontTest, ThePackagedFileIsServedByTheNearestWeightBesideIt) {
    struct Case {
        std::vector<std::pair<std::string, int>> files;
        int weight;
        const char* expected;
    };
    // The file asked for is a starting point, and its siblings compete with it by weight. For 650
    // the distances are 250 to the 400 face and 50 to the 700 one, so the bold file wins. For 300
    // the named file, here a 700 face, loses to the 400 one beside it.
    const Case cases[] = {
        {{{"Pack.ttf", 400}, {"Pack-Bold.ttf", 700}}, 650, "Pack-Bold.ttf"},
        {{{"Pack.ttf", 400}, {"Pack-Bold.ttf", 700}}, 950, "Pack-Bold.ttf"},
        {{{"Pack.ttf", 400}, {"Pack-Bold.ttf", 700}}, 400, "Pack.ttf"},
        {{{"Pack.ttf", 700}, {"Pack-Book.ttf", 400}}, 300, "Pack-Book.ttf"},
        // Not weights of Pack.ttf: another stem, no dash, another kind of file.
        {{{"Pack.ttf", 400}, {"Other-Bold.ttf", 700}, {"PackBold.ttf", 700}, {"Pack-Bold.otf", 700}}, 650, "Pack.ttf"},
    };
    for (const Case& c : cases) {
        // Built anew for each case and removed at the end of the round, so the files of one case
        // can't be found by the next under the same folder name. It is declared before the
        // library, which therefore goes first.
        FontPackage package("slime_font_weights");
        for (const auto& [file, weight] : c.files) package.add(file, weight);
        FontLibrary packaged{PackageFiles(package.root())};
        FontDescription d;
        d.file = "assets/fonts/Pack.ttf";
        d.weight = c.weight;
        FontFace face;
        ASSERT_TRUE(packaged.face_for(d, face));
        EXPECT_EQ(std::filesystem::path(face.path).filename(), c.expected) << c.weight << " from " << c.files.size();
    }
}

TEST_F(FontTest, AFaceServesOnlyTextItHoldsEveryGlyphOf) {
    FontPackage package("slime_font_cover");
    package.add("Latin.ttf", 400);  // DejaVu: Latin, no Han
    FontLibrary library{PackageFiles(package.root())};
    struct Case {
        FontDescription font;
        const char* text;
        const char* family;  // of the face expected, or "" for the packaged file
    };
    const FontDescription packaged{{"Noto Sans CJK SC"}, 400, 18.0, "assets/fonts/Latin.ttf"};
    // The generic name is answered by DejaVu on a machine without Chinese fonts: it must not be
    // taken for Chinese text while a later family holds it.
    const FontDescription system{{"DejaVu Sans", "Noto Sans CJK SC"}, 400, 18.0, ""};
    // An empty text asks for no glyph, so the first face will do. The order of the cases also
    // matters: it decides which font is reported first in the captured output checked below.
    const Case cases[] = {
        {packaged, "Go 123", ""},
        {packaged, "营地", "Noto Sans CJK SC"},
        {packaged, "", ""},
        {packaged, "营地 \U0010FFFD", ""},  // no face holds it all: the first one draws
        {system, "Go 123", "DejaVu Sans"},
        {system, "出发", "Noto Sans CJK SC"},
    };
    ::testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        FontFace face;
        ASSERT_TRUE(library.face_for(c.font, face, c.text)) << c.text;
        if (*c.family) {
            EXPECT_EQ(face.family, c.family) << c.text;
        } else {
            EXPECT_EQ(std::filesystem::path(face.path).filename(), "Latin.ttf") << c.text;
        }
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Each face other than the packaged one is named once, on a line of its own.
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < err.size();) {
        const std::size_t end = err.find('\n', at);
        lines.push_back(err.substr(at, end - at));
        // Without a final line feed, find gives npos: the rest of the text becomes the last line
        // and the loop ends.
        at = end == std::string::npos ? err.size() : end + 1;
    }
    // Six lookups give two lines: Noto is first used in the second case and again in the last
    // without a new line, DejaVu in the fifth, and the packaged face isn't reported.
    ASSERT_EQ(lines.size(), 2u) << err;
    EXPECT_EQ(lines[0].rfind("font: drawing with Noto Sans CJK SC weight 400 (", 0), 0u) << lines[0];
    // Noto was first needed for a description that names a packaged file, so its line mentions
    // that; DejaVu answered one without a file.
    EXPECT_NE(lines[0].find(", not the packaged font"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("font: drawing with DejaVu Sans weight 400 (", 0), 0u) << lines[1];
    EXPECT_EQ(lines[1].find("packaged"), std::string::npos) << "none was asked for: " << lines[1];
}

TEST_F(FontTest, EveryGlyphOfTheInterfaceTextsIsInTheFont) {
    // Fetches the face by description alone, with no text to steer the choice, so one font has to
    // hold every character below.
    TTF_Font* font = fonts.font(testing::sheet_text_style(18, 0).font, 18);
    ASSERT_TRUE(font);
    for (const char* text : {"图鉴点亮：苔藓史莱姆 ×12", "营地商店 · 仓库 · 出发", "平安返回营地", "广告暂不可用，请稍后再试",
                             "同名物品已锁定，一键出售会保留", "配置读取失败", "档案读取失败", "已装备 ✓"}) {
        for (char32_t cp : code_points(text)) {
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << text << " U+" << std::hex << static_cast<int>(cp);
        }
    }
}

TEST_F(FontTest, MeasureAgreesWithTheWrappedLines) {
    TextStyle style = testing::sheet_text_style(18, 0);
    const double line = fonts.line_height(style);
    EXPECT_GT(line, 18.0);
    EXPECT_LT(line, 32.0);
    // Empty text still takes up one line's height, with no width.
    EXPECT_EQ(fonts.measure("", style), (Vector2{0.0, line}));
    const Vector2 one = fonts.measure("营地商店", style);
    EXPECT_NEAR(one.x, 72.0, 4.0);  // four full-width characters of 18
    style.wrap_width = 40.0;
    style.line_spacing = 5.0;
    // Two characters of about 18 fit into 40 and three would need about 54, so four characters
    // make two lines.
    const auto lines = fonts.wrap_lines("营地商店", style);
    ASSERT_EQ(lines.size(), 2u);
    const Vector2 two = fonts.measure("营地商店", style);
    EXPECT_LE(two.x, 40.0);
    EXPECT_DOUBLE_EQ(two.y, 2 * line + 5.0);  // one spacing between two lines
}

class TextRendererTest : public FontTest {
protected:
    void SetUp() override {
        // The base step has to come first, as it prepares the headless run in which the device is
        // created.
        FontTest::SetUp();
        std::string error;
        device = RenderDevice::create_offscreen(64, 64, error);
        ASSERT_TRUE(device) << error;
        renderer = std::make_unique<TextRenderer>(device, fonts);
    }
    std::shared_ptr<RenderDevice> device;
    // Destroyed before the device, and before the font library it draws with, which belongs to the
    // base class.
    std::unique_ptr<TextRenderer> renderer;
};

TEST_F(TextRendererTest, UnchangedTextIsRasterisedOnce) {
    const TextStyle style = testing::sheet_text_style(18, 0);
    // Keeping this pointer holds the texture alive, so a newly made one can't land at the same
    // address and pass for it.
    const auto first = renderer->render("仓库", style, 1.0).texture;
    ASSERT_TRUE(first);
    EXPECT_EQ(renderer->render("仓库", style, 1.0).texture, first);
    EXPECT_EQ(renderer->misses(), 1u);
    EXPECT_EQ(renderer->hits(), 1u);
    TextStyle yellow = style;
    yellow.color = Color::from_hex("ffd34e");
    EXPECT_NE(renderer->render("仓库", yellow, 1.0).texture, first);
    EXPECT_NE(renderer->render("仓库", style, 2.0).texture, first);  // another screen scale
    // One miss each for the first drawing, the other colour and the other scale, so both colour
    // and scale are part of what the cache looks up.
    EXPECT_EQ(renderer->misses(), 3u);
}

TEST_F(TextRendererTest, OutlineAndShadowPaintOutsideTheLaidOutBox) {
    const TextStyle plain = testing::sheet_text_style(18, 0);
    const TextRenderer::Block a = renderer->render("出发", plain, 1.0);
    const Vector2 plain_size = a.size;
    EXPECT_EQ(a.offset, (Vector2{0, 0}));
    const TextRenderer::Block b = renderer->render("出发", testing::sheet_text_style(18, 6), 1.0);
    EXPECT_EQ(b.offset, (Vector2{-3, -3}));  // half the band lies outside the glyphs
    // An outline of 6 adds 3 on every side, so the block grows by 6 each way and its offset moves
    // to -3 to keep the glyphs in place.
    EXPECT_EQ(b.size, plain_size + Vector2(6, 6));
    TextStyle shadowed = plain;
    shadowed.shadow_color = Color{0, 0, 0, 0.5f};
    shadowed.shadow_offset = {2, 3};
    const TextRenderer::Block c = renderer->render("出发", shadowed, 1.0);
    // The shadow falls to the lower right, so the block grows there by (2, 3) and its origin
    // stays.
    EXPECT_EQ(c.offset, (Vector2{0, 0}));
    EXPECT_EQ(c.size, plain_size + Vector2(2, 3));
}

TEST_F(TextRendererTest, CacheStaysWithinItsBudget) {
    // The second limit is set far out of reach, so that the count of three alone causes eviction.
    renderer->set_budget(3, 64u << 20);
    const TextStyle style = testing::sheet_text_style(16, 0);
    for (int i = 0; i < 10; ++i) renderer->render("第" + std::to_string(i) + "层", style, 1.0);
    EXPECT_EQ(renderer->entry_count(), 3u);
    renderer->render("第9层", style, 1.0);  // still there: the most recent
    EXPECT_EQ(renderer->hits(), 1u);
    renderer->render("第0层", style, 1.0);  // evicted long ago
    // Ten texts in the loop and this one drawn again make eleven.
    EXPECT_EQ(renderer->misses(), 11u);
    renderer->set_budget(100, 1);  // nothing fits: handed out, not kept
    EXPECT_TRUE(renderer->render("很长的一段文字", style, 1.0).texture);
    // Leaves open whether older entries go as soon as the budget shrinks or later.
    EXPECT_LE(renderer->entry_count(), 4u);
    // With nothing visible to draw there is no texture, so callers must expect a null one.
    EXPECT_FALSE(renderer->render("", style, 1.0).texture);
    EXPECT_FALSE(renderer->render("\n\n", style, 1.0).texture);
}

TEST_F(TextRendererTest, CharactersWithoutAGlyphAreCountedAndNamedOnce) {
    const TextStyle style = testing::sheet_text_style(18, 0);
    ::testing::internal::CaptureStderr();
    // Sets the baseline: the check mark and the multiplication sign have glyphs, so the count
    // stays 0 and nothing is reported yet.
    renderer->render("营地 ✓ ×12", style, 1.0);
    EXPECT_EQ(renderer->missing_glyphs(), 0u);
    renderer->render("缺\U0010FFFD字\U0010FFFD", style, 1.0);  // a private-use character no font holds
    // Counts occurrences, not distinct characters: the same one appears twice in this text.
    EXPECT_EQ(renderer->missing_glyphs(), 2u);
    renderer->render("缺\U0010FFFD字\U0010FFFD", style, 1.0);  // cached: not drawn again
    EXPECT_EQ(renderer->missing_glyphs(), 2u);
    // A new text and scale miss the cache, so the character is met once more and counted, though
    // not reported again.
    renderer->render("\U0010FFFD", style, 2.0);
    EXPECT_EQ(renderer->missing_glyphs(), 3u);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string line = "text: no glyph for U+10FFFD in the font that draws it; it shows as a box\n";
    const std::size_t at = err.find(line);
    EXPECT_NE(at, std::string::npos) << err;
    // Searching from one past the found line skips that line's own prefix, so any further report
    // would be found.
    EXPECT_EQ(err.find("text:", at + 1), std::string::npos) << "named once: " << err;
}

}  // namespace
}  // namespace engine
