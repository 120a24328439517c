/*
 * Checks that copies of a OnceLatch share one state: taking through one closes the other, and
 * releasing reopens both.
 */
#include <gtest/gtest.h>

#include "engine/core/once_latch.h"

namespace engine {
namespace {

TEST(OnceLatchTest, CopiesShareOneLatchThatAReleaseOpensAgain) {
    OnceLatch latch;
    OnceLatch copy = latch;
    EXPECT_TRUE(copy.take());
    EXPECT_FALSE(latch.take()) << "a copy held by another callback sees the first take";
    EXPECT_TRUE(latch.taken());
    latch.release();
    EXPECT_TRUE(copy.take());
}

}  // namespace
}  // namespace engine
