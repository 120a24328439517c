#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/vector2.h"

namespace engine {
namespace {

struct Shortening {
    const char* name;
    Vector2 input;
    double max_length;
    Vector2 expected;
};

// Finite vectors too long to square must keep their direction: a move input of (1e200, 0) moves
// as (1, 0) does instead of collapsing to zero.
TEST(Vector2Test, LimitLengthKeepsTheDirectionOfEveryFiniteVector) {
    const double huge = std::numeric_limits<double>::max();
    const Shortening cases[] = {
        {"short enough stays", {0.3, -0.4}, 1.0, {0.3, -0.4}},
        {"ordinary is shortened", {3.0, 4.0}, 1.0, {0.6, 0.8}},
        {"zero stays zero", {0.0, 0.0}, 1.0, {0.0, 0.0}},
        {"huge along x", {1e200, 0.0}, 1.0, {1.0, 0.0}},
        {"huge along -y", {0.0, -1e200}, 2.0, {0.0, -2.0}},
        {"huge diagonal", {3e300, 4e300}, 5.0, {3.0, 4.0}},
        {"largest doubles", {huge, -huge}, 1.0, {std::sqrt(0.5), -std::sqrt(0.5)}},
        {"tiny below the limit", {1e-200, 0.0}, 1.0, {1e-200, 0.0}},
    };
    for (const Shortening& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector2 got = c.input.limit_length(c.max_length);
        EXPECT_NEAR(got.x, c.expected.x, 1e-12);
        EXPECT_NEAR(got.y, c.expected.y, 1e-12);
    }
}

TEST(Vector2Test, NormalizedGivesAUnitVectorForHugeFiniteVectors) {
    EXPECT_EQ(Vector2(1e200, 0.0).normalized(), Vector2(1.0, 0.0));
    const Vector2 diagonal = Vector2(-3e300, 4e300).normalized();
    EXPECT_NEAR(diagonal.x, -0.6, 1e-12);
    EXPECT_NEAR(diagonal.y, 0.8, 1e-12);
    EXPECT_EQ(Vector2().normalized(), Vector2());
}

// The overflow path must not change what ordinary vectors give, bit for bit: traces hash them.
TEST(Vector2Test, OrdinaryVectorsKeepTheirExactResults) {
    const Vector2 v{0.7071, -123.25};
    const double len = std::sqrt(v.x * v.x + v.y * v.y);
    EXPECT_EQ(v.limit_length(1.0), v * (1.0 / len));
    EXPECT_EQ(v.normalized(), Vector2(v.x / len, v.y / len));
}

// Non-finite vectors are no direction at all; they are left as they are for the callers' checks.
TEST(Vector2Test, NonFiniteVectorsAreNotTakenForHugeOnes) {
    const double inf = std::numeric_limits<double>::infinity();
    const Vector2 limited = Vector2(inf, 0.0).limit_length(1.0);
    EXPECT_FALSE(limited.is_finite());
    EXPECT_FALSE(Vector2(std::nan(""), 1.0).limit_length(1.0).is_finite());
}

}  // namespace
}  // namespace engine
