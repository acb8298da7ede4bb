/*
 * Pins the arithmetic contour code relies on: no fused multiply-add, and a double-to-int32
 * conversion that truncates toward zero or returns false.
 */
#include <gtest/gtest.h>

#include "contour/floatMath.h"

TEST(FloatModel, NoFusedMultiplyAdd) { EXPECT_EQ(velmora::contractionCanary(), 0.0); }

TEST(FloatModel, TruncToIntRefusesWhatACastCannotHold) {
    int32_t out = 7;
    EXPECT_TRUE(velmora::truncToInt(-0.99, out));
    EXPECT_EQ(out, 0);
    EXPECT_TRUE(velmora::truncToInt(2147483647.9, out));
    EXPECT_EQ(out, 2147483647);
    EXPECT_TRUE(velmora::truncToInt(-2147483648.5, out));
    EXPECT_EQ(out, -2147483647 - 1);
    // Reset so that the final check proves refusals leave out unwritten.
    out = 7;
    EXPECT_FALSE(velmora::truncToInt(2147483648.0, out));
    EXPECT_FALSE(velmora::truncToInt(-2147483649.0, out));
    EXPECT_FALSE(velmora::truncToInt(std::numeric_limits<double>::quiet_NaN(), out));
    EXPECT_EQ(out, 7);
}
