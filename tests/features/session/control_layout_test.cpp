/*
 * Checks where the on-screen controls are placed, which saved layouts are accepted and how both
 * cope with extreme input. A layout maps control ids to centres stored as fractions of the
 * viewport; an empty one means the defaults. A centre is looked up or defaulted, kept inside a
 * 12-pixel margin and, for the potion slot and the interaction button, moved out of the way of a
 * neighbour. Sizes depend on the scale, so the scale affects clamping and overlaps as well. All
 * functions are static and keep no state between calls.
 */
#include "features/session/control_layout.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::Json;
using engine::Vector2;

// The expected default centres below are pixel positions for this viewport size.
const Vector2 PAGE{960, 540};

// Puts each control at the middle of the viewport. It is valid as a layout even though everything
// overlaps, since validity looks at the form and not at the placement.
Json full_layout() {
    Json layout = Json::object();
    for (std::string_view id : ControlLayout::IDS) layout[std::string(id)] = Json::array({0.5, 0.5});
    return layout;
}

// Takes the layout by value, so the caller's copy stays whole and calls can be nested to remove
// two controls.
Json without(Json layout, const std::string& id) {
    layout.erase(id);
    return layout;
}

// Saved fractions of 960 and 540 are not exact in binary; positions agree to far below a pixel.
::testing::AssertionResult same_point(Vector2 actual, Vector2 expected) {
    // A NaN coordinate fails these comparisons and is therefore reported as a mismatch.
    if (std::abs(actual.x - expected.x) < 1e-9 && std::abs(actual.y - expected.y) < 1e-9) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") instead of (" << expected.x
                                         << ", " << expected.y << ")";
}

struct CenterCase {
    std::string id;
    double scale;
    Vector2 expected;
};

TEST(ControlLayoutTest, DefaultLayoutOnThePageAvoidsOverlaps) {
    // The slot rises above the attack button; the interaction button steps left of the slot.
    const CenterCase cases[] = {
        {"move", 1.0, {115, 425}},    {"attack", 1.0, {850, 425}},  {"skill", 1.0, {690, 418}},
        {"interact", 1.0, {652, 312}}, {"bag", 1.0, {806, 200}},     {"settings", 1.0, {910, 200}},
        {"map", 1.0, {860, 92}},       {"potion", 1.0, {805, 319}},  {"move", 1.5, {120, 420}},
        {"potion", 1.5, {805, 291}},   {"potion", 0.75, {805, 333}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ControlLayout::center(c.id, Json::object(), PAGE, c.scale), c.expected)
            << c.id << " at scale " << c.scale;
    }
}

TEST(ControlLayoutTest, RightAnchoredControlsFollowAWiderViewport) {
    const Vector2 wide{PAGE.x + 240, PAGE.y};
    for (std::string_view id : ControlLayout::IDS) {
        const Vector2 narrow_center = ControlLayout::center(id, Json::object(), PAGE, 1.0);
        const Vector2 wide_center = ControlLayout::center(id, Json::object(), wide, 1.0);
        // The joystick alone is anchored to the left edge. The slot and the interaction button
        // shift by the same 240 because the controls they avoid shift too.
        const double shift = id == "move" ? 0.0 : 240.0;
        EXPECT_EQ(wide_center, narrow_center + Vector2(shift, 0)) << id;
    }
}

TEST(ControlLayoutTest, Validity) {
    Json out_of_range = full_layout();
    out_of_range["bag"] = Json::array({1.2, 0.5});
    Json not_a_pair = full_layout();
    not_a_pair["map"] = Json::array({0.5, 0.5, 0.5});
    // A number written as text is refused, not converted.
    Json text_entry = full_layout();
    text_entry["skill"] = Json::array({"0.5", 0.5});
    Json not_finite = full_layout();
    not_finite["move"] = Json::array({std::numeric_limits<double>::quiet_NaN(), 0.5});
    // Eight entries is the right count, but one id is unknown, so counting the entries is not
    // enough.
    Json eight_without_potion = without(full_layout(), "potion");
    eight_without_potion["extra"] = Json::array({0.5, 0.5});
    // Both ends of the range are allowed, and whole numbers are accepted beside decimals.
    Json ends = full_layout();
    ends["move"] = Json::array({0, 1});

    // The potion slot is the one control that may be absent. An empty object is valid as the
    // default layout, while an empty array and null are not.
    const std::pair<Json, bool> cases[] = {
        {Json::object(), true},
        {full_layout(), true},
        {without(full_layout(), "potion"), true},
        {ends, true},
        {without(full_layout(), "move"), false},
        {without(without(full_layout(), "potion"), "bag"), false},
        {eight_without_potion, false},
        {out_of_range, false},
        {not_a_pair, false},
        {text_entry, false},
        {not_finite, false},
        {Json::array(), false},
        {Json(), false},
    };
    for (const auto& [layout, expected] : cases) {
        EXPECT_EQ(ControlLayout::valid(layout), expected) << layout.dump();
    }
}

TEST(ControlLayoutTest, SavedCentresAreClampedInsideTheMargin) {
    Json corner = full_layout();
    for (auto& entry : corner) entry = Json::array({0, 0});
    // The slot and the interaction button are left out because the overlap rule can move them off
    // the clamped point.
    for (std::string_view id : {std::string_view("move"), std::string_view("bag"), std::string_view("map")}) {
        // The margin applies to the edge, so the centre stops at half the size plus 12. The
        // joystick at 1.25 is 180 wide and stops at 90 + 12 = 102.
        const Vector2 half = ControlLayout::control_size(id, 1.25) * 0.5;
        EXPECT_EQ(ControlLayout::center(id, corner, PAGE, 1.25), half + Vector2(12, 12)) << id;
    }
}

TEST(ControlLayoutTest, SevenEntryLayoutGetsTheSlotByTheOverlapRuleAndNormalisesToEight) {
    Json old = without(full_layout(), "potion");
    // The attack button is saved at its default place, so the missing slot gets the same 319 as in
    // the default layout.
    old["attack"] = Json::array({850.0 / 960.0, 425.0 / 540.0});
    ASSERT_TRUE(ControlLayout::valid(old));
    EXPECT_TRUE(same_point(ControlLayout::center("potion", old, PAGE, 1.0), {805, 319}));

    // Normalising writes the computed slot into the copy, so that it counts as saved from then on.
    const Json complete = ControlLayout::normalized(old, PAGE, 1.0);
    EXPECT_EQ(complete.size(), ControlLayout::IDS.size());
    EXPECT_TRUE(ControlLayout::valid(complete));
    // Placing from the normalised copy gives the same centres as the original.
    for (std::string_view id : ControlLayout::IDS) {
        // The two centres are compared with a tolerance, since the copy has passed through
        // fractions once more.
        const Vector2 a = ControlLayout::center(id, old, PAGE, 1.0);
        const Vector2 b = ControlLayout::center(id, complete, PAGE, 1.0);
        EXPECT_TRUE(same_point(b, a)) << id;
    }
}

TEST(ControlLayoutTest, SavedSlotStaysButTheInteractionButtonStillStepsAside) {
    Json layout = full_layout();
    layout["potion"] = Json::array({500.0 / 960.0, 300.0 / 540.0});
    layout["interact"] = Json::array({520.0 / 960.0, 300.0 / 540.0});
    // At y 330 the attack button covers much of the slot at 300. A default slot would rise above
    // it, but a saved one is left where the player put it.
    layout["attack"] = Json::array({500.0 / 960.0, 330.0 / 540.0});
    EXPECT_TRUE(same_point(ControlLayout::center("potion", layout, PAGE, 1.0), {500, 300}));
    // The slot's rectangle grown by 10 starts at x = 450; the button's right edge goes there.
    EXPECT_TRUE(same_point(ControlLayout::center("interact", layout, PAGE, 1.0), {450 - 103, 300}));
}

TEST(ControlLayoutTest, ControlsThatOnlyTouchDoNotMove) {
    // A power-of-two viewport keeps the saved fractions exact. The slot's default bottom edge is
    // 311 + 40 = 351; an attack button at y 417 has its grown top edge exactly there.
    const Vector2 view{1024, 512};
    Json layout = without(full_layout(), "potion");
    // Moves the skill button into the far corner, away from the slot, so that the attack button
    // alone decides the result.
    layout["skill"] = Json::array({100.0 / 1024.0, 100.0 / 512.0});
    layout["attack"] = Json::array({914.0 / 1024.0, 417.0 / 512.0});
    EXPECT_EQ(ControlLayout::center("potion", layout, view, 1.0), Vector2(869, 311));
    // One pixel higher, the grown top edge is 350 and cuts into the slot's bottom at 351. The slot
    // then rises to 350 - 40 = 310.
    layout["attack"] = Json::array({914.0 / 1024.0, 416.0 / 512.0});
    EXPECT_EQ(ControlLayout::center("potion", layout, view, 1.0), Vector2(869, 416 - 66 - 40));
}

// Covers empty, tiny, negative, infinite and NaN sizes, at the largest scale for the centres. In
// the last check a width of 100 cannot hold the 144-wide joystick, so x becomes 50, while the
// height is ample and y clamps normally to 72 + 12 = 84.
TEST(ControlLayoutTest, DegenerateViewportsGiveFiniteCentresAndAValidLayout) {
    const Vector2 viewports[] = {{0, 0}, {50, 40}, {-10, 300}, {std::numeric_limits<double>::infinity(), 540},
                                 {std::numeric_limits<double>::quiet_NaN(), 540}};
    for (const Vector2& viewport : viewports) {
        for (std::string_view id : ControlLayout::IDS) {
            const Vector2 c = ControlLayout::center(id, full_layout(), viewport, 1.5);
            EXPECT_TRUE(c.is_finite()) << id << " in " << viewport.x << "x" << viewport.y;
        }
        // Turning pixels back into fractions must work even for a zero or non-finite viewport, as
        // the result has to pass the same validity check as a saved layout.
        EXPECT_TRUE(ControlLayout::valid(ControlLayout::normalized(Json::object(), viewport, 1.0)))
            << viewport.x << "x" << viewport.y;
    }
    // Too narrow for the joystick: centred on that axis instead of an inverted clamp.
    EXPECT_EQ(ControlLayout::clamp_center("move", {0, 0}, {100, 540}, 1.0), Vector2(50, 84));
}

TEST(ControlLayoutTest, ScalesOutsideTheSettingsRangeAreClampedBeforeTheyReachACentre) {
    constexpr double INF = std::numeric_limits<double>::infinity();
    // Pairs an input scale with the in-range scale that must give identical results. Finite values
    // go to the nearer end of 0.75 to 1.5; infinities and NaN become 1.0, so infinity does not act
    // like a very large number.
    struct Case {
        double scale;
        double acts_as;
    };
    // 1e308 once made the joystick infinitely large and its centre NaN.
    const Case cases[] = {{1e308, 1.5}, {INF, 1.0},  {-INF, 1.0}, {std::numeric_limits<double>::quiet_NaN(), 1.0},
                          {40.0, 1.5},  {-3.0, 0.75}, {0.0, 0.75}, {1e-300, 0.75}};
    for (const Case& c : cases) {
        // Compares two calls instead of fixed sizes, so the test depends on the scale range and
        // not on the joystick's dimensions.
        EXPECT_EQ(ControlLayout::control_size("move", c.scale), ControlLayout::control_size("move", c.acts_as))
            << c.scale;
        for (std::string_view id : ControlLayout::IDS) {
            const Vector2 got = ControlLayout::center(id, Json::object(), PAGE, c.scale);
            EXPECT_TRUE(got.is_finite()) << id << " at " << c.scale;
            EXPECT_EQ(got, ControlLayout::center(id, Json::object(), PAGE, c.acts_as)) << id << " at " << c.scale;
        }
        EXPECT_TRUE(ControlLayout::valid(ControlLayout::normalized(Json::object(), PAGE, c.scale))) << c.scale;
    }
}

TEST(ControlLayoutTest, SizesAndLabels) {
    // The attack button scales, 112 x 1.5 = 168, while the interaction button keeps the 206 width
    // it has at scale 1.
    EXPECT_EQ(ControlLayout::control_size("attack", 1.5), Vector2(168, 168));
    EXPECT_EQ(ControlLayout::control_size("interact", 1.5), Vector2(206, 56));
    // An unknown id is no error: it has no size here, and its default centre below is the middle
    // of the page.
    EXPECT_EQ(ControlLayout::control_size("unknown", 1.0), Vector2(0, 0));
    EXPECT_EQ(ControlLayout::label("interact"), "拾取 / 搜箱");
    EXPECT_EQ(ControlLayout::default_center("unknown", PAGE), Vector2(480, 270));
}

}  // namespace
}  // namespace game
