/*
 * These tests open each summon screenshot kind and check the shop page, the top window and one
 * telling node before the picture is taken. The capture helper stops at 0.85 s, and the test then
 * runs the 0.2 s that must bring the picture. The circle kind also has its animation phase
 * checked.
 */
#include <gtest/gtest.h>

#include "ui/camp_fixture.h"
#include "ui/captures/summon_captures.h"
#include "ui/pages/summon_circle.h"

namespace game::camp_test {
namespace {

struct SummonCapture {
    const char* kind;
    // NONE means the kind shows the summon tab itself, and shown is then searched on the page
    // instead of in a window.
    WindowKind window;
    const char* shown;  // a node the picture must hold
};

// Each summon screenshot kind shows its tab or window when the picture is taken.
class SummonCapturesTest : public CampTest, public ::testing::WithParamInterface<SummonCapture> {
protected:
    void capture(const std::string& kind) {
        start({"--capture=" + (home / "shot.png").string(), "--capture-page=" + kind}, [this](GameApp& a) {
            ShellBuilders::install(a);
            a.set_save_files(files);
        });
        seconds(0.85);
    }
};

TEST_P(SummonCapturesTest, TheKindIsOnScreenWhenThePictureIsTaken) {
    const SummonCapture& c = GetParam();
    capture(c.kind);
    EXPECT_EQ(app->page_kind(), PageKind::SHOP);
    EXPECT_EQ(app->top_window_kind(), c.window);
    EXPECT_NE(node(c.shown), nullptr) << c.shown;
    // The placeholder for a feature that is not available must not stand in for the real tab or
    // window.
    EXPECT_EQ(node("NotAvailable"), nullptr);
    if (auto* circle = dynamic_cast<SummonCircle*>(app->page()->find_child("SummonCircle", true));
        circle && std::string(c.kind) == "summon_circle") {
        // An exact match after 0.85 s of running time shows that the phase is held still for this
        // kind, so the picture does not depend on timing. Other kinds may have a circle too, but
        // its phase is not checked there.
        EXPECT_EQ(circle->phase(), SummonCaptures::CIRCLE_PHASE);
    }
    seconds(0.2);
    EXPECT_EQ(platform.captures, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SummonCapturesTest,
    ::testing::Values(SummonCapture{"shop_summon", WindowKind::NONE, "SummonTen"},
                      SummonCapture{"summon_circle", WindowKind::NONE, "SummonCircle"},
                      SummonCapture{"summon_odds", WindowKind::SUMMON_ODDS, "OddsReward_summon_leiming_stone"},
                      SummonCapture{"summon_detail", WindowKind::SUMMON_DETAIL, "SkillText"},
                      SummonCapture{"summon_exchange", WindowKind::SUMMON_EXCHANGE, "Redeem_exchange_leiming"},
                      SummonCapture{"summon_result", WindowKind::SUMMON_RESULT, "GoExchange"},
                      SummonCapture{"summon_ten_result", WindowKind::SUMMON_TEN_RESULT, "DrawReward10"}),
    [](const ::testing::TestParamInfo<SummonCapture>& info) { return std::string(info.param.kind); });

}  // namespace
}  // namespace game::camp_test
