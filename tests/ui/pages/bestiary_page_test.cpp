/*
 * Drives the bestiary page through its nodes and compares texts, colours, tints and button states
 * with the profile behind them. Most tests seed the profile first, open the page, then look nodes
 * up by name; the raid test instead earns its kills through the session and follows them into the
 * save. The selection and the scroll offsets live on the app object, which is how they outlast a
 * page that is rebuilt. Lookups are repeated after a press or a page change, because a rebuild can
 * replace the nodes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/session/bestiary_rules.h"
#include "ui/camp_rewards_fixture.h"
#include "ui/kit/drag_scroll.h"
#include "ui/kit/texture_rect.h"
#include "ui/pages/bestiary_page.h"

namespace game::camp_test {
namespace {

using engine::Json;

class BestiaryPageTest : public CampRewardsTest {
protected:
    // Overwrites both bestiary fields of the profile, so a call without claimed also clears
    // earlier claims. Counts are keyed by monster id, such as monster_moss, while claims are
    // reward ids, such as bestiary_moss_1.
    void kills(Json counts, Json claimed = Json::array()) {
        edit_profile([&](Json& p) {
            p["bestiary_counts"] = counts;
            p["bestiary_claimed"] = claimed;
        });
    }
    // The three claim buttons of the moss, as text and whether each can be pressed.
    std::vector<std::pair<std::string, bool>> moss_claims() const {
        std::vector<std::pair<std::string, bool>> out;
        for (int i = 1; i <= 3; ++i) {
            auto* button = as<Button>("Claim_bestiary_moss_" + std::to_string(i));
            // Stops at the first missing button; the shorter list then fails the comparison with
            // three expected pairs.
            if (!button) return out;
            out.emplace_back(button->get_text(), !button->is_disabled());
        }
        return out;
    }
    std::string normal_frame(const std::string& name) const {
        auto* button = as<Button>(name);
        return button ? button->frame(BaseButton::DrawMode::NORMAL).texture_path() : "<none>";
    }
    engine::Control* moss_card() const { return as<engine::Control>("Bestiary_bestiary_moss"); }
    // Searches inside the card because the detail panel has children with the same names, such as
    // Portrait and SilhouetteMark.
    engine::Node* in_moss_card(const char* name) const { return moss_card() ? moss_card()->find_child(name) : nullptr; }
    std::string moss_card_text(const char* name) const {
        auto* label = dynamic_cast<Label*>(in_moss_card(name));
        return label ? label->get_text() : "<none>";
    }
};

TEST_F(BestiaryPageTest, AMonsterNeverMetIsASilhouetteWithNothingToClaim) {
    start_rewards(PageKind::BESTIARY);
    EXPECT_EQ(text("TitleText"), "敌方图鉴");
    // The total comes from the catalog, so adding a monster does not break this check.
    EXPECT_EQ(text("DiscoveryCount"), "已发现 0 / " + std::to_string(BestiaryRules::entries(app->catalog()).size()));
    EXPECT_EQ(as<Label>("DiscoveryCount")->get_color(), Kit::CYAN);
    EXPECT_EQ(app->bestiary_selected, "bestiary_moss") << "the first entry is chosen and kept";
    EXPECT_EQ(normal_frame("Bestiary_bestiary_moss"), Kit::style("button_selected").texture_path());
    EXPECT_EQ(normal_frame("Bestiary_bestiary_sprout"), Kit::style("button_dark").texture_path());

    // The card: the monster's own picture darkened, a "?" over it, no name and no kills.
    auto* portrait = dynamic_cast<TextureRect*>(in_moss_card("Portrait"));
    ASSERT_NE(portrait, nullptr);
    EXPECT_FALSE(portrait->get_texture_path().empty());
    EXPECT_EQ(portrait->get_self_modulate(), BestiaryPage::SILHOUETTE);
    EXPECT_EQ(portrait->get_size(), (engine::Vector2{88, 76}));
    EXPECT_EQ(moss_card_text("SilhouetteMark"), "?");
    EXPECT_EQ(moss_card_text("EnemyName"), "未发现");
    EXPECT_EQ(moss_card_text("KillCount"), "尚未击败");
    EXPECT_EQ(dynamic_cast<Label*>(in_moss_card("KillCount"))->get_color(), Kit::MUTED);
    EXPECT_EQ(in_moss_card("RewardMarker"), nullptr);

    // The detail says as little.
    engine::Node* detail = node("BestiaryDetail");
    ASSERT_NE(detail, nullptr);
    auto* big = dynamic_cast<TextureRect*>(detail->find_child("Portrait"));
    EXPECT_EQ(big->get_self_modulate(), BestiaryPage::SILHOUETTE);
    // The card and the detail must agree on the picture even while it is darkened.
    EXPECT_EQ(big->get_texture_path(), portrait->get_texture_path());
    EXPECT_NE(detail->find_child("SilhouetteMark"), nullptr);
    EXPECT_EQ(text("DetailName"), "未知生物");
    EXPECT_EQ(text("DetailKills"), "累计击杀 0");
    EXPECT_EQ(text("NextMilestone"), "击败该生物后解锁");
    EXPECT_EQ(moss_claims(), (std::vector<std::pair<std::string, bool>>{{"未达成", false}, {"未达成", false}, {"未达成", false}}));
    // The first milestone's terms are readable before it is reached: 10 kills for 30 coins, the
    // same 30 that the raid test sees paid.
    EXPECT_EQ(text("RewardKills"), "累计 10 只");
    EXPECT_EQ(text("RewardCoins"), "+30");
}

using Claims = std::vector<std::pair<std::string, bool>>;

// One row of kills and claims with everything the page should then show. The claims list runs in
// button order, from the 10-kill reward to the 200-kill one.
struct MilestoneCase {
    const char* name;
    int kills;
    std::vector<std::string> claimed;
    // True when at least one reward is reached and not yet claimed; it drives the card's marker,
    // coin and tooltip as well as the lobby's marker.
    bool marker;
    const char* milestone;
    engine::Color color;
    Claims claims;
};

class BestiaryMilestoneTest : public BestiaryPageTest, public ::testing::WithParamInterface<MilestoneCase> {};

// The moss's thresholds are 10, 50 and 200 kills.
TEST_P(BestiaryMilestoneTest, TheCardTheMilestoneLineAndTheClaimButtonsFollowKillsAndClaims) {
    const MilestoneCase& c = GetParam();
    Json claimed = Json::array();
    for (const std::string& id : c.claimed) claimed.push_back(id);
    // The profile has to be in place before start_rewards, which opens the page from it.
    kills({{"monster_moss", c.kills}}, claimed);
    start_rewards(PageKind::BESTIARY);
    // rfind with position 0 is a starts-with test, so one discovery is required while the total
    // stays open.
    EXPECT_EQ(text("DiscoveryCount").rfind("已发现 1 / ", 0), 0u);
    const std::string name = app->catalog().text(app->catalog().get_monster("monster_moss")->name_key());
    EXPECT_EQ(moss_card_text("EnemyName"), name);
    EXPECT_EQ(moss_card_text("KillCount"), "击杀 " + std::to_string(c.kills));
    EXPECT_EQ(dynamic_cast<Label*>(in_moss_card("KillCount"))->get_color(), Kit::CYAN);
    EXPECT_EQ(in_moss_card("SilhouetteMark"), nullptr);
    EXPECT_EQ(dynamic_cast<TextureRect*>(in_moss_card("Portrait"))->get_self_modulate(), engine::Color{});
    EXPECT_EQ(in_moss_card("RewardMarker") != nullptr, c.marker);
    EXPECT_EQ(in_moss_card("RewardCoin") != nullptr, c.marker);
    EXPECT_EQ(moss_card()->get_tooltip_text(), c.marker ? "有图鉴奖励可领取，点击查看" : "");
    EXPECT_EQ(text("DetailName"), name);
    EXPECT_EQ(text("DetailKills"), "累计击杀 " + std::to_string(c.kills));
    EXPECT_EQ(text("NextMilestone"), c.milestone);
    EXPECT_EQ(as<Label>("NextMilestone")->get_color(), c.color);
    EXPECT_EQ(moss_claims(), c.claims);
    // The lobby marks the same rewards.
    app->show_page(PageKind::LOBBY, true);
    EXPECT_EQ(node("BestiaryRewardMarker") != nullptr, c.marker);
}

// The rows walk through the states in order. At 12 kills the line aims at 50 whether or not the
// first reward is taken, since the target follows kills and not claims. At 250 kills no target is
// left, so the line depends on claims: a reminder while the third reward is open, and green text
// once the three are taken. The last argument turns the name field into the test's suffix, which
// GoogleTest needs to be unique.
INSTANTIATE_TEST_SUITE_P(
    Moss, BestiaryMilestoneTest,
    ::testing::Values(
        MilestoneCase{"BelowTheFirst", 5, {}, false, "下一目标：5 / 10", Kit::PAPER,
                      {{"未达成", false}, {"未达成", false}, {"未达成", false}}},
        MilestoneCase{"PastTheFirst", 12, {}, true, "下一目标：12 / 50", Kit::PAPER,
                      {{"领取", true}, {"未达成", false}, {"未达成", false}}},
        MilestoneCase{"FirstTaken", 12, {"bestiary_moss_1"}, false, "下一目标：12 / 50", Kit::PAPER,
                      {{"已领取", false}, {"未达成", false}, {"未达成", false}}},
        MilestoneCase{"AllReachedOneOpen", 250, {"bestiary_moss_1", "bestiary_moss_2"}, true, "全部达标，记得领取奖励",
                      Kit::PAPER, {{"已领取", false}, {"已领取", false}, {"领取", true}}},
        MilestoneCase{"AllTaken", 250, {"bestiary_moss_1", "bestiary_moss_2", "bestiary_moss_3"}, false,
                      "阶段奖励已全部领取", Kit::GREEN, {{"已领取", false}, {"已领取", false}, {"已领取", false}}}),
    [](const ::testing::TestParamInfo<MilestoneCase>& info) { return std::string(info.param.name); });

// Ten mosses fall in a raid; back in the camp the first milestone is claimed once, whatever the
// taps, and a failed save leaves it claimable.
TEST_F(BestiaryPageTest, AMilestoneReachedInARaidIsClaimedOnceInTheCamp) {
    start_rewards();
    GameSession& session = *app->session();
    // Taken before the raid and compared again after the settlement, so the later checks also
    // require that the raid itself adds no coins.
    const std::int64_t coins = live("coins");
    app->start_raid("map_test");
    seconds(0.4);
    ASSERT_EQ(app->page_kind(), PageKind::RAID);
    // Ten kills land exactly on the first threshold, and each one carries its own id, moss_0 to
    // moss_9.
    for (int i = 0; i < 10; ++i) session.record_kill("monster_moss", "moss_" + std::to_string(i));
    EXPECT_EQ(session.bestiary_count("monster_moss"), 10);
    ASSERT_TRUE(session.settle(true, "平安返回营地")) << session.last_error();
    settle_down();
    ASSERT_EQ(app->page_kind(), PageKind::RESULT);
    EXPECT_EQ(saved_profile()["bestiary_counts"]["monster_moss"], 10) << "the settlement saved the kills";

    app->show_page(PageKind::LOBBY, true);
    EXPECT_NE(node("BestiaryRewardMarker"), nullptr);
    tap("Bestiary");
    settle_down();
    ASSERT_EQ(app->page_kind(), PageKind::BESTIARY);
    EXPECT_NE(in_moss_card("RewardMarker"), nullptr);
    // At exactly 10 the target has already moved on to 50: a threshold counts as reached when it
    // is equalled.
    EXPECT_EQ(text("NextMilestone"), "下一目标：10 / 50");

    // A save that fails: the session's message, nothing paid, the reward still there to claim.
    files->fail_step(SaveFsStep::rename);
    press("Claim_bestiary_moss_1");
    EXPECT_EQ(notice(), session.last_error());
    EXPECT_FALSE(notice().empty());
    EXPECT_EQ(saved("coins"), coins);
    EXPECT_EQ(moss_claims().front(), (std::pair<std::string, bool>{"领取", true}));

    // Two taps before the page is rebuilt pay once.
    auto* claim = as<Button>("Claim_bestiary_moss_1");
    // Both signals go out on the same pointer with nothing between them, so the button must
    // outlive the handler of the first press.
    claim->pressed.emit();
    claim->pressed.emit();
    EXPECT_EQ(notice(), "图鉴奖励 +30 金币");
    EXPECT_EQ(saved("coins"), coins + 30);
    // Comparing the whole array also catches the same id being stored twice.
    EXPECT_EQ(saved_profile()["bestiary_claimed"], Json::array({"bestiary_moss_1"}));
    EXPECT_EQ(moss_claims().front(), (std::pair<std::string, bool>{"已领取", false}));
    EXPECT_EQ(in_moss_card("RewardMarker"), nullptr);
    press("Claim_bestiary_moss_1");
    EXPECT_EQ(saved("coins"), coins + 30) << "a claimed reward's button asks nothing";
}

TEST_F(BestiaryPageTest, TheSelectionAndBothOffsetsSurviveRebuilds) {
    // Different counts let DetailKills tell which entry the detail shows: 3 for the moss, 9 for
    // the wolf.
    kills({{"monster_moss", 3}, {"monster_wolf", 9}});
    start_rewards();
    app->bestiary_selected = "bestiary_gone";  // an entry no longer in the pack
    app->show_page(PageKind::BESTIARY, true);
    EXPECT_EQ(app->bestiary_selected, "bestiary_moss");
    EXPECT_EQ(text("DetailKills"), "累计击杀 3");

    auto* grid = as<DragScroll>("BestiaryScroll");
    ASSERT_NE(grid, nullptr);
    // The app keeps the offset as a whole number, so 140.4 is stored as 140 and a rebuilt grid
    // returns to 140.0.
    grid->set_scroll_vertical(140.4);
    EXPECT_EQ(app->bestiary_scroll, 140);
    // Set to a value other than zero so that the reset on a new selection can be seen.
    app->bestiary_reward_scroll = 30;
    press("Bestiary_bestiary_wolf");
    EXPECT_EQ(app->bestiary_selected, "bestiary_wolf");
    EXPECT_EQ(app->bestiary_reward_scroll, 0) << "a new selection shows its milestones from the top";
    EXPECT_EQ(text("DetailKills"), "累计击杀 9");
    EXPECT_EQ(normal_frame("Bestiary_bestiary_wolf"), Kit::style("button_selected").texture_path());
    EXPECT_DOUBLE_EQ(as<DragScroll>("BestiaryScroll")->get_scroll_vertical(), 140.0) << "the grid stays where it was";

    tap("BackLobby");
    settle_down();
    // After the trip to the lobby the page has only the app's stored selection and offset to
    // restore from.
    app->show_page(PageKind::BESTIARY, true);
    EXPECT_DOUBLE_EQ(as<DragScroll>("BestiaryScroll")->get_scroll_vertical(), 140.0);
    EXPECT_EQ(text("DetailKills"), "累计击杀 9");
    EXPECT_EQ(app->bestiary_scroll, 140);
}

}  // namespace
}  // namespace game::camp_test
