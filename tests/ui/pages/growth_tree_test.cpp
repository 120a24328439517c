/*
 * Checks the growth tree page against small upgrade tables built row by row, and its stat preview
 * against the shipped pack. Tests on the fixture gather rows with add(), turn them into a catalog
 * with load(), and then call build(), which draws the tree into one reused page that the
 * assertions search by node name. The selection travels through shell.selected_upgrade, which a
 * test sets before a build and the build may correct. The preview test leaves the fixture aside
 * and runs a session on a fake file store, lighting nodes until the promised value can be
 * compared.
 */
#include "ui/pages/growth_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "features/session/save_repository.h"
#include "shell/fake_shell.h"
#include "support/pack_fixture.h"
#include "support/pack_loader.h"
#include "support/temp_dir.h"
#include "ui/kit/button.h"
#include "ui/kit/label.h"
#include "ui/pages/growth_chart.h"
#include "ui/pages/upgrades_page.h"

namespace game {
namespace {

using shell_test::FakeShell;

// The fake shell on a catalog of our own; no session unless one is started on the shipped pack.
class TreeShell : public FakeShell {
public:
    // Not owned: load() points it at the fixture's catalog. While it is null, catalog() falls back
    // to the shipped pack.
    const ConfigCatalog* pack = nullptr;
    const ConfigCatalog& catalog() const override { return pack ? *pack : shipped(); }
};

// add() has to come before load(), because load() makes the catalog from the rows as they stand at
// that moment.
class GrowthTreeTest : public ::testing::Test {
protected:
    // An upgrade row whose localized name is its id.
    void add(const std::string& id, const char* branch, const engine::Json& prerequisite = nullptr) {
        pack.add_row("localization", id + "_name", {{"zh_cn", id}});
        // A null prerequisite makes the row a root. The cost of 1 is what the detail card later
        // prints as its price.
        pack.add_row("upgrade", id,
                     {{"name_key", id + "_name"},
                      {"branch", branch},
                      {"prerequisite_id", prerequisite},
                      {"cost", 1},
                      {"stat", "max_hp"},
                      {"amount", 1}});
    }
    void load() {
        // No validation is run on the rows, so a table with two roots or with no rows at all
        // reaches the page as written.
        fixture::load_unvalidated(pack, dir / "package", catalog);
        shell.pack = catalog.get();
    }
    // The tree built anew into the emptied page.
    void build() {
        // remove_child hands over ownership, so each old child is destroyed at the end of its
        // pass. If old nodes stayed, a search by name could find one from the build before.
        for (engine::Node* child : page.get_children())
            std::unique_ptr<engine::Node> gone = page.remove_child(child);
        GrowthTree::build(shell, page);
    }
    template <class T>
    T* find(const std::string& name) const {
        // Null means either that no node has the name or that the node is of another type.
        return dynamic_cast<T*>(page.find_child(name, true));
    }
    Button* node(const std::string& id) const {
        return find<Button>(std::string(GrowthTree::NODE_PREFIX) + id);
    }
    std::string text(const std::string& name) const {
        auto* label = find<Label>(name);
        // A missing label yields a readable placeholder, so a comparison fails with the name in
        // its message instead of crashing on null.
        return label ? label->get_text() : "<no " + name + ">";
    }

    fixture::PackFixture pack;
    fixture::TempDir dir;
    // Declared before shell and page, so it is destroyed after both of them and shell.pack does
    // not dangle during teardown.
    std::unique_ptr<ConfigCatalog> catalog;
    TreeShell shell;
    engine::Control page;
};

TEST(GrowthTreeCaptions, RanksOneToFourAreNumeralsAndLaterOnesDigits) {
    const std::pair<int, const char*> cases[] = {{1, "Ⅰ"}, {2, "Ⅱ"}, {3, "Ⅲ"},
                                                 {4, "Ⅳ"}, {5, "5"}, {12, "12"}};
    for (const auto& [rank, caption] : cases) EXPECT_EQ(GrowthTree::rank_caption(rank), caption) << rank;
}

TEST_F(GrowthTreeTest, ALongBranchCaptionsItsFifthNodeInDigitsAndAChartThatFitsCannotPage) {
    add("root", "main");
    add("b1", "pack", "root");
    // Each node hangs on the one before it: b2 on b1, up to b5 on b4, which gives a branch of
    // five.
    for (int i = 2; i <= 5; ++i) add("b" + std::to_string(i), "pack", "b" + std::to_string(i - 1));
    load();
    build();
    const char* captions[] = {"Ⅰ", "Ⅱ", "Ⅲ", "Ⅳ", "5"};
    for (int i = 0; i < 5; ++i) {
        Button* button = node("b" + std::to_string(i + 1));
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->get_text(), captions[i]);
        // Nodes stand 86 apart starting at 74, so b1 is centred at x 74 and b5 at 74 + 4 * 86 =
        // 418.
        EXPECT_EQ(button->get_rect().center(), (engine::Vector2{74.0 + 86.0 * i, 64.0}));
    }
    // The chart ends 42 past the centre of its last node: 418 + 42 = 460.
    EXPECT_EQ(find<GrowthChart>("GrowthChart")->get_combined_minimum_size().x, 74.0 + 4 * 86.0 + 42.0);
    EXPECT_TRUE(find<Button>("GrowthPrevious")->is_disabled());
    EXPECT_TRUE(find<Button>("GrowthForward")->is_disabled());

    shell.selected_upgrade = "b5";
    // The detail card is filled during a build, so a changed selection shows only after another
    // one.
    build();
    EXPECT_EQ(text("DetailRoute"), "背包扩容 · 第 5 级");
    EXPECT_EQ(text("DetailReason"), "前置 · b4\n消耗 1 成长点");
}

// Two rows compete for each place: stray and root both lack a prerequisite, second and passed_over
// both follow root. The row added later wins and the loser is not drawn.
TEST_F(GrowthTreeTest, TheTrunkStartsAtTheLastRootAndGoesOnWithTheLastTrunkChild) {
    add("stray", "main");
    add("root", "main");
    add("passed_over", "main", "root");
    add("second", "main", "root");
    add("side", "guard", "root");
    load();
    shell.selected_upgrade = "no_such_node";
    build();
    // The build writes its fallback back into the shell: an id that names no row is replaced by
    // the root of the trunk.
    EXPECT_EQ(shell.selected_upgrade, "root");
    EXPECT_EQ(node("root")->get_rect().center(), (engine::Vector2{74, 157}));
    // Trunk nodes share y 157 and stand 202 apart, while the guard branch has its own lane at y
    // 64.
    EXPECT_EQ(node("second")->get_rect().center(), (engine::Vector2{276, 157}));
    EXPECT_EQ(node("side")->get_rect().center(), (engine::Vector2{74, 64}));
    EXPECT_EQ(node("stray"), nullptr);
    EXPECT_EQ(node("passed_over"), nullptr);

    // A node the chart does not show still gets its card, as the first of its kind.
    shell.selected_upgrade = "stray";
    build();
    EXPECT_EQ(text("DetailRoute"), "远征主线 · 第 1 站");
    EXPECT_EQ(text("DetailName"), "stray");
    shell.selected_upgrade = "second";
    build();
    EXPECT_EQ(text("DetailRoute"), "远征主线 · 第 2 站");
}

TEST_F(GrowthTreeTest, AnEmptyTableLeavesTheHeaderAndThePointsAlone) {
    load();
    // Built through UpgradesPage, because the title and the points are expected here as well as
    // the tree. No session is started, so the points read 0.
    UpgradesPage::build(shell, page, PageKind::UPGRADES);
    EXPECT_EQ(text("TitleText"), "成长之树");
    EXPECT_EQ(text("GrowthPointsText"), "成长点  0");
    for (const char* absent : {"GrowthScroll", "GrowthPrevious", "GrowthForward", "GrowthDetail"}) {
        EXPECT_EQ(page.find_child(absent, true), nullptr) << absent;
    }
}

// What the player has of the stat a node raises, read from the session the way the game uses it.
std::int64_t stat_now(const GameSession& session, const std::string& stat) {
    if (stat == "raid_slots") return session.raid_capacity();
    if (stat == "max_hp") return session.player_stats()->max_hp;
    if (stat == "damage_bonus") return session.player_stats()->damage_bonus;
    // Cut towards zero, as the preview is compared as a whole number.
    if (stat == "move_speed")
        return static_cast<std::int64_t>(std::trunc(session.player_stats()->move_speed));
    // Any other stat is read straight from the growth bonus.
    return session.growth_bonus(stat);
}

// For every node of the shipped tree, on a profile where nothing is lit: the preview's new value
// is what the stats are once the path up to the node and the node itself are lit.
TEST(GrowthTreePreview, ThePreviewIsTheStatAfterLightingThePathAndTheNode) {
    for (const auto& row : FakeShell::shipped().rows<UpgradeDef>()) {
        SCOPED_TRACE(row->id());
        // A fresh shell for each row, so nodes lit for one row cannot raise the stats seen by the
        // next.
        FakeShell shell;
        ASSERT_TRUE(shell.start_session());
        // The first session only supplies a valid profile. It gets ample growth points, is saved
        // in its envelope, and the second start_session() reads it back.
        engine::Json profile = shell.session()->profile();
        profile["growth"] = 100000;
        std::string saved;
        ASSERT_TRUE(SaveRepository::envelope_text(profile, saved));
        shell.files->put("/fake/profile.json", saved);
        ASSERT_TRUE(shell.start_session());

        engine::Control page;
        shell.selected_upgrade = row->id();
        // Built before anything is lit, so the preview has to count the whole path and not just
        // the last node.
        GrowthTree::build(shell, page);
        auto* preview = dynamic_cast<Label*>(page.find_child("GrowthEffectPreview", true));
        ASSERT_NE(preview, nullptr);
        const std::string& text = preview->get_text();
        const std::size_t arrow = text.find("→ ");
        ASSERT_NE(arrow, std::string::npos) << text;
        // size() counts bytes, and the arrow with its space takes four. In "10 → 15" the arrow is
        // found at 3, parsing begins at 7 and gives 15. stoll stops at the first character that is
        // not a digit.
        const std::int64_t promised = std::stoll(text.substr(arrow + std::string("→ ").size()));

        std::vector<std::string> path;
        for (auto step = row; step;
             step = step->prerequisite_id().is_string()
                        ? shell.catalog().get<UpgradeDef>(step->prerequisite_id().get<std::string>())
                        : nullptr) {
            // The walk goes from the node towards its root, so each step is put in front. For c on
            // b on a, the path grows from c to b, c and then a, b, c, which lights prerequisites
            // first.
            path.insert(path.begin(), step->id());
        }
        for (const std::string& id : path)
            ASSERT_TRUE(shell.session()->upgrade(id)) << id << shell.session()->last_error();
        EXPECT_EQ(stat_now(*shell.session(), row->stat()), promised) << text;
    }
}

}  // namespace
}  // namespace game
