/*
 * Tests the question a tower raid asks before the player leaves a floor that still has loot on it.
 * The world requests it through tower_next_requested, and the shell opens a confirm window whose
 * payload carries the accept and close callbacks. The tower's confirmation_pending flag ties both
 * sides together: it is set while the question is open and must be cleared however that ends, or
 * the portal would stay blocked. The tests copy the callbacks to call them late, after the floor
 * or the whole world has gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/raid_hud_port.h"
#include "features/raid/tower/tower_map.h"
#include "features/raid/views/raid_world_node.h"
#include "shell_fixture.h"

namespace game::shell_test {
namespace {

// A HUD port that reports no input, so the player stays where the test puts it and does not
// attack.
class QuietHudPort : public RaidHudPort {
public:
    engine::Vector2 stick_direction() const override { return {}; }
    bool attack_held() const override { return false; }
    bool consume_attack_press() override { return false; }
    bool has_ground_skill() const override { return false; }
    void set_locked(bool) override {}
    void release_inputs() override {}
    void apply_control_scale() override {}
};

// A tower raid in the shell, fought to its cleared first floor with loot on the ground and the
// player at the next-floor portal.
class TowerNextTest : public ShellTest {
protected:
    GameApp& at_the_next_portal() {
        GameApp& shell = start({"--raid-map=map_tower", "--map-seed=next-floor"}, [](GameApp& a) {
            a.set_hud_builder([](GameShell&, engine::Vector2) {
                return RaidHudParts{std::make_unique<engine::Control>("RaidHUD"), std::make_unique<QuietHudPort>()};
            });
            // Empty builders let the shell switch to these pages without their real contents.
            for (PageKind kind : {PageKind::LOBBY, PageKind::RESULT}) {
                a.register_page(kind, [](GameShell&, engine::Control&, PageKind) {});
            }
        });
        shell.show_page(PageKind::LOBBY, true);
        shell.start_raid("map_tower");
        // The raid page needs this time to open, and the world is fetched after it.
        seconds(0.4);
        EXPECT_EQ(shell.page_kind(), PageKind::RAID);
        RaidWorld& world = *shell.world();
        // Kills whatever is alive, then runs a frame so that the floor can react, and repeats for
        // enemies that appear later. The limit of 3000 rounds turns a floor that never clears into
        // a failed check instead of an endless loop.
        for (int i = 0; i < 3000 && tower().floor_state == FloorState::battle; ++i) {
            for (EnemyRecord& enemy : world.enemies()) {
                if (enemy.alive && !enemy.removed) world.kill_enemy(enemy);
            }
            frames(1);
        }
        EXPECT_EQ(tower().floor_state, FloorState::cleared);
        EXPECT_FALSE(world.drops().empty()) << "the killed enemies left loot";
        // Exit 1 leads to the next floor and exit 0 ends the raid.
        const engine::Vector2 portal = tower().exits[1].position;
        world.place_player(portal);
        return shell;
    }

    // Looks the tower up anew at each call. It needs a live world on a tower map, so do not call
    // it once the raid has ended.
    TowerMap& tower() const { return *dynamic_cast<TowerMap*>(app->world()->random_map()); }

    // Uses the portal: the world's interaction, as the button or the key would.
    void use_portal() { app->world()->request_interact(); }
};

TEST_F(TowerNextTest, TheQuestionOpensOnceAndAcceptingGoesToTheNextFloor) {
    GameApp& shell = at_the_next_portal();
    use_portal();
    ASSERT_EQ(shell.top_window_kind(), WindowKind::CONFIRM);
    const WindowPayload& payload = *shell.overlays().back().payload;
    EXPECT_EQ(payload.title, "进入下一层？");
    EXPECT_EQ(payload.message, "地面还有未拾取的物品。\n进入下一层后，这些物品将遗失。");
    EXPECT_TRUE(tower().confirmation_pending);
    use_portal();
    EXPECT_EQ(shell.overlays().size(), 1u) << "no second question while one is open";

    // Copied, because the payload belongs to the window that the next line closes.
    const std::function<void()> accept = payload.callback;
    shell.close_overlay(true);
    // Closing has already cleared the pending flag, and the acceptance must still count.
    accept();
    EXPECT_EQ(tower().floor_number, 2);
    EXPECT_FALSE(tower().confirmation_pending);
    EXPECT_TRUE(shell.world()->drops().empty());
    // A stale acceptance of the old floor does nothing more.
    accept();
    EXPECT_EQ(tower().floor_number, 2);
}

TEST_F(TowerNextTest, DismissingOrRefusingTheQuestionFreesThePortal) {
    GameApp& shell = at_the_next_portal();
    use_portal();
    ASSERT_EQ(shell.top_window_kind(), WindowKind::CONFIRM);
    shell.close_overlay(true);
    EXPECT_FALSE(tower().confirmation_pending);
    EXPECT_EQ(tower().floor_number, 1);

    // A request that meets another open window is dropped and the portal stays usable.
    shell.open_window(WindowKind::BAG);
    // The signal is emitted by hand below, so the flag is set by hand too. Otherwise the later
    // check that it was cleared would prove nothing.
    tower().confirmation_pending = true;
    shell.world()->tower_next_requested.emit();
    EXPECT_EQ(shell.top_window_kind(), WindowKind::BAG);
    EXPECT_EQ(shell.overlays().size(), 1u);
    EXPECT_FALSE(tower().confirmation_pending);
    shell.close_overlay(true);
    use_portal();
    EXPECT_EQ(shell.top_window_kind(), WindowKind::CONFIRM);
    shell.close_overlay(true);

    // A question that cannot be shown (a page switch is running) frees the portal too.
    shell.show_page(PageKind::LOBBY);
    ASSERT_TRUE(shell.transitioning());
    tower().confirmation_pending = true;
    shell.world()->tower_next_requested.emit();
    EXPECT_TRUE(shell.overlays().empty());
    EXPECT_FALSE(tower().confirmation_pending);
}

TEST_F(TowerNextTest, AnAnswerAfterTheWorldIsGoneDoesNothing) {
    GameApp& shell = at_the_next_portal();
    use_portal();
    ASSERT_EQ(shell.top_window_kind(), WindowKind::CONFIRM);
    const std::function<void()> accept = shell.overlays().back().payload->callback;
    const std::function<void()> on_close = shell.overlays().back().payload->on_close;
    // The return portal ends the raid and the result page frees the world.
    RaidWorld& world = *shell.world();
    world.place_player(tower().exits[0].position);
    tower().confirmation_pending = false;
    shell.close_overlay(true);
    use_portal();
    // Lets the raid end and the result page replace the world. The world reference and tower()
    // must not be used from here on.
    seconds(0.6);
    ASSERT_EQ(shell.world(), nullptr);
    EXPECT_EQ(shell.page_kind(), PageKind::RESULT);
    // Both callbacks outlive the world they were made for, so they have to notice that it is gone
    // before touching its tower.
    accept();
    on_close();
    EXPECT_EQ(shell.world(), nullptr);
    EXPECT_EQ(shell.page_kind(), PageKind::RESULT);
}

}  // namespace
}  // namespace game::shell_test
