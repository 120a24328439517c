/*
 * Runs the confirm, quantity, picker and summon detail windows inside a live app and checks their
 * captions, sizes, button states and results. A test that needs a certain stash writes it into the
 * profile before start_camp, then opens a window, lets it settle and taps its buttons. Results are
 * read back from the texts on screen, the overlay stack, the page's notice and the session's
 * profile. Loops clear the overlays between rounds, because nodes are looked up by name and the
 * next window uses the same names again.
 */
#include <gtest/gtest.h>

#include "ui/camp_fixture.h"
#include "features/session/profile_value.h"
#include "ui/kit/panel.h"
#include "ui/windows/game_windows.h"

namespace game::camp_test {
namespace {

// Collects the quantity window's answers in `chosen`. GoogleTest builds a new fixture object for
// each test, so the list starts empty every time.
class GameWindowsTest : public CampTest {
protected:
    Panel* frame() const { return as<Panel>("Frame"); }
    // Opens a quantity window and lets its rise end.
    void open_quantity(std::int64_t maximum, std::int64_t initial, bool allow_zero,
                       std::function<std::int64_t(std::int64_t)> price = {}) {
        // The callback notes how many windows are open at the moment it runs, which lets a test
        // tell that the quantity window left the stack first. With an empty `price` the window
        // shows its range instead of a total.
        app->quantity_action(
            "数量", maximum, initial, [this](std::int64_t q) { chosen.push_back({q, app->overlays().size()}); },
            std::move(price), allow_zero);
        settle_down();
    }
    // Makes the stash hold these stacks, and wears what `equipment` names.
    void give_stash(const engine::Json& stash, const engine::Json& equipment = engine::Json::object()) {
        // Stash, loadout and both equipment slots are overwritten, so a slot that `equipment`
        // leaves out cannot keep what the profile wore before.
        edit_profile([&](engine::Json& p) {
            p["stash"] = stash;
            p["loadout"] = engine::Json::array();
            p["equipment"] = {{"weapon", ""}, {"armor", ""}};
            for (auto& [slot, id] : equipment.items()) p["equipment"][slot] = id;
        });
    }

    std::vector<std::pair<std::int64_t, std::size_t>> chosen;  // quantity, windows open then
};

TEST_F(GameWindowsTest, NoKindOpensNothing) {
    start_camp();
    app->open_window(WindowKind::NONE);
    EXPECT_TRUE(app->overlays().empty());
}

TEST_F(GameWindowsTest, ASummonDetailFrameIsTallerForAGroundAimingSlime) {
    start_camp();
    // The first pair fixes the element type, so the plain braces after it convert to the same pair
    // of const char* and double.
    for (const auto& [player, height] : {std::pair{"player_liaoxing", 440.0}, {"player_leiming", 364.0}}) {
        SCOPED_TRACE(player);
        WindowPayload payload;
        payload.player = app->catalog().get<PlayerDef>(player);
        app->open_window(WindowKind::SUMMON_DETAIL, payload);
        EXPECT_EQ(frame()->get_size(), (engine::Vector2{676, height}));
        EXPECT_EQ(text("Title"), app->catalog().text(payload.player->name_key()) + " · 法师");
        // Without this, the second round's lookups of Frame and Title could meet the first slime's
        // window.
        app->clear_overlays();
    }
}

TEST_F(GameWindowsTest, ConfirmCallsBackOnceAfterLeavingTheStackAndOnlyOnAcceptance) {
    start_camp();
    int calls = 0;
    std::vector<std::string> closes;
    // 99 is a count the stack never reaches here, so the 0 checked at the end must have been
    // written by the callback.
    std::size_t open_during_callback = 99;
    const auto open_confirm = [&](const char* tag) {
        WindowPayload payload;
        payload.title = GameApp::TOWER_NEXT_TITLE;
        payload.message = GameApp::TOWER_NEXT_MESSAGE;
        payload.callback = [&] {
            ++calls;
            open_during_callback = app->overlays().size();
        };
        // `tag` is captured by value because on_close runs after open_confirm has returned, when a
        // reference to its parameter would dangle.
        payload.on_close = [&closes, tag] { closes.emplace_back(tag); };
        app->open_window(WindowKind::CONFIRM, payload);
        settle_down();
    };

    open_confirm("cancel");
    EXPECT_EQ(text("Title"), "进入下一层？");
    EXPECT_EQ(text("ConfirmMessage"), "地面还有未拾取的物品。\n进入下一层后，这些物品将遗失。");
    EXPECT_EQ(text("ConfirmCancel"), "取消");
    EXPECT_EQ(text("ConfirmAccept"), "确认");
    EXPECT_EQ(as<Button>("ConfirmCancel")->get_size(), as<Button>("ConfirmAccept")->get_size());
    tap("ConfirmCancel");
    settle_down();

    open_confirm("shade");
    // This click lands beside the window and closes it as a cancel does: on_close runs, the
    // callback does not.
    click({20, 20});
    settle_down();
    EXPECT_EQ(calls, 0);

    open_confirm("accept");
    // The reference turns false once its node is freed, so the button can still be asked about
    // after its window is gone. A raw pointer would dangle there.
    engine::NodeRef<Button> accept = as<Button>("ConfirmAccept");
    click(accept->get_global_rect().center());
    // The window is off the stack at once and inert until the frame ends, so a second tap
    // reaches nothing.
    EXPECT_TRUE(app->overlays().empty());
    ASSERT_TRUE(accept);
    EXPECT_TRUE(accept->is_disabled());
    // Emitting the signal directly skips the input path, so the count of 1 below holds even for a
    // press that the disabled state would normally stop.
    accept->pressed.emit();
    settle_down();
    EXPECT_FALSE(accept) << "freed with its window";
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(open_during_callback, 0u);
    // on_close runs once for each way out, accepting included, while the callback belongs to
    // accepting alone.
    EXPECT_EQ(closes, (std::vector<std::string>{"cancel", "shade", "accept"}));
}

TEST_F(GameWindowsTest, QuantityStartsClampedAndStaysWithinItsBounds) {
    start_camp();
    struct Case {
        std::int64_t maximum, initial;
        bool allow_zero;
        std::vector<const char*> presses;
        std::vector<std::string> values;  // after opening, then after each press
    };
    // The start value is first forced into the range: 9 becomes 5 when the maximum is 5, 0 becomes
    // 1 where zero is not allowed, and -7 becomes 0 where it is. A press at a bound then changes
    // nothing: from 5, plus and max stay at 5, and only minus moves, to 4.
    const Case cases[] = {
        {5, 9, false, {"QuantityPlus", "QuantityMax", "QuantityMinus"}, {"5", "5", "5", "4"}},
        {5, 0, false, {"QuantityMinus", "QuantityPlus"}, {"1", "1", "2"}},
        {4, 0, true, {"QuantityMinus", "QuantityMax", "QuantityPlus"}, {"0", "0", "4", "4"}},
        {3, -7, true, {"QuantityPlus"}, {"0", "1"}},
    };
    for (const Case& c : cases) {
        // Packs the case into one number for the failure message: 509 stands for a maximum of 5
        // and a start of 9, 293 for 3 and -7.
        SCOPED_TRACE(c.maximum * 100 + c.initial);
        open_quantity(c.maximum, c.initial, c.allow_zero);
        EXPECT_EQ(frame()->get_size(), (engine::Vector2{480, 310}));
        // The value before any press goes in first, so `values` holds one entry more than
        // `presses`.
        std::vector<std::string> seen{text("QuantityValue")};
        for (const char* button : c.presses) {
            EXPECT_FALSE(as<Button>(button)->is_disabled()) << "no button of this window is ever disabled";
            tap(button);
            seen.push_back(text("QuantityValue"));
        }
        EXPECT_EQ(seen, c.values);
        app->clear_overlays();
    }
}

TEST_F(GameWindowsTest, QuantityShowsItsRangeOrItsPriceAndReturnsTheChoice) {
    start_camp();
    open_quantity(4, 2, true);
    EXPECT_EQ(text("QuantityTotal"), "可选数量 0–4");
    tap("QuantityConfirm");
    EXPECT_EQ(chosen, (std::vector<std::pair<std::int64_t, std::size_t>>{{2, 0}})) << "closed before the callback";

    // The total is recomputed at each press: 1 × 35 = 35, 2 × 35 = 70, 10 × 35 = 350, then 9 × 35
    // = 315.
    open_quantity(10, 1, false, [](std::int64_t q) { return q * 35; });
    EXPECT_EQ(text("QuantityTotal"), "总价 35 金币");
    tap("QuantityPlus");
    EXPECT_EQ(text("QuantityTotal"), "总价 70 金币");
    tap("QuantityMax");
    EXPECT_EQ(text("QuantityTotal"), "总价 350 金币");
    tap("QuantityMinus");
    EXPECT_EQ(text("QuantityTotal"), "总价 315 金币");
    tap("QuantityConfirm");
    // `chosen` still holds the 2 from the first window, so the newest answer is at the back.
    EXPECT_EQ(chosen.back().first, 9);
    EXPECT_TRUE(app->overlays().empty());
}

TEST_F(GameWindowsTest, TheEquipPickerListsTheSlotsItemsAndDisablesOtherProfessionsWeapons) {
    give_stash({{{"item_id", "item_sword_wood"}, {"count", 1}},
                {{"item_id", "item_bow_hunter"}, {"count", 1}},
                {{"item_id", "item_armor_cloth"}, {"count", 1}},
                {{"item_id", "item_armor_leather"}, {"count", 1}},
                {{"item_id", "item_heal_small"}, {"count", 3}}});
    start_camp(PageKind::LOADOUT);

    app->open_picker(PickerMode::EQUIP, "armor");
    EXPECT_EQ(text("Title"), "选择护甲 · 全职业");
    EXPECT_EQ(frame()->get_size(), (engine::Vector2{560, 410}));
    ASSERT_NE(node("Pick_item_armor_cloth"), nullptr);
    EXPECT_EQ(as<Label>("Caption")->get_text(), app->item_name("item_armor_cloth") + "   ×1");
    EXPECT_FALSE(as<Button>("Pick_item_armor_leather")->is_disabled());
    EXPECT_EQ(node("Pick_item_sword_wood"), nullptr);
    EXPECT_EQ(node("Pick_item_heal_small"), nullptr);
    app->clear_overlays();

    app->open_picker(PickerMode::EQUIP, "weapon");
    EXPECT_EQ(text("Title"), "选择武器 · 战士");
    auto* bow = as<Button>("Pick_item_bow_hunter");
    ASSERT_NE(bow, nullptr);
    // A weapon of another profession stays in the list but disabled, with the profession it needs
    // in its caption. Items of another slot get no row at all.
    EXPECT_TRUE(bow->is_disabled());
    EXPECT_EQ(dynamic_cast<Label*>(bow->find_child("Caption"))->get_text(),
              app->item_name("item_bow_hunter") + "   ×1  ·  弓手专用");
    EXPECT_FALSE(as<Button>("Pick_item_sword_wood")->is_disabled());

    // Equipping closes every window and reports through the page.
    settle_down();
    tap("Pick_item_sword_wood");
    EXPECT_TRUE(app->overlays().empty());
    EXPECT_EQ(notice(), "装备已更换");
    EXPECT_EQ(app->session()->profile()["equipment"]["weapon"], "item_sword_wood");
    EXPECT_EQ(text("Equip_weapon"), app->item_name("item_sword_wood"));
}

TEST_F(GameWindowsTest, AFailedEquipLeavesThePickerOpenWithTheSessionsMessage) {
    give_stash({{{"item_id", "item_armor_leather"}, {"count", 1}}});
    start_camp(PageKind::LOADOUT);
    app->open_picker(PickerMode::EQUIP, "armor");
    settle_down();
    // The fault is set only now, after the camp has started, so that it hits the save made by
    // equipping.
    files->fail_step(SaveFsStep::rename);
    tap("Pick_item_armor_leather");
    EXPECT_EQ(app->top_window_kind(), WindowKind::PICKER);
    // Two empty strings would also be equal, so the comparison below proves something only
    // together with this check.
    EXPECT_FALSE(notice().empty());
    EXPECT_EQ(notice(), app->session()->last_error());
}

TEST_F(GameWindowsTest, TheLoadoutPickerHidesTheWornCopyAndLeadsToTheQuantity) {
    // Gear does not stack: the second cape is a stack of its own, a spare that may be carried.
    give_stash({{{"item_id", "item_sword_wood"}, {"count", 1}},
                {{"item_id", "item_armor_cloth"}, {"count", 1}},
                {{"item_id", "item_armor_cloth"}, {"count", 1}},
                {{"item_id", "item_heal_small"}, {"count", 10}},
                {{"item_id", "item_heal_small"}, {"count", 2}}},
               {{"weapon", "item_sword_wood"}, {"armor", "item_armor_cloth"}});
    start_camp(PageKind::LOADOUT);
    app->open_picker(PickerMode::LOADOUT, "");
    EXPECT_EQ(text("Title"), "从仓库选择补给");
    std::vector<std::string> rows;
    // Rows are read in child order, so the comparison covers their order and the "2" added to the
    // second potion row's name as well as which items appear.
    for (engine::Node* row : node("PickerList")->get_children()) rows.push_back(row->get_name());
    EXPECT_EQ(rows, (std::vector<std::string>{"Pick_item_armor_cloth", "Pick_item_heal_small",
                                              "Pick_item_heal_small2"}))
        << "the worn sword and the worn cape's own copy are left out; two stacks of a potion give two rows";

    settle_down();
    tap("Pick_item_armor_cloth");
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"picker", "quantity"}));
    EXPECT_EQ(text("Title"), "携带 " + app->item_name("item_armor_cloth"));
    EXPECT_EQ(text("QuantityTotal"), "可选数量 0–1") << "one copy stays reserved for the worn piece";
    // Confirming closes the picker underneath along with the quantity window, unlike the step
    // before, which stacked one on the other.
    tap("QuantityConfirm");
    EXPECT_TRUE(app->overlays().empty());
    EXPECT_EQ(notice(), "携带清单已更新");
}

TEST_F(GameWindowsTest, AnEmptyPickerSaysSo) {
    give_stash(engine::Json::array({{{"item_id", "item_heal_small"}, {"count", 2}}}));
    start_camp(PageKind::LOADOUT);
    app->open_picker(PickerMode::EQUIP, "weapon");
    EXPECT_EQ(text("PickerEmpty"), "仓库中暂无可选择的物品");
    EXPECT_FALSE(shown("PickerScroll"));
}

TEST_F(GameWindowsTest, ADoubleTapOnAWindowButtonOpensOneWindow) {
    start_camp();
    for (const char* button : {"Settings", "Profile"}) {
        SCOPED_TRACE(button);
        press_on_page(button);
        // The second press comes while the first window is still open and must not stack another.
        press_on_page(button);
        EXPECT_EQ(app->overlays().size(), 1u);
        app->clear_overlays();
    }
    app->show_page(PageKind::LOADOUT, true);
    press_on_page("ChooseCarry");
    // A different button this time, but it leads to the same picker, so the stack must still hold
    // just one.
    press_on_page("Carry_0");
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"picker"}));
}

}  // namespace
}  // namespace game::camp_test
