/*
 * Drives the rift card choice window through the real app shell and checks it against the map and
 * deck behind it. Each test enters the rift first, because the accessors dereference the live
 * world, its map and the session's deck. A pick then runs from a card button through the confirm
 * button into the deck, and the map's state moves on from choosing. The tests cover the entry
 * pick, a doubled confirm, an outdated offer and a floor with two picks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/raid/world/raid_world.h"
#include "features/raid/rift/rift_cards.h"
#include "features/raid/rift/rift_map.h"
#include "ui/camp_fixture.h"

namespace game::camp_test {
namespace {

// The card windows of a real rift raid on the shipped pack, through the shell.
class RiftCardPickTest : public CampTest {
protected:
    void enter_rift() {
        start_camp();
        app->start_raid("map_rift");
        settle_down();
        ASSERT_EQ(app->page_kind(), PageKind::RAID);
        ASSERT_NE(app->world(), nullptr);
    }
    RaidWorld& world() const { return *app->world(); }
    // The cast yields null for another kind of map, so this is valid only inside a rift raid.
    RiftMap& map() const { return *dynamic_cast<RiftMap*>(app->world()->random_map()); }
    RiftCards& deck() const { return *RiftCards::of(app->session()); }
    // Kills every enemy of the floor as it appears, a frame at a time, until it is no longer fought.
    void clear_floor() {
        // The 3600-frame cap keeps a floor that never leaves battle from hanging the test; the
        // caller's state check then reports it.
        for (int i = 0; i < 3600 && map().state() == FloorState::battle; ++i) {
            for (EnemyRecord& enemy : world().enemies()) {
                if (enemy.alive && !enemy.removed) world().kill_enemy(enemy);
            }
            frames(1);
        }
    }
};

TEST_F(RiftCardPickTest, TheStarterChoiceOpensOnEntryPausesTheWorldAndCannotBeClosed) {
    enter_rift();
    EXPECT_EQ(map().state(), FloorState::choosing);
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"rift_choice"}));
    EXPECT_TRUE(world().paused());
    EXPECT_EQ(text("Title"), "入场准备 · 选择攻击技能");
    tap("Shade");
    app->close_overlay(true);
    settle_down();
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"rift_choice"}));
}

TEST_F(RiftCardPickTest, ConfirmingTwiceSendsThePickOnceAndTheWindowCloses) {
    enter_rift();
    // A copy, so the ids stay comparable after the pick; button RiftChoice_1 stands for offer[1].
    const std::vector<std::string> offer = deck().pending_choices();
    ASSERT_EQ(offer.size(), 3u);
    press("RiftChoice_1");
    auto* confirm = as<Button>("ConfirmRiftCard");
    ASSERT_NE(confirm, nullptr);
    // Emitting the signal directly lets no frame run in between, so the second confirm arrives
    // before the window has had time to settle.
    confirm->pressed.emit();
    confirm->pressed.emit();
    EXPECT_EQ(deck().level(offer[1]), 1);
    EXPECT_EQ(deck().held().size(), 1u);
    EXPECT_EQ(notice(), "") << "a second send would have been refused with a notice";
    EXPECT_EQ(map().state(), FloorState::battle);
    settle_down();
    EXPECT_TRUE(window_kinds().empty());
    EXPECT_FALSE(world().paused());
}

TEST_F(RiftCardPickTest, AStaleWindowIsRefusedWithItsNoticeAndKeepsItsSelection) {
    enter_rift();
    const std::vector<std::string> offer = deck().pending_choices();
    press("RiftChoice_0");
    // The offer is taken behind the window's back: the window's floor and token no longer match.
    ASSERT_TRUE(map().choose(world(), 1, offer[2], deck().pending_token()));
    press("ConfirmRiftCard");
    EXPECT_EQ(notice(), GameApp::RIFT_CHOICE_EXPIRED);
    // The window had offer[0] selected while offer[2] was taken directly, so level 0 here shows
    // the late confirm added nothing.
    EXPECT_EQ(deck().level(offer[0]), 0);
    EXPECT_FALSE(as<Button>("ConfirmRiftCard")->is_disabled()) << "the confirm comes back after a refusal";
    // Position 0 means the hint still begins with the selected-card prefix.
    EXPECT_EQ(text("RiftChoiceHint").find("已选择："), 0u);
    EXPECT_EQ(app->top_window_kind(), WindowKind::RIFT_CHOICE);
}

TEST_F(RiftCardPickTest, ABonusFloorRebuildsTheChoiceInPlaceForTheSecondPick) {
    enter_rift();
    press("RiftChoice_0");
    press("ConfirmRiftCard");
    settle_down();
    ASSERT_TRUE(window_kinds().empty());
    // Straight to floor 15, the first bonus floor of the shipped rule.
    while (map().floor_number < 15) {
        // Setting the state by hand lets the floor advance without a fight; only the last floor is
        // really fought, so its choice opens through normal play.
        map().floor_state = FloorState::cleared;
        ASSERT_TRUE(map().advance_floor(world()));
    }
    clear_floor();
    settle_down();
    ASSERT_EQ(map().state(), FloorState::choosing);
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"rift_choice"}));
    EXPECT_EQ(text("Title"), "第15层 · 选择强化 1/2");
    // Read before the first pick, since the second round must carry a larger token.
    const std::int64_t first_token = deck().pending_token();

    // Real taps: the window is rebuilt from inside the confirm button's own press.
    tap("RiftChoice_0");
    tap("ConfirmRiftCard");
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"rift_choice"})) << "one entry, rebuilt";
    EXPECT_EQ(map().state(), FloorState::choosing);
    EXPECT_EQ(deck().pending_round(), 2);
    EXPECT_GT(deck().pending_token(), first_token);
    frames(1);
    EXPECT_EQ(text("Title"), "第15层 · 额外强化 2/2");
    EXPECT_TRUE(as<Button>("ConfirmRiftCard")->is_disabled()) << "a fresh window has no selection";

    tap("RiftChoice_2");
    tap("ConfirmRiftCard");
    settle_down();
    EXPECT_TRUE(window_kinds().empty());
    // Only the second pick ends the choice; after the first, the map was still choosing.
    EXPECT_EQ(map().state(), FloorState::cleared);
    EXPECT_FALSE(map().exits[0].locked) << "15 is a card floor: the return portal opens";
}

}  // namespace
}  // namespace game::camp_test
