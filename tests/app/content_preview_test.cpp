/*
 * Checks the content preview in process and as the built game binary. The in-process fixture puts
 * the page in a scene tree, steps it frame by frame, reads the labels back as text, size and
 * colour, and compares them with a full list for a good or a failed pack. The process fixture
 * judges a run by its exit status, its output streams and the files it leaves. Damaged packs are
 * temporary copies of the shipped one, so a test edits the copy first and then loads or reloads
 * it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/content_preview.h"
#include "app/shell_fixture.h"
#include "support/package_copy.h"
#include "support/process_run.h"
#include "support/temp_dir.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using fixture::PackageCopy;
using fixture::ProcessRun;
using fixture::TempDir;
using DrawMode = BaseButton::DrawMode;

// Both lines spell out values of the shipped pack's rows item_heal_small and monster_moss. A new
// heal amount, stack limit, life total or drop count there has to be repeated here.
constexpr const char* ITEM_LINE = "小型治疗药剂  /  回复 35 生命  /  最多堆叠 10";
constexpr const char* MONSTER_LINE = "苔藓史莱姆  /  生命 40  /  掉落规则 2 条";

// Every string equal to `from` in every table of the copy becomes `to`, so the pack still holds
// together without a row of that id.
void rename_everywhere(const PackageCopy& package, const std::string& from, const std::string& to) {
    const engine::Json manifest = PackageCopy::read_json(package / "data/generated/manifest.json");
    // A std::function, because the lambda calls itself by name to go down into nested arrays and
    // objects.
    std::function<void(engine::Json&)> rename = [&](engine::Json& value) {
        // The whole string has to match: for "monster_moss", a value "monster_moss_renamed" stays
        // as it is. Object keys are not touched, since the loop below visits values.
        if (value.is_string() && value.get<std::string>() == from) value = to;
        if (value.is_structured()) {
            for (engine::Json& child : value) rename(child);
        }
    };
    for (const engine::Json& table : manifest["tables"]) {
        // ASSERT_TRUE needs a void function, and a failure returns from this helper alone; the
        // calling test goes on.
        ASSERT_TRUE(package.edit_table(table["name"].get<std::string>(), rename));
    }
}

// One line of the preview: its text, size and colour.
struct Line {
    std::string text;
    double size;
    engine::Color color;
    // Sizes compare exactly, which suits the whole numbers used here. Comparing two vectors of
    // lines also checks their order and count.
    bool operator==(const Line&) const = default;
};

// GoogleTest finds this operator when a comparison fails and prints the lines readably instead of
// as raw bytes.
std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << '"' << line.text << "\" " << line.size << " (" << line.color.r << ", " << line.color.g << ", "
               << line.color.b << ")";
}

// The preview in a tree of its own, driven frame by frame, on a fake platform.
class ContentPreviewTest : public ::testing::Test {
protected:
    ContentPreviewTest() { platform.tree = &tree; }

    // Platform and console are set before add_child, so they are in place when the page enters the
    // tree. The page has run one frame when this returns, and the reference is good for as long as
    // the tree keeps the node.
    ContentPreview& start(const fs::path& package, std::vector<std::string> arguments = {}) {
        auto made = std::make_unique<ContentPreview>(CommandLine(std::move(arguments)), package);
        made->set_platform(&platform);
        made->set_console([this](bool error, std::string_view line) { (error ? err : out).emplace_back(line); });
        // Taken before the move, which leaves made empty; from then on the tree owns the page and
        // this pointer only observes it.
        preview = made.get();
        tree.get_root()->add_child(std::move(made));
        frames(1);
        return *preview;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Read before the iteration, so a capture requested during one frame is finished at
            // the end of the next, not within the frame that asked for it. Reading it afterwards
            // would hide a page that fails to wait for its picture.
            const bool capture_waiting = static_cast<bool>(platform.pending_capture);
            tree.iteration(1.0 / 60.0);
            if (capture_waiting) platform.finish_capture();
        }
    }
    // The labels of the list, top to bottom.
    std::vector<Line> lines() const {
        std::vector<Line> found;
        for (engine::Node* child : preview->list()->get_children()) {
            // The cast passes over the reload button, so comparing lines() says nothing about it;
            // tests check reload() separately.
            if (auto* label = dynamic_cast<Label*>(child)) {
                found.push_back({label->get_text(), label->text_style().font.size, label->text_style().color});
            }
        }
        return found;
    }
    // Looked up on each call, so a list rebuilt by a reload leaves no stale pointer behind. Null
    // when the list has no such button.
    Button* reload() const { return dynamic_cast<Button*>(preview->list()->find_child("ReloadConfig", false)); }
    void press_reload() {
        ASSERT_NE(reload(), nullptr);
        // The click goes through the tree's input at the button's centre, so it also depends on
        // layout and hit testing, not just on the reload handler.
        const engine::Vector2 at = reload()->get_global_rect().center();
        tree.push_input(engine::InputEvent::make_mouse_button(engine::MouseButton::LEFT, true, at, engine::MOUSE_MASK_LEFT));
        tree.push_input(engine::InputEvent::make_mouse_button(engine::MouseButton::LEFT, false, at, 0));
        frames(1);
    }
    // Row count and version come from the catalog, so they follow the pack; the table count of 73
    // and the sample lines are fixed text. Call this after a load or reload, or the numbers are
    // those of the earlier state.
    std::vector<Line> good_lines(const ConfigCatalog& catalog) const {
        return {{"Velquor", 36, Kit::GREEN},
                {"内容预览 · 基础工程", 18, Kit::CYAN},
                {"已读取 73 张独立配置表 · " + std::to_string(catalog.row_count()) + " 条记录", 20, Kit::PAPER},
                {ITEM_LINE, 24, Kit::GREEN},
                {MONSTER_LINE, 22, Kit::PAPER},
                {"本场景用于验证配表读取，尚未包含搜集、战斗或撤离玩法。", 18, Kit::PAPER},
                {"配置版本  " + catalog.config_version(), 16, Kit::CYAN}};
    }
    // The two heading lines match those of good_lines; the load error stands alone in the fourth
    // line.
    static std::vector<Line> failure_lines(const std::string& message) {
        return {{"Velquor", 36, Kit::GREEN},
                {"内容预览 · 基础工程", 18, Kit::CYAN},
                {"配置加载失败", 26, Kit::RED},
                {message, 18, Kit::PAPER},
                {"请修复源表后重新导出，再重新加载。", 18, Kit::PAPER}};
    }

    // Declared before the tree and so destroyed after it: the page in the tree holds a pointer to
    // this platform.
    shell_test::FakePlatform platform;
    engine::SceneTree tree;
    ContentPreview* preview = nullptr;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

TEST_F(ContentPreviewTest, AGoodPackShowsItsCountsSampleRowsAndVersionAboveTheReloadButton) {
    ContentPreview& p = start(SLIME_SOURCE_ROOT);
    EXPECT_EQ(lines(), good_lines(p.catalog()));
    ASSERT_NE(reload(), nullptr);
    EXPECT_EQ(preview->list()->get_children().back(), reload()) << "the button ends the list";
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(err.empty());
}

TEST_F(ContentPreviewTest, ABrokenPackShowsOnlyTheFailureUntilTheRepairedPackIsReloaded) {
    PackageCopy package;
    const fs::path table = package / "data/generated/item.json";
    const std::string good = TempDir::read_file(table);
    // A trailing space leaves the JSON valid but changes the file's bytes, so the checksum is what
    // rejects it. Writing the original text back makes the hash match again.
    ASSERT_TRUE(TempDir::write_file(table, good + " "));

    ContentPreview& p = start(package.path());
    EXPECT_EQ(lines(), failure_lines("item: SHA-256 mismatch or missing file"));
    ASSERT_NE(reload(), nullptr) << "the reload button stays";

    ASSERT_TRUE(TempDir::write_file(table, good));
    press_reload();
    EXPECT_EQ(lines(), good_lines(p.catalog())) << "no restart needed";

    // Broken again: the catalog may keep the last good pack, the screen shows only the failure.
    ASSERT_TRUE(TempDir::write_file(table, good + " "));
    press_reload();
    EXPECT_EQ(lines(), failure_lines("item: SHA-256 mismatch or missing file"));
}

TEST_F(ContentPreviewTest, APackWithoutASampleRowLeavesOutItsLine) {
    // Each case pairs the ids to rename with the lines that must vanish. Renaming both ids leaves
    // five of the seven lines.
    const struct {
        std::vector<std::string> renamed;
        std::vector<std::string> missing;
    } cases[] = {
        {{"item_heal_small"}, {ITEM_LINE}},
        {{"monster_moss"}, {MONSTER_LINE}},
        {{"item_heal_small", "monster_moss"}, {ITEM_LINE, MONSTER_LINE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.renamed.back());
        PackageCopy package;
        for (const std::string& id : c.renamed) rename_everywhere(package, id, id + "_renamed");
        tree.get_root()->remove_child(preview);
        ContentPreview& p = start(package.path());
        std::vector<Line> expected = good_lines(p.catalog());
        // Starting from the full list and removing lines also proves that the remaining ones keep
        // their order and style.
        std::erase_if(expected, [&](const Line& line) {
            return std::find(c.missing.begin(), c.missing.end(), line.text) != c.missing.end();
        });
        // A pack that failed to load would show the failure lines here, so the catalog's error is
        // printed to tell that apart from a wrong line.
        EXPECT_EQ(lines(), expected) << p.catalog().last_error();
    }
}

TEST_F(ContentPreviewTest, LinesStackDownTheScreenInsideTheMarginAndTheButtonIsFlatCyan) {
    start(SLIME_SOURCE_ROOT);
    // Top edge expected for the next child: the margin at first, then the bottom of the previous
    // box plus the spacing. Overlaps and uneven gaps both fail.
    double next_top = ContentPreview::MARGIN;
    for (engine::Node* child : preview->list()->get_children()) {
        const engine::Rect2 box = child->as_control()->get_global_rect();
        EXPECT_DOUBLE_EQ(box.position.x, ContentPreview::MARGIN);
        EXPECT_DOUBLE_EQ(box.size.x, 960.0 - 2.0 * ContentPreview::MARGIN);
        EXPECT_DOUBLE_EQ(box.position.y, next_top);
        EXPECT_GT(box.size.y, 0.0);
        next_top = box.end().y + ContentPreview::SPACING;
    }
    Button& button = *reload();
    EXPECT_EQ(button.get_text(), "重新加载配置");
    EXPECT_GE(button.get_size().y, 52.0);
    for (DrawMode mode : {DrawMode::NORMAL, DrawMode::HOVER, DrawMode::PRESSED}) {
        const Frame& look = button.frame(mode);
        EXPECT_EQ(look.bg_color, Kit::CYAN);
        EXPECT_EQ(look.border_color, Kit::PAPER);
        EXPECT_DOUBLE_EQ(look.border_width, 2.0);
        EXPECT_EQ(look.texture_path(), "") << "flat, no picture";
        EXPECT_EQ(button.get_font_color(mode), Kit::INK);
    }

    // The frame after the resize lets the layout settle before the widths are read.
    tree.set_viewport_size({1440.0, 648.0});
    frames(1);
    for (engine::Node* child : preview->list()->get_children()) {
        EXPECT_DOUBLE_EQ(child->as_control()->get_global_rect().size.x, 1440.0 - 2.0 * ContentPreview::MARGIN)
            << "a wider window widens every line";
    }
}

TEST_F(ContentPreviewTest, TheScreenshotIsOfTheFirstFramesAfterStartUp) {
    start(SLIME_SOURCE_ROOT, {"--capture=/tmp/first.png", "--capture=/tmp/second.png"});
    // start() has already run one frame, so this makes four in all, enough to request the capture,
    // finish it and quit. One capture in that time shows that it is not repeated.
    frames(3);
    EXPECT_EQ(platform.captures, 1);
    EXPECT_EQ(platform.capture_path, "/tmp/first.png") << "the first --capture= names the file";
    EXPECT_EQ(out, (std::vector<std::string>{"PREVIEW_CAPTURE 0 /tmp/first.png"}));
    EXPECT_TRUE(tree.is_quit_requested());
    EXPECT_EQ(tree.get_exit_code(), 0);

    platform.capture_ok = false;
    out.clear();
    // The fixture's tree already has its quit request and exit code set, so the refused capture
    // needs a tree of its own, with the platform pointed at it. start() and frames() work on the
    // fixture's tree, hence the setup and loop written out here.
    engine::SceneTree fresh;
    platform.tree = &fresh;
    auto made = std::make_unique<ContentPreview>(CommandLine(std::vector<std::string>{"--capture=/tmp/refused.png"}), SLIME_SOURCE_ROOT);
    made->set_platform(&platform);
    // Both console streams land in out, so this half checks the text of the report and not which
    // stream carries it.
    made->set_console([this](bool, std::string_view line) { out.emplace_back(line); });
    fresh.get_root()->add_child(std::move(made));
    for (int i = 0; i < 3; ++i) {
        const bool waiting = static_cast<bool>(platform.pending_capture);
        fresh.iteration(1.0 / 60.0);
        if (waiting) platform.finish_capture();
    }
    EXPECT_EQ(out, (std::vector<std::string>{"PREVIEW_CAPTURE 1 /tmp/refused.png"}));
    EXPECT_EQ(fresh.get_exit_code(), 1) << "a screenshot not written is a failure";
}

// ---------------------------------------------------------------- the game binary

class ContentPreviewProcessTest : public ::testing::Test {
protected:
    ProcessRun::Result run(const fs::path& package, std::vector<std::string> arguments) {
        // The arguments are a copy, so adding the mode switch leaves the caller's list alone.
        arguments.insert(arguments.begin(), "--content-preview");
        // The environment picks the pack, sends per-user folders into the temporary directory, and
        // selects SDL drivers that need neither a display nor a sound card.
        return ProcessRun::run(ProcessRun::build_program("src/slime_raid", "SLIME_RAID_BINARY"), arguments,
                               {"SLIME_RAID_PACKAGE=" + package.string(), "HOME=" + (home / "home").string(),
                                "XDG_DATA_HOME=" + (home / "data").string(), "SDL_VIDEODRIVER=offscreen",
                                "SDL_AUDIODRIVER=dummy"});
    }
    // The tests name these two folders to the child process but never create them, so finding one
    // means that the program did. One call covers all the runs made before it in the test.
    void expect_no_profile() const {
        EXPECT_FALSE(fs::exists(home / "home")) << "the preview reads and writes no profile";
        EXPECT_FALSE(fs::exists(home / "data"));
    }

    TempDir home;
    TempDir pictures;
};

TEST_F(ContentPreviewProcessTest, ItSavesItsScreenshotSaysSoAndExits) {
    // A broken pack is shown, not refused: its failure lines are the picture.
    PackageCopy broken;
    const fs::path table = broken / "data/generated/item.json";
    ASSERT_TRUE(TempDir::write_file(table, TempDir::read_file(table) + " "));
    for (const fs::path& package : {fs::path(SLIME_SOURCE_ROOT), broken.path()}) {
        SCOPED_TRACE(package.string());
        const fs::path picture = pictures.path() / "preview.png";
        // Both passes use the same file name; without the removal, the first picture could pass
        // for the second.
        fs::remove(picture);
        const ProcessRun::Result result = run(package, {"--capture=" + picture.string()});
        EXPECT_EQ(result.exit_status, 0) << result.err;
        EXPECT_EQ(result.out, "PREVIEW_CAPTURE 0 " + picture.string() + "\n");
        const std::string png = TempDir::read_file(picture);
        // The size check comes first because compare throws when its start lies past the end of
        // the string. A PNG file has its three letters at bytes 1 to 3, after one non-text byte.
        ASSERT_GE(png.size(), 24u);
        EXPECT_EQ(png.compare(1, 3, "PNG"), 0);
    }
    expect_no_profile();

    // On Linux /dev/full can be opened but refuses writes as if the disk were full, so this
    // reaches a failure while saving rather than a bad path.
    const ProcessRun::Result refused = run(SLIME_SOURCE_ROOT, {"--capture=/dev/full"});
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.out, "PREVIEW_CAPTURE 1 /dev/full\n");
}

TEST_F(ContentPreviewProcessTest, VerifyingTakesNoScreenshot) {
    PackageCopy broken;
    const fs::path table = broken / "data/generated/item.json";
    ASSERT_TRUE(TempDir::write_file(table, TempDir::read_file(table) + " "));
    const engine::SdlImageDecoder images;
    // Loading the shipped pack in process supplies the row count and version that the program has
    // to print. The decoder is declared first so that it outlives the catalog.
    ConfigCatalog shipped(SLIME_SOURCE_ROOT, images);
    ASSERT_EQ(shipped.load_pack(), ConfigCatalog::LoadStatus::ok);
    const struct {
        fs::path package;
        int exit_status;
        std::string out;
        std::string err;
    } cases[] = {
        {SLIME_SOURCE_ROOT, 0,
         "PACKAGED_CONFIG_OK tables=73 rows=" + std::to_string(shipped.row_count()) +
             " version=" + shipped.config_version() + "\n",
         ""},
        {broken.path(), 1, "", "PACKAGED_CONFIG_FAILED: item: SHA-256 mismatch or missing file\n"},
    };
    for (const auto& c : cases) {
        const fs::path picture = pictures.path() / "never.png";
        // Both switches are passed, and verification has to win. Success reports on standard
        // output and failure on standard error, with the other stream empty.
        const ProcessRun::Result result = run(c.package, {"--capture=" + picture.string(), "--verify-config"});
        EXPECT_EQ(result.exit_status, c.exit_status);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_FALSE(fs::exists(picture)) << "no screenshot";
    }
    expect_no_profile();
}

}  // namespace
}  // namespace game
