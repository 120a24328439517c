/*
 * Checks the texts built from rift card definitions and the two windows that show them: the choice
 * among offered cards and the deck with its five levels. A test puts its own card deck into the
 * session, asks it for a floor's offer, may take cards from it, and then opens a window and reads
 * its labels by node name. Many expected labels come from RiftCardTexts, whose own lines are
 * pinned as literals in separate tests, so a wrong wording shows up there and a wrong card or
 * level in the window tests. The last suite starts the app with capture arguments and looks at the
 * screen just before the picture is taken.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "features/raid/rift/rift_cards.h"
#include "ui/camp_fixture.h"
#include "ui/windows/rift_card_texts.h"
#include "ui/windows/rift_choice_panel.h"
#include "ui/windows/rift_deck_panel.h"

namespace game::camp_test {
namespace {

using Ids = std::vector<std::string>;

// The card windows on the camp shell, over a card deck of the shipped pack put into the session
// (card floors every 3, a bonus pick every 15).
class RiftCardWindowsTest : public CampTest {
protected:
    // The camp starts first because the setup needs the app's catalog. The session owns the deck
    // afterwards, so the returned reference is good only until the session drops or replaces it.
    RiftCards& deck(const std::string& seed = "window-seed") {
        start_camp();
        auto made = std::make_unique<RiftCards>();
        made->setup(app->catalog(), seed);
        // Taken before the move, which leaves the unique pointer empty.
        RiftCards* cards = made.get();
        app->session()->set_rift_cards(std::move(made));
        return *cards;
    }
    // When the card id is left out, the deck window opens on the first card of its order; the
    // choice window is opened without one.
    void open(WindowKind kind, const std::string& card_id = {}) {
        WindowPayload payload;
        payload.card_id = card_id;
        app->open_window(kind, std::move(payload));
        settle_down();
        ASSERT_EQ(app->top_window_kind(), kind);
    }
    // The texts of the choice card at `index`.
    std::string card_text(int index, const char* label) const {
        // Searches inside one card, because the label names repeat from card to card. A missing
        // card or label gives a text that matches no expectation, so the test fails instead of
        // crashing.
        auto* card = node("RiftChoice_" + std::to_string(index));
        auto* found = card ? dynamic_cast<Label*>(card->find_child(label, true)) : nullptr;
        return found ? found->get_text() : "<none>";
    }
    std::string name(const std::string& id) const { return RiftCardTexts::name(app->catalog(), id); }
    // Takes `id` of the open offer through the deck, then asks for the offer of `next`.
    static void take(RiftCards& cards, std::int64_t floor, const std::string& id) {
        // The floor's offer must already have been asked for, so callers run offer() first. A
        // failed assert leaves only this helper, and the test goes on.
        ASSERT_TRUE(cards.choose(floor, id)) << cards.last_error();
    }
};

TEST(RiftCardTextsTest, PercentsAndSecondsFollowTheirRounding) {
    struct Case {
        std::int64_t value;
        const char* percent;
        const char* seconds;
    };
    // The same number is read in two scales: 100 to the percent and 1000 to the second. So 123 is
    // 1.23 % and shows as 1.2, while 125 is 1.25 % and rounds up to 1.3; as seconds, 0.125 becomes
    // 0.13. Whole seconds drop their decimals (2000 gives 2), others keep two (500 gives 0.50).
    const Case cases[] = {
        {500, "5", "0.50"}, {250, "2.5", "0.25"}, {50, "0.5", "0.05"}, {123, "1.2", "0.12"},
        {2000, "20", "2"},  {125, "1.3", "0.13"}, {0, "0", "0"},       {-250, "-2.5", "-0.25"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RiftCardTexts::_percent(c.value), c.percent) << c.value;
        EXPECT_EQ(RiftCardTexts::_seconds(c.value), c.seconds) << c.value;
    }
    EXPECT_EQ(RiftCardTexts::grade(0), "未获得");
    EXPECT_EQ(RiftCardTexts::grade(3), "Ⅲ");
    // Numerals end at level five; numbers outside 0 to 5 give an empty text, not a failure.
    EXPECT_EQ(RiftCardTexts::grade(6), "");
    EXPECT_EQ(RiftCardTexts::grade(-1), "");
}

TEST_F(RiftCardWindowsTest, EffectAndUpgradeLinesOfTheShippedCards) {
    start_camp();
    const ConfigCatalog& c = app->catalog();
    struct Case {
        const char* id;
        std::int64_t level;
        // The compact form puts the same facts on one line: the line break becomes a dot, and a
        // phrase such as the one for automatic release is dropped.
        bool compact;
        const char* text;
    };
    // Supplies have no levels and are asked with level 0. A level past the fifth and an unknown id
    // both give an empty text.
    const Case cases[] = {
        {"rift_power", 1, false, "全部伤害 +8%"},
        {"rift_bolt", 2, false, "每2.20秒自动释放\n2发追踪弹，每发70%伤害"},
        {"rift_bolt", 2, true, "每2.20秒 · 2发追踪弹，每发70%伤害"},
        {"rift_frost", 1, true, "每8秒 · 50%伤害，减速25%"},
        {"rift_shield", 3, true, "每15秒 · 最大生命20%护盾，持续6秒"},
        {"supply_heal", 0, false, "立即恢复最大生命的35%"},
        {"supply_shield", 0, false, "获得最大生命30%护盾\n持续12秒战斗时间"},
        {"supply_energy", 0, false, "普攻、主动与自动技能\n冷却立即归零"},
        {"rift_power", 6, false, ""},
        {"rift_nothing", 1, false, ""},
    };
    for (const Case& k : cases) EXPECT_EQ(RiftCardTexts::effect_text(c, k.id, k.level, k.compact), k.text) << k.id;
    // The level passed is the current one, so 1 describes the step to 2. Damage and count appear
    // together when the count changes; from 2 to 3 the count stays, and the damage stands alone.
    // At level 5 there is no next step, hence the empty text.
    EXPECT_EQ(RiftCardTexts::upgrade_text(c, "rift_bolt", 1), "60%×1 → 70%×2") << "the count changes";
    EXPECT_EQ(RiftCardTexts::upgrade_text(c, "rift_bolt", 2), "效果 70% → 80%");
    EXPECT_EQ(RiftCardTexts::upgrade_text(c, "rift_frost", 1), "减速 25% → 30%") << "only the slow change";
    EXPECT_EQ(RiftCardTexts::upgrade_text(c, "rift_bolt", 5), "");
    EXPECT_EQ(RiftCardTexts::icon_path(c, "supply_heal"), "assets/ui/rift/health.svg");
    EXPECT_EQ(RiftCardTexts::icon_path(c, "supply_energy"), "assets/ui/rift/cooldown.svg");
    EXPECT_EQ(RiftCardTexts::icon_path(c, "rift_nothing"), "");
    EXPECT_FALSE(RiftCardTexts::icon_path(c, "rift_bolt").empty());
}

// The third argument decides which floor has a second pick: with 20, floor 10 shows no counter
// while floor 20 shows 1/2 and then 2/2. Floor 1 has a title of its own.
TEST(RiftChoiceTitleTest, FloorAndRoundNameTheChoice) {
    EXPECT_EQ(RiftChoicePanel::title(1, 1, 20), "入场准备 · 选择攻击技能");
    EXPECT_EQ(RiftChoicePanel::title(10, 1, 20), "第10层 · 选择强化");
    EXPECT_EQ(RiftChoicePanel::title(20, 1, 20), "第20层 · 选择强化 1/2");
    EXPECT_EQ(RiftChoicePanel::title(20, 2, 20), "第20层 · 额外强化 2/2");
}

TEST_F(RiftCardWindowsTest, StarterChoiceShowsNewCardsAndPreviewsBeforeConfirming) {
    RiftCards& cards = deck();
    const Ids offer = cards.offer(1);
    // An assert, because the loop below indexes the offer from 0 to 2.
    ASSERT_EQ(offer.size(), 3u);
    open(WindowKind::RIFT_CHOICE);
    EXPECT_EQ(text("Title"), "入场准备 · 选择攻击技能");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(card_text(i, "RiftCardName"), name(offer[i]));
        EXPECT_EQ(card_text(i, "RiftGrade"), "自动技能 · 新获得 Ⅰ");
        EXPECT_EQ(card_text(i, "RiftNextEffect"), RiftCardTexts::effect_text(app->catalog(), offer[i], 1));
        EXPECT_EQ(card_text(i, "RiftUpgradeDifference"), "首次获得 · 本局有效");
        // Looked up in the whole window and not inside the card, since this node's name already
        // carries the index.
        EXPECT_EQ(text("RiftLevels_" + std::to_string(i)), "查看五级效果");
    }
    EXPECT_EQ(text("RiftChoiceHint"), RiftChoicePanel::HINT);
    EXPECT_TRUE(as<Button>("ConfirmRiftCard")->is_disabled());

    // A press only marks a card, and a second press moves the mark. The deck itself is untouched
    // until the confirm goes through, as the empty held list at the end shows.
    press("RiftChoice_1");
    EXPECT_FALSE(as<Button>("ConfirmRiftCard")->is_disabled());
    EXPECT_EQ(text("RiftChoiceHint"), "已选择：" + name(offer[1]) + " · 确认后生效");
    press("RiftChoice_2");
    EXPECT_EQ(text("RiftChoiceHint"), "已选择：" + name(offer[2]) + " · 确认后生效");
    // The window cannot be closed while its offer waits, neither by a tap on the shade nor by code.
    app->close_overlay(true);
    EXPECT_EQ(app->top_window_kind(), WindowKind::RIFT_CHOICE);
    // No raid world here: the shell refuses the pick and the confirm comes back.
    press("ConfirmRiftCard");
    EXPECT_FALSE(as<Button>("ConfirmRiftCard")->is_disabled());
    // The refusal must not use up the offer: floor 1 still waits, so the player can confirm again.
    EXPECT_EQ(cards.pending_floor(), 1);
    EXPECT_TRUE(cards.held().empty());
}

TEST_F(RiftCardWindowsTest, HeldCardsShowTheirStepAndSuppliesTheirOwnLines) {
    RiftCards& cards = deck();
    const Ids starter = cards.offer(1);
    take(cards, 1, starter[0]);
    // The growth pick of floor 3 is the held card; take it to level 2.
    const Ids third = cards.offer(3);
    // Without the held card in this offer the next take would fail and the card would stay at
    // level 1, making the later texts meaningless.
    ASSERT_NE(std::find(third.begin(), third.end(), starter[0]), third.end());
    take(cards, 3, starter[0]);
    const Ids sixth = cards.offer(6);
    open(WindowKind::RIFT_CHOICE);
    EXPECT_EQ(text("Title"), "第6层 · 选择强化");
    bool saw_held = false;
    for (int i = 0; i < static_cast<int>(sixth.size()); ++i) {
        if (sixth[i] != starter[0]) continue;
        saw_held = true;
        EXPECT_EQ(card_text(i, "RiftGrade"), "自动技能 · Ⅱ → Ⅲ");
        // The card stands at level 2: the difference is asked from the current level, the effect
        // line below from the next one, 3.
        EXPECT_EQ(card_text(i, "RiftUpgradeDifference"), RiftCardTexts::upgrade_text(app->catalog(), starter[0], 2));
        EXPECT_EQ(card_text(i, "RiftNextEffect"), RiftCardTexts::effect_text(app->catalog(), starter[0], 3));
    }
    // Without this the test would pass even if the offer lacked the held card, since the loop
    // would then skip every check.
    EXPECT_TRUE(saw_held);
}

TEST_F(RiftCardWindowsTest, SupplyCardsAndTheirDescription) {
    RiftCards& cards = deck();
    // Every card at the top level is out of reach in a short test; the supplies are checked on
    // the card builder's lines and the deck's detail for a supply id.
    cards.offer(1);
    open(WindowKind::RIFT_DECK, "supply_shield");
    EXPECT_EQ(text("DetailName"), name("supply_shield"));
    EXPECT_EQ(text("DetailKind"), "一次性补给 · 不占技能槽");
    EXPECT_EQ(text("DetailEffect"), "获得最大生命30%护盾\n持续12秒战斗时间");
    // A supply has no levels, so the rows are absent altogether and not just blank.
    EXPECT_EQ(node("RiftLevel1"), nullptr);
    // No list button takes the selected look for a supply.
    for (const std::string& id : RiftDeckPanel::deck_order(app->catalog(), &cards)) {
        auto* row = as<Button>("RiftDeck_" + id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_NE(row->frame(BaseButton::DrawMode::NORMAL).texture_path(), Kit::style("button_selected").texture_path())
            << id;
    }
}

TEST_F(RiftCardWindowsTest, DeckListsTakenCardsFirstAndShowsFiveLevels) {
    RiftCards& cards = deck();
    const Ids starter = cards.offer(1);
    take(cards, 1, starter[0]);
    // The call is needed for more than the check: it opens the offer that the following take
    // chooses from.
    ASSERT_FALSE(cards.offer(3).empty());
    take(cards, 3, starter[0]);
    ASSERT_FALSE(cards.offer(6).empty());
    take(cards, 6, starter[0]);
    // Three takes, on floors 1, 3 and 6, make level 3. This also stops the test if one of them
    // failed, as an assert inside the helper does not.
    ASSERT_EQ(cards.level(starter[0]), 3);
    const Ids order = RiftDeckPanel::deck_order(app->catalog(), &cards);
    ASSERT_EQ(order.size(), 16u);
    EXPECT_EQ(order[0], starter[0]);
    // Starts at 2 because the first entry is the taken card, which leads whatever its sort order.
    // The first pair of untaken cards is therefore 1 and 2. The comparison is strict, so two
    // untaken cards with equal order would fail.
    for (std::size_t i = 2; i < order.size(); ++i) {
        EXPECT_LT(app->catalog().get<RiftCardDef>(order[i - 1])->sort_order(),
                  app->catalog().get<RiftCardDef>(order[i])->sort_order())
            << "untaken cards by sort order";
    }

    open(WindowKind::RIFT_DECK);
    EXPECT_EQ(text("Title"), "本局卡组 · 五级效果");
    auto* first = as<Button>("RiftDeck_" + starter[0]);
    ASSERT_NE(first, nullptr);
    auto* status = dynamic_cast<Label*>(first->find_child("Status"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->get_text(), "已拥有 · Ⅲ级");
    EXPECT_EQ(text("DetailName"), name(starter[0]));
    // The closing 1/4 counts the automatic skills held, not this card's level, so it reads the
    // same for the stat card selected further down.
    EXPECT_EQ(text("DetailKind"), "自动技能 · 当前Ⅲ · 自动技能 1/4");
    // The damage base is the pack's (14), not a fixed number.
    EXPECT_EQ(text("DetailDamageBase"), "伤害基准：14＋武器与永久成长加成");
    EXPECT_EQ(text("RiftLevel3"), "Ⅲ ✓");
    // The level rows use the compact wording, so each effect stays on a single line.
    EXPECT_EQ(text("RiftEffect3"), RiftCardTexts::effect_text(app->catalog(), starter[0], 3, true));
    EXPECT_EQ(as<Label>("RiftLevel3")->get_color(), Kit::GREEN);
    EXPECT_EQ(as<Label>("RiftEffect3")->get_color(), Kit::GREEN);
    // Green marks the current level alone; a level already passed keeps the normal colour.
    EXPECT_EQ(as<Label>("RiftLevel2")->get_color(), Kit::PAPER);
    // Every effect starts at the same column whatever the numeral's width.
    for (int lv = 2; lv <= 5; ++lv) {
        EXPECT_EQ(as<Label>("RiftEffect" + std::to_string(lv))->get_rect().position.x,
                  as<Label>("RiftEffect1")->get_rect().position.x);
    }
    EXPECT_EQ(text("DetailFoot"), "每次选择升一级 · Ⅴ级满级 · 仅本局有效");

    // Another card: "未获得", no check mark anywhere, a stat card has no damage base; the pressed
    // row takes the selected look from the first.
    const std::string selected = Kit::style("button_selected").texture_path();
    EXPECT_EQ(first->frame(BaseButton::DrawMode::NORMAL).texture_path(), selected);
    press("RiftDeck_rift_power");
    EXPECT_NE(first->frame(BaseButton::DrawMode::NORMAL).texture_path(), selected);
    EXPECT_EQ(as<Button>("RiftDeck_rift_power")->frame(BaseButton::DrawMode::NORMAL).texture_path(), selected);
    EXPECT_EQ(text("DetailKind"), "属性强化 · 当前未获得 · 自动技能 1/4");
    EXPECT_EQ(node("DetailDamageBase"), nullptr);
    for (int lv = 1; lv <= 5; ++lv) EXPECT_EQ(text("RiftLevel" + std::to_string(lv)).find("✓"), std::string::npos);

    tap("CloseRiftDeck");
    settle_down();
    EXPECT_EQ(app->top_window_kind(), WindowKind::NONE);
}

TEST_F(RiftCardWindowsTest, ChoiceButtonsOpenTheDeckAndSettingsOverTheChoice) {
    RiftCards& cards = deck();
    const Ids offer = cards.offer(1);
    open(WindowKind::RIFT_CHOICE);
    // This button passes its card on, so the deck opens on that card. The general deck button
    // further down passes none and lands on the first card of the order.
    press("RiftLevels_0");
    settle_down();
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"rift_choice", "rift_deck"}));
    EXPECT_EQ(text("DetailName"), name(offer[0]));
    press("CloseRiftDeck");
    settle_down();
    press("RiftChoiceDeck");
    settle_down();
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"rift_choice", "rift_deck"}));
    EXPECT_EQ(text("DetailName"), name(RiftDeckPanel::deck_order(app->catalog(), &cards)[0]));
    press("CloseRiftDeck");
    settle_down();
    press("RiftChoiceSettings");
    settle_down();
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"rift_choice", "settings"}));
}

}  // namespace
}  // namespace game::camp_test

namespace game::camp_test {
namespace {

// One capture run: the kind goes on the command line and also names the test, and the windows are
// listed from bottom to top. An empty list means the raid page with nothing over it.
struct RiftCaptureCase {
    const char* kind;
    std::vector<std::string> windows;
};

// The card windows' screenshot kinds show their raid page and windows when the picture is taken.
class RiftCapturesTest : public CampTest, public ::testing::WithParamInterface<RiftCaptureCase> {};

TEST_P(RiftCapturesTest, TheKindIsOnScreenWhenThePictureIsTaken) {
    const RiftCaptureCase& c = GetParam();
    start({"--capture=" + (home / "shot.png").string(), std::string("--capture-page=") + c.kind}, [this](GameApp& a) {
        ShellBuilders::install(a);
        a.set_save_files(files);
    });
    // The picture falls between 0.85 and 1.05 seconds: none is taken at the first check, one at
    // the second. Checking the windows this late shows what the picture will contain, so a
    // different capture delay needs both times adjusted.
    seconds(0.85);
    EXPECT_EQ(app->page_kind(), PageKind::RAID);
    EXPECT_EQ(window_kinds(), c.windows);
    EXPECT_EQ(platform.captures, 0);
    seconds(0.2);
    EXPECT_EQ(platform.captures, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RiftCapturesTest,
                         ::testing::Values(RiftCaptureCase{"rift_choice", {"rift_choice"}},
                                           RiftCaptureCase{"rift_deck", {"rift_deck"}},
                                           RiftCaptureCase{"rift_room", {}}),
                         [](const ::testing::TestParamInfo<RiftCaptureCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in such a
                             // name, so a new kind has to keep to them.
                             return std::string(info.param.kind);
                         });

}  // namespace
}  // namespace game::camp_test
