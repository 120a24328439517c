/*
 * Checks how a policy text becomes heading and paragraph blocks, then drives a live reader through
 * layout, touch, keys and a failed read. The splitting tests call two static functions, normalise
 * and then split_blocks, and need no scene. The others build a ReaderFixture, which puts the
 * policy in a temporary package, stands a reader on a fake host and collects what its decision
 * signal sends. Input goes in through the scene tree, so the tests see both the reader's answer
 * and whether it took the event.
 */
#include "ui/start/privacy_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/package_files.h"
#include "engine/core/scene_tree.h"
#include "ui/kit/kit_fixture.h"
#include "support/temp_dir.h"
#include "ui/kit/button.h"
#include "ui/kit/drag_scroll.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/text_block.h"

namespace game {
namespace {

using Block = PrivacyReader::Block;
using engine::InputEvent;
using engine::Key;

TEST(PrivacyReaderTest, ThePolicyTextSplitsIntoHeadingsAndParagraphs) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<Block> blocks;
    };
    // Pieces are cut at each pair of line feeds, from left to right. Four in a row make two cuts
    // with an empty piece between them, which is dropped; three make one cut, and the odd one
    // stays at the front of the next piece. Only "## " with its space marks a heading. The last
    // "## " of the number sign case loses that space when the ends are trimmed, so it comes out as
    // the paragraph "##".
    const std::vector<Case> cases = {
        {"headings and paragraphs", "前言\n\n## 一、内容\n\n正文第一行\n第二行",
         {{false, "前言"}, {true, "一、内容"}, {false, "正文第一行\n第二行"}}},
        {"CR LF line ends", "前言\r\n\r\n## 一、内容\r\n\r\n正文第一行\r\n第二行\r\n",
         {{false, "前言"}, {true, "一、内容"}, {false, "正文第一行\n第二行"}}},
        {"white space at both ends", " \n\n\t前言\n\n后记\n\n\n ", {{false, "前言"}, {false, "后记"}}},
        {"two number signs without a space", "##标题\n\n#### 四级\n\n## ", {{false, "##标题"}, {false, "#### 四级"}, {false, "##"}}},
        {"a lone CR stays", "甲\r乙", {{false, "甲\r乙"}}},
        {"four line feeds are two blank lines", "甲\n\n\n\n乙", {{false, "甲"}, {false, "乙"}}},
        {"three line feeds leave one to the next piece", "甲\n\n\n乙", {{false, "甲"}, {false, "\n乙"}}},
        {"nothing", " \r\n \n", {}},
    };
    // split_blocks is given normalised text here, with CR LF already turned into LF; otherwise the
    // CR between two line feeds would hide the blank line.
    for (const Case& c : cases) {
        EXPECT_EQ(PrivacyReader::split_blocks(PrivacyReader::normalise(c.text)), c.blocks) << c.what;
    }
}

// A reader on a 960 x 540 page, reading the policy of a package made for the test; its panel
// stands at (72, 24).
class ReaderFixture {
public:
    // No value leaves the package without a policy file, while an empty string writes an empty
    // one. The file is written before the reader is made, and a frame of no time runs last, before
    // a test looks at the result.
    explicit ReaderFixture(std::optional<std::string> policy) {
        if (policy) fixture::TempDir::write_file(dir / PrivacyReader::POLICY_PATH, *policy);
        kit.add_shipped_art();
        host = tree.get_root()->add<kit_test::FakeHost>();
        host->set_rect({0, 0, 960, 540});
        host->active = host;
        reader = host->add<PrivacyReader>(dir.path());
        reader->setup(host);
        reader->decision.connect([this](bool agreed) { decisions.push_back(agreed); });
        tree.iteration(0);
    }

    // Sends the key going down and no release. The result is push_input's own: true when something
    // in the tree took the event.
    bool press(Key key, bool echo = false) { return tree.push_input(InputEvent::make_key(key, true, echo)); }
    double offset() const { return reader->scroll()->get_scroll_vertical(); }

    // Members are destroyed in reverse order, so the tree and the reader in it go before the
    // folder and the kit. `host` and `reader` only point at nodes that the tree owns.
    kit_test::KitScope kit;
    fixture::TempDir dir;
    engine::SceneTree tree;
    kit_test::FakeHost* host = nullptr;
    PrivacyReader* reader = nullptr;
    std::vector<bool> decisions;
};

// One heading and 30 paragraphs. At one line each, with gaps of 13, they come to about 1091 units
// against a view 338 high, which leaves room for several page steps.
std::string long_policy() {
    std::string text = "## 总则\n\n";
    for (int i = 0; i < 30; ++i) text += "第" + std::to_string(i) + "段：本游戏不收集个人信息。\n\n";
    return text;
}

TEST(PrivacyReaderTest, BlocksStandInAScrollingListAboveTwoButtons) {
    ReaderFixture f("前言\n\n## 一、内容\n\n正文第一行\n第二行");
    PrivacyReader& r = *f.reader;
    EXPECT_EQ(r.get_name(), "PrivacyReader");
    EXPECT_FALSE(r.read_failed());
    EXPECT_EQ(r.get_rect(), (engine::Rect2{0, 0, 960, 540}));
    EXPECT_EQ(r.get_node_as<engine::Control>("Panel")->get_rect(), (engine::Rect2{72, 24, 816, 492}));
    auto* title = r.get_node_as<Label>("Panel/Title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->get_text(), "《Velquor》隐私政策");
    EXPECT_EQ(title->get_font_size(), 28);
    EXPECT_EQ(r.scroll()->get_size(), (engine::Vector2{744, 338}));
    EXPECT_EQ(r.scroll()->app, f.host);

    struct Expected {
        const char* path;
        const char* text;
        double size;
        engine::Color color;
        double y;
        int lines;
    };
    // Under the fake measure a line is 1.25 sizes high plus the 5 of spacing between lines.
    const double paragraph_line = 18 * 1.25;
    const double heading_line = 21 * 1.25;
    // The number in a block's name counts headings and paragraphs together. With lines of 22.5 and
    // 26.25 and a gap of 13, the heading starts at 35.5 and the second paragraph at 74.75.
    const Expected expected[] = {
        {"Panel/PolicyText/Blocks/Paragraph0", "前言", 18, Kit::PAPER, 0, 1},
        {"Panel/PolicyText/Blocks/Heading1", "一、内容", 21, Kit::CYAN, paragraph_line + 13, 1},
        {"Panel/PolicyText/Blocks/Paragraph2", "正文第一行\n第二行", 18, Kit::PAPER, paragraph_line + 13 + heading_line + 13, 2},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.path);
        auto* block = r.get_node_as<TextBlock>(e.path);
        ASSERT_TRUE(block);
        EXPECT_EQ(block->get_text(), e.text);
        EXPECT_EQ(block->style.font.size, e.size);
        EXPECT_EQ(block->style.color, e.color);
        EXPECT_EQ(block->style.line_spacing, 5);
        EXPECT_TRUE(block->wrap);
        EXPECT_DOUBLE_EQ(block->get_position().y, e.y);
        EXPECT_EQ(block->get_size().x, 728) << "16 units kept for the scroll bar";
        // Spacing stands only between lines: the two-line paragraph is 2 * 22.5 + 5 = 50 high, a
        // single line has none.
        EXPECT_DOUBLE_EQ(block->get_size().y, e.lines * e.size * 1.25 + (e.lines - 1) * 5);
    }

    Button* decline = r.decline_button();
    Button* accept = r.accept_button();
    ASSERT_TRUE(decline && accept);
    EXPECT_EQ(decline->get_name(), "Decline");
    EXPECT_EQ(decline->get_text(), "阅读并不同意");
    EXPECT_EQ(accept->get_name(), "Accept");
    EXPECT_EQ(accept->get_text(), "阅读并同意");
    EXPECT_EQ(accept->frame(BaseButton::DrawMode::NORMAL).texture_path(), "assets/ui/controls/button_primary.svg");
    EXPECT_FALSE(accept->is_disabled());
    EXPECT_GE(decline->get_position().y, r.scroll()->get_rect().end().y);

    // A tap on the shade reaches nothing beneath; the buttons decide.
    EXPECT_TRUE(f.tree.push_input(kit_test::touch(0, true, {10, 10})));
    // The finger is lifted again so that the next tap with the same index starts afresh.
    f.tree.push_input(kit_test::touch(0, false, {10, 10}));
    // Touches are given in screen coordinates, so the button's global rectangle is needed, not its
    // place in the panel.
    const engine::Vector2 on_accept = accept->get_global_rect().position + engine::Vector2{20, 20};
    f.tree.push_input(kit_test::touch(0, true, on_accept));
    f.tree.push_input(kit_test::touch(0, false, on_accept));
    EXPECT_EQ(f.decisions, (std::vector<bool>{true}));
    // A reader decides once.
    const engine::Vector2 on_decline = decline->get_global_rect().position + engine::Vector2{20, 20};
    f.tree.push_input(kit_test::touch(0, true, on_decline));
    f.tree.push_input(kit_test::touch(0, false, on_decline));
    f.press(Key::ESCAPE);
    EXPECT_EQ(f.decisions, (std::vector<bool>{true}));
}

TEST(PrivacyReaderTest, KeysScrollDeclineAndPressTheFocusedButton) {
    ReaderFixture f(long_policy());
    EXPECT_DOUBLE_EQ(f.reader->page_step(), 300);
    struct Step {
        Key key;
        bool echo;
        double offset;
    };
    // The arrows move 38 and the page keys 300. From 0 the offsets run 38, 76, 376, 338, 38; the
    // next page up would reach -262 and is held at 0. The last Up moves nothing and is still
    // taken.
    for (const Step s : {Step{Key::DOWN, false, 38}, Step{Key::DOWN, true, 76}, Step{Key::PAGE_DOWN, false, 376},
                         Step{Key::UP, false, 338}, Step{Key::PAGE_UP, true, 38}, Step{Key::PAGE_UP, false, 0},
                         Step{Key::UP, false, 0}}) {
        EXPECT_TRUE(f.press(s.key, s.echo));
        EXPECT_DOUBLE_EQ(f.offset(), s.offset);
    }
    // To the end and no further.
    for (int i = 0; i < 100; ++i) f.press(Key::PAGE_DOWN);
    const double end = f.reader->scroll()->get_v_scroll_bar()->get_max_value();
    // Without this, a text that fits the view would give 0 on both sides of the next check and
    // prove nothing.
    EXPECT_GT(end, 300);
    EXPECT_DOUBLE_EQ(f.offset(), end);

    // Focus: Tab comes to the first button, then moves between the two both ways.
    Button* decline = f.reader->decline_button();
    Button* accept = f.reader->accept_button();
    f.press(Key::TAB);
    EXPECT_TRUE(decline->has_focus());
    f.press(Key::TAB);
    EXPECT_TRUE(accept->has_focus());
    f.press(Key::LEFT);
    EXPECT_TRUE(decline->has_focus());
    f.press(Key::RIGHT);
    EXPECT_TRUE(accept->has_focus());
    EXPECT_TRUE(f.reader->get_node_as<engine::Control>("Panel/FocusRing")->is_visible());
    EXPECT_TRUE(f.decisions.empty());
    f.press(Key::ENTER, true);
    EXPECT_TRUE(f.decisions.empty()) << "a repeat presses nothing";
    f.press(Key::ENTER);
    EXPECT_EQ(f.decisions, (std::vector<bool>{true}));

    // Each further way of deciding needs a new reader, since one that has decided sends nothing
    // more.
    ReaderFixture g(long_policy());
    EXPECT_TRUE(g.press(Key::ESCAPE));
    EXPECT_EQ(g.decisions, (std::vector<bool>{false}));
    ReaderFixture h(long_policy());
    // The first Tab lands on the decline button, so Space records false.
    h.press(Key::TAB);
    h.press(Key::SPACE);
    EXPECT_EQ(h.decisions, (std::vector<bool>{false}));
    // Hidden, it leaves the keys alone.
    ReaderFixture k(long_policy());
    k.reader->hide();
    // The same key on a visible reader returns true and declines; here it must pass through
    // untaken.
    EXPECT_FALSE(k.press(Key::ESCAPE));
    EXPECT_FALSE(k.press(Key::DOWN));
    EXPECT_TRUE(k.decisions.empty());
}

TEST(PrivacyReaderTest, WithoutAPolicyTheReaderCanOnlyDecline) {
    // No file, an empty file and one with nothing but white space must all end the same way: the
    // last normalises to nothing and yields no blocks.
    for (const std::optional<std::string>& policy : {std::optional<std::string>(), std::optional<std::string>(""),
                                                   std::optional<std::string>(" \r\n\n\t ")}) {
        SCOPED_TRACE(policy ? "blank" : "missing");
        ReaderFixture f(policy);
        EXPECT_TRUE(f.reader->read_failed());
        // The failure message stands in for the policy as an ordinary paragraph, so it is found
        // under the usual block name.
        ASSERT_EQ(f.reader->blocks().size(), 1u);
        auto* message = f.reader->get_node_as<TextBlock>("Panel/PolicyText/Blocks/Paragraph0");
        ASSERT_TRUE(message);
        EXPECT_EQ(message->get_text(), "隐私政策读取失败，请重新安装游戏后再试。");
        EXPECT_EQ(message->style.font.size, 18);
        EXPECT_TRUE(f.reader->accept_button()->is_disabled());
        // Focus never lands on the disabled button, and Enter cannot agree.
        f.press(Key::TAB);
        // With both buttons enabled a second Tab would move on to accept; here it has to stay on
        // decline.
        f.press(Key::TAB);
        EXPECT_TRUE(f.reader->decline_button()->has_focus());
        const engine::Vector2 on_accept = f.reader->accept_button()->get_global_rect().position + engine::Vector2{20, 20};
        f.tree.push_input(kit_test::left(true, on_accept));
        f.tree.push_input(kit_test::left(false, on_accept));
        EXPECT_TRUE(f.decisions.empty());
        // Declining still works after the click on the disabled button, so the player is not left
        // without an answer to give.
        f.press(Key::ENTER);
        EXPECT_EQ(f.decisions, (std::vector<bool>{false}));
    }
}

TEST(PrivacyReaderTest, TheShippedPolicyReads) {
    std::string text;
    ASSERT_TRUE(engine::PackageFiles(SLIME_SOURCE_ROOT).read(PrivacyReader::POLICY_PATH, text));
    const std::vector<Block> blocks = PrivacyReader::split_blocks(PrivacyReader::normalise(text));
    // An assertion, because front() below needs at least one block.
    ASSERT_GE(blocks.size(), 4u);
    EXPECT_FALSE(blocks.front().heading);
    int headings = 0;
    for (const Block& b : blocks) {
        EXPECT_FALSE(b.text.empty());
        // A leading line feed would mean an odd number of line feeds between two pieces of the
        // policy.
        EXPECT_NE(b.text.front(), '\n');
        // Headings have lost their "## " by now, so a number sign here is a mark that was not
        // recognised, such as "##" without a space or a deeper level.
        EXPECT_FALSE(b.text.starts_with("#")) << b.text;
        headings += b.heading ? 1 : 0;
    }
    EXPECT_GE(headings, 3);
}

}  // namespace
}  // namespace game
