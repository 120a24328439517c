#include <gtest/gtest.h>

#include "features/raid/player_weapon.h"
#include "features/raid/raid_world.h"
#include "ui/camp_fixture.h"

namespace game::camp_test {
namespace {

struct ShopCapture {
    const char* kind;
    const char* page;
    const char* shown;  // a node the picture must hold
};

// The shell started on a screenshot kind, just before the picture is taken.
class CaptureRun : public CampTest {
protected:
    void capture(const std::string& kind) {
        start({"--capture=" + (home / "shot.png").string(), "--capture-page=" + kind}, [this](GameApp& a) {
            ShellBuilders::install(a);
            a.set_save_files(files);
        });
        seconds(0.85);
    }
};

// Each shop screenshot kind shows its page when the picture is taken.
class ShopCapturesTest : public CaptureRun, public ::testing::WithParamInterface<ShopCapture> {};

TEST_P(ShopCapturesTest, TheKindIsOnScreenWhenThePictureIsTaken) {
    const ShopCapture& c = GetParam();
    capture(c.kind);
    EXPECT_EQ(to_string(app->page_kind()), c.page);
    EXPECT_TRUE(app->overlays().empty());
    EXPECT_NE(node(c.shown), nullptr) << c.shown;
    seconds(0.2);
    EXPECT_EQ(platform.captures, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShopCapturesTest,
                         ::testing::Values(ShopCapture{"shop_equipment", "shop", "Offer_shop_sword_wood"},
                                           ShopCapture{"shop_potion", "shop", "PotionScroll"},
                                           ShopCapture{"shop_skin", "shop", "PlaceholderText"},
                                           ShopCapture{"shop_slimes", "shop", "ShopSlime_player_riftwind"},
                                           ShopCapture{"slime_detail_owned", "slime_detail", "SelectShopSlime"},
                                           ShopCapture{"slime_detail_buyable", "slime_detail", "Buy"},
                                           ShopCapture{"slime_detail_closed", "slime_detail", "NotObtainable"}),
                         [](const ::testing::TestParamInfo<ShopCapture>& info) { return std::string(info.param.kind); });

struct RaidCapture {
    const char* kind;
    const char* player;
    PlayerWeapon::Kind weapon;
};

// The raid kinds unlock and deploy their slime as a player would, on a wallet that pays for it.
class ShopRaidCapturesTest : public CaptureRun, public ::testing::WithParamInterface<RaidCapture> {};

TEST_P(ShopRaidCapturesTest, TheRaidLeavesWithTheSlimesWeapon) {
    const RaidCapture& c = GetParam();
    edit_profile([](engine::Json& p) { p["coins"] = 99999; });
    capture(c.kind);
    ASSERT_EQ(app->page_kind(), PageKind::RAID);
    EXPECT_EQ(app->session()->selected_player()->id(), c.player);
    ASSERT_NE(app->world(), nullptr);
    ASSERT_NE(app->world()->player_weapon, nullptr);
    EXPECT_EQ(app->world()->player_weapon->kind(), c.weapon);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShopRaidCapturesTest,
                         ::testing::Values(RaidCapture{"raid_archer", "player_riftwind", PlayerWeapon::Kind::archery},
                                           RaidCapture{"raid_fire_mage", "player_liaoxing", PlayerWeapon::Kind::fire_magic}),
                         [](const ::testing::TestParamInfo<RaidCapture>& info) { return std::string(info.param.kind); });

}  // namespace
}  // namespace game::camp_test
