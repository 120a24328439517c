/*
 * Draws a SummonCircle at chosen phases onto a recording canvas and counts the recorded polylines
 * by hue, so the look is checked without pixels. The second test covers the clamping of the phase
 * and the geometry of the star tips, which are static and need no circle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/recording_canvas.h"
#include "ui/kit/kit.h"
#include "ui/pages/summon_circle.h"

namespace game {
namespace {

// The using-declaration makes _draw callable from a test, which then needs no scene tree or frame
// loop.
class DrawnCircle : public SummonCircle {
public:
    using SummonCircle::_draw;
};

// Alpha is left out on purpose of the comparison, so a stroke that is partly faded still counts.
bool same_hue(engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The bolts gather while the circle is charged and the burst ring spreads only at the end.
TEST(SummonCircleTest, BoltsFollowTheChargeAndTheBurstComesLast) {
    const struct {
        double phase;
        int bolts;
        bool burst;
    } cases[] = {{0.0, 0, false}, {0.02, 0, false}, {0.5, 5, false}, {0.72, 5, false}, {0.9, 5, true}, {0.98, 0, true},
                 {1.0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        DrawnCircle circle;
        circle.set_phase(c.phase);
        engine::test::RecordingCanvas canvas;
        circle._draw(canvas);
        int cyan_lines = 0;
        int yellow_lines = 0;
        for (const auto& call : canvas.calls) {
            if (call.kind != "polyline") continue;
            cyan_lines += same_hue(call.color, Kit::CYAN) ? 1 : 0;
            yellow_lines += same_hue(call.color, Kit::YELLOW) ? 1 : 0;
        }
        // One cyan ring and the five star arcs are always there.
        EXPECT_EQ(cyan_lines - 6, c.bolts);
        EXPECT_EQ(yellow_lines, c.burst ? 1 : 0);
    }
}

TEST(SummonCircleTest, ThePhaseStaysWithinItsRangeAndTheStarStartsUpright) {
    SummonCircle circle;
    circle.set_phase(1.7);
    EXPECT_EQ(circle.phase(), 1.0);
    circle.set_phase(-0.2);
    EXPECT_EQ(circle.phase(), 0.0);
    const auto tips = SummonCircle::tips(0.0);
    ASSERT_EQ(tips.size(), 5u);
    EXPECT_NEAR(tips[0].x, SummonCircle::CENTER.x, 1e-9);
    EXPECT_NEAR(tips[0].y, SummonCircle::CENTER.y - SummonCircle::FLATTEN * 143.0, 1e-9);
    // A full draw turns the star 0.68 of a revolution.
    const auto turned = SummonCircle::tips(1.0);
    // Dividing by FLATTEN undoes the vertical squash; without it atan2 would measure the angle on
    // the ellipse.
    const double angle = std::atan2((turned[0].y - SummonCircle::CENTER.y) / SummonCircle::FLATTEN,
                                    turned[0].x - SummonCircle::CENTER.x);
    // The remainder drops whole turns, so equal directions compare equal whatever range atan2
    // returns.
    EXPECT_NEAR(std::remainder(angle - (-M_PI / 2.0 + 0.68 * 2.0 * M_PI), 2.0 * M_PI), 0.0, 1e-9);
}

}  // namespace
}  // namespace game
