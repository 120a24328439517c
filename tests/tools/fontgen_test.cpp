/*
 * Checks how the characters a tree's texts need are gathered, and that the fontgen program makes
 * fonts holding them. The first tests call GameCharacters in process, on snippets of C++ and then
 * on a small tree in a temporary directory. The later ones run fontgen as a child process over the
 * repository or such a tree, and judge it by exit status, error text and the files it leaves. The
 * two halves meet where a new font is asked for the glyphs of the collected list.
 */
#include <filesystem>
#include <string>
#include <tuple>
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

TEST(GameCharactersTest, StringLiteralsAreReadAsTheCompilerReadsThem) {
    struct Case {
        const char* source;
        std::vector<std::string> literals;
    };
    // \x41 and octal \101 both decode to A (4 * 16 + 1 = 64 + 1 = 65), and the bytes e2 96 be are
    // the UTF-8 form of U+25BE. A spliced line joins without a newline, giving onetwo, while the
    // neighbours "a" "b" stay two entries. A quoted include path counts as a literal, and the
    // apostrophes in 1'000'000 open nothing.
    const Case cases[] = {
        {R"cpp(auto a = "营地"; // "注释")cpp", {"营地"}},
        {R"cpp(/* "no" */ f("yes");)cpp", {"yes"}},
        {R"cpp(R"(a"b)")cpp", {"a\"b"}},
        {R"cpp(u8R"x(营)"地)x")cpp", {"营)\"地"}},
        {R"cpp("\u00d7\x41\101\"q\\")cpp", {"×AA\"q\\"}},
        {R"cpp("\xe2\x96\xbe" u"\x25be" U"\U000025BE")cpp", {"▾", "▾", "▾"}},
        {R"cpp(char q = '"'; int n = 1'000'000; auto s = "s";)cpp", {"s"}},
        {R"cpp(u'x' "t" L'\'' U'"')cpp", {"t"}},
        {"\"one\\\ntwo\" \"a\" \"b\"", {"onetwo", "a", "b"}},
        {"#include \"engine/x.h\"\n// it's\nint y;", {"engine/x.h"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> literals;
        std::string error;
        EXPECT_TRUE(GameCharacters::string_literals(c.source, literals, error)) << c.source << ": " << error;
        EXPECT_EQ(literals, c.literals) << c.source;
    }
    const std::pair<const char*, const char*> faults[] = {
        {"auto a = \"open;\n", "line 1: unterminated string literal"},
        {"x;\n/* never closed", "line 2: unterminated comment"},
        {"\n\nR\"(no end", "line 3: unterminated raw string literal"},
        {"char c = 'x;\n", "line 1: unterminated character literal"},
    };
    for (const auto& [source, message] : faults) {
        std::vector<std::string> literals;
        std::string error;
        EXPECT_FALSE(GameCharacters::string_literals(source, literals, error)) << source;
        EXPECT_EQ(error, message) << source;
    }
}

// A repository root of a few texts: a pack table, the privacy policy and two source files.
void write_texts(const TempDir& root, const std::string& literal = "营地") {
    // Only the string values 苔藓 and 锁定 are to be collected from this table, not its keys. An
    // ASSERT that fails in this helper returns from the helper alone, and the calling test goes
    // on.
    ASSERT_TRUE(TempDir::write_file(root / "data/generated/a.json",
                                    R"({"rows": [{"name": "苔藓", "count": 3, "tags": ["锁定"]}], "键名": 1})"));
    ASSERT_TRUE(TempDir::write_file(root / "data/privacy_policy.md", "# 隐私\n"));
    // The literal is pasted between the quotes unescaped, so an escape sequence passed by a caller
    // is left for the literal reader to decode.
    ASSERT_TRUE(TempDir::write_file(root / "src/a/x.cpp", "auto s = \"" + literal + "\"; // 忽略\n"));
    ASSERT_TRUE(TempDir::write_file(root / "src/b.h", "constexpr auto T = \"出发\";\n"));
    ASSERT_TRUE(TempDir::write_file(root / "src/notes.txt", "\"不读\""));
}

std::vector<char32_t> code_points(std::u32string_view text) { return {text.begin(), text.end()}; }

TEST(GameCharactersTest, CollectsThePackThePolicyTheSourceAndTheFixedSet) {
    TempDir root;
    write_texts(root);
    GameCharacters characters;
    ASSERT_TRUE(characters.collect(root.path())) << characters.last_error();
    const auto& found = characters.characters();
    // Each character is paired with the origin recorded for it: a path relative to the root, or
    // the fixed set. 锁 sits in an array inside a row, so nested values count too.
    const std::pair<char32_t, const char*> expected[] = {
        {U'苔', "data/generated/a.json"}, {U'锁', "data/generated/a.json"}, {U'隐', "data/privacy_policy.md"},
        {U'营', "src/a/x.cpp"},           {U'出', "src/b.h"},               {U'A', "the fixed set"},
        {U'。', "the fixed set"},         {U'▾', "the fixed set"},         {U'Ⅴ', "the fixed set"},
        {U'！', "the fixed set"},
    };
    for (const auto& [c, origin] : expected) {
        // Fatal, because the at() below needs the entry to exist. The cast prints the code point
        // as a number.
        ASSERT_TRUE(found.count(c)) << static_cast<unsigned>(c);
        EXPECT_EQ(found.at(c), origin) << static_cast<unsigned>(c);
    }
    // Keys, comments, other files and controls are never shown.
    for (char32_t c : code_points(U"键名忽略不读\n\t")) EXPECT_FALSE(found.count(c)) << static_cast<unsigned>(c);
}

TEST(GameCharactersTest, APartThatCannotBeReadIsAFault) {
    struct Case {
        const char* path;
        const char* text;  // null to remove the file
        const char* message;
    };
    // Messages are matched as substrings. A cut-off JSON text is located as path:line, while a
    // fault in a source file is its path followed by the literal reader's own message.
    const Case cases[] = {
        {"data/privacy_policy.md", nullptr, "privacy_policy.md"},
        {"data/generated/a.json", "{\"a\": ", "data/generated/a.json:1"},
        {"src/bad.cpp", "auto s = \"open;\n", "src/bad.cpp: line 1: unterminated string literal"},
    };
    for (const Case& c : cases) {
        TempDir root;
        write_texts(root);
        if (c.text) {
            ASSERT_TRUE(TempDir::write_file(root / c.path, c.text));
        } else {
            fs::remove(root / c.path);
        }
        GameCharacters characters;
        EXPECT_FALSE(characters.collect(root.path())) << c.path;
        EXPECT_NE(characters.last_error().find(c.message), std::string::npos) << characters.last_error();
    }
}

// fontgen's status when what it needs to run (the Debian fonts, fontTools) is missing: the test
// is skipped there.
constexpr int CANNOT_RUN = 77;

// A fatal assertion needs a function returning void, so a missing program is recorded with EXPECT
// and the run is still tried.
ProcessRun::Result run_fontgen(const std::vector<std::string>& arguments) {
    const fs::path program = ProcessRun::build_program("tools/fontgen/fontgen", "SLIME_FONTGEN");
    EXPECT_TRUE(fs::exists(program)) << program << " is not built";
    return ProcessRun::run(program, arguments);
}

TEST(FontgenTest, CommittedFontIsCurrent) {
    const ProcessRun::Result result = run_fontgen({"--root", SLIME_SOURCE_ROOT, "--check"});
    // Has to come before the status check, where 77 would count as a failure.
    if (result.exit_status == CANNOT_RUN) GTEST_SKIP() << result.err;
    EXPECT_EQ(result.exit_status, 0) << "run ./build/tools/fontgen/fontgen from the repository root:\n" << result.err;
}

TEST(FontgenTest, MakesEachWeightHoldingTheTextsAndARerunFindsThemCurrent) {
    TempDir root;
    write_texts(root);
    const ProcessRun::Result made = run_fontgen({"--root", root.path().string()});
    if (made.exit_status == CANNOT_RUN) GTEST_SKIP() << made.err;
    ASSERT_EQ(made.exit_status, 0) << made.err;

    engine::FontLibrary fonts{engine::PackageFiles(root.path())};
    GameCharacters characters;
    ASSERT_TRUE(characters.collect(root.path()));
    for (const auto& [weight, file, face_weight] : {std::tuple{650, "NotoSansSC.ttf", 700},
                                                    std::tuple{950, "NotoSansSC-Black.ttf", 900}}) {
        engine::FontFace face;
        // Both requests name NotoSansSC.ttf, so for 950 the library itself has to turn to the
        // Black file. The weight asked for is matched to a face that exists: 650 gets 700 and 950
        // gets 900.
        ASSERT_TRUE(fonts.face_for({{}, weight, 18.0, "assets/fonts/NotoSansSC.ttf"}, face));
        EXPECT_EQ(fs::path(face.path).filename(), file);
        EXPECT_EQ(face.weight, face_weight);
        EXPECT_EQ(fonts.missing_glyphs(face, characters.list()), std::vector<char32_t>{});
        // Only what the texts need: a character of none of them is left out.
        EXPECT_EQ(fonts.missing_glyphs(face, {U'袭'}), std::vector<char32_t>{U'袭'});
        EXPECT_LT(fs::file_size(face.path), 150u * 1024u);
    }
    const std::string licence = TempDir::read_file(root / "assets/fonts/OFL.txt");
    EXPECT_NE(licence.find("SIL OPEN FONT LICENSE Version 1.1"), std::string::npos);
    EXPECT_NE(licence.find("Adobe"), std::string::npos) << "the family's copyright";

    // The same texts give the same bytes; a new text makes the font stale, and a check writes nothing.
    const std::string before = TempDir::read_file(root / "assets/fonts/NotoSansSC.ttf");
    const ProcessRun::Result again = run_fontgen({"--root", root.path().string(), "--check"});
    EXPECT_EQ(again.exit_status, 0) << again.err;
    // Rewrites src/a/x.cpp so that its literal gains 袭, which the font was just shown to lack, and
    // 击.
    write_texts(root, "营地袭击");
    const ProcessRun::Result stale = run_fontgen({"--root", root.path().string(), "--check"});
    EXPECT_EQ(stale.exit_status, 1);
    EXPECT_NE(stale.err.find("fontgen: stale assets/fonts/NotoSansSC.ttf"), std::string::npos) << stale.err;
    EXPECT_EQ(TempDir::read_file(root / "assets/fonts/NotoSansSC.ttf"), before);
}

// The doubled backslash puts the escape itself into x.cpp, and the literal reader turns it into
// the code point U+10FFFD. The fault must end the run with status 1 before a font file appears.
TEST(FontgenTest, ACharacterTheFamilyLacksIsAFault) {
    TempDir root;
    write_texts(root, "\\U0010FFFD");
    const ProcessRun::Result result = run_fontgen({"--root", root.path().string()});
    if (result.exit_status == CANNOT_RUN) GTEST_SKIP() << result.err;
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.err.find("has no glyph for U+10FFFD"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(root / "assets/fonts/NotoSansSC.ttf"));
}

}  // namespace
}  // namespace game
