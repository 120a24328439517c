/*
 * These tests open the shop and slime detail screenshot kinds and look for one telling node on
 * each page. The shared capture helper starts the shell and stops at 0.85 s, leaving the test to
 * inspect the screen and then run the last 0.2 s in which the picture is taken.
 */
#include <gtest/gtest.h>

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
    // Returns while the picture is still to come. The caller must do its checks first and then let
    // more time pass.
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
    // No window may be open; this also makes node() below search the page itself, since it would
    // otherwise look in the top window.
    EXPECT_TRUE(app->overlays().empty());
    EXPECT_NE(node(c.shown), nullptr) << c.shown;
    seconds(0.2);
    EXPECT_EQ(platform.captures, 1);
}

// The three slime_detail rows share a page and differ only in the node expected: select for an
// owned slime, buy for a buyable one, and a not-obtainable note for a closed one.
INSTANTIATE_TEST_SUITE_P(Kinds, ShopCapturesTest,
                         ::testing::Values(ShopCapture{"shop_equipment", "shop", "Offer_shop_sword_wood"},
                                           ShopCapture{"shop_potion", "shop", "PotionScroll"},
                                           ShopCapture{"shop_skin", "shop", "PlaceholderText"},
                                           ShopCapture{"shop_slimes", "shop", "ShopSlime_player_riftwind"},
                                           ShopCapture{"slime_detail_owned", "slime_detail", "SelectShopSlime"},
                                           ShopCapture{"slime_detail_buyable", "slime_detail", "Buy"},
                                           ShopCapture{"slime_detail_closed", "slime_detail", "NotObtainable"}),
                         [](const ::testing::TestParamInfo<ShopCapture>& info) { return std::string(info.param.kind); });

}  // namespace
}  // namespace game::camp_test
