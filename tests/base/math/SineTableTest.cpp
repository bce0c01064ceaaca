#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/math/SineTable.h"

namespace tessary {
namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float unitsPerRadian = 41721.546875f;

class SineTableTest : public ::testing::Test {
protected:
    void SetUp() override { buildSineTable(); }
};

TEST_F(SineTableTest, KeyValues) {
    EXPECT_EQ(tableSine(0.0f), 0.0f);
    EXPECT_EQ(tableSine(pi / 2), 1.0f);  // the last table entry, sin of a quarter turn
    EXPECT_EQ(tableSine(-pi / 2), -1.0f);
    EXPECT_NEAR(tableSine(pi), 0.0f, 1e-4f);
    EXPECT_NEAR(tableSine(2 * pi), 0.0f, 1e-4f);
    // 255 units is the end of the first step: the fraction is divided by 255, so this lands
    // exactly on the second table entry.
    EXPECT_EQ(tableSine(255.0f / unitsPerRadian), static_cast<float>(std::sin(0.0061359182L)));
    // Cosine by the quarter-turn offset the callers use.
    EXPECT_NEAR(tableSine(0.0f + 1.570795f), 1.0f, 1e-6f);
}

TEST_F(SineTableTest, FollowsSineAndItsSymmetries) {
    for (float a = -6.5f; a <= 6.5f; a += 0.0137f) {
        EXPECT_NEAR(tableSine(a), std::sin(a), 5e-5f) << a;
        // Odd quarters mirror the even ones; negative angles mirror positive ones.
        EXPECT_NEAR(tableSine(pi - a), tableSine(a), 5e-5f) << a;
        EXPECT_NEAR(tableSine(-a), -tableSine(a), 5e-5f) << a;
    }
    // Whole turns are ignored.
    EXPECT_NEAR(tableSine(0.7f + 8 * pi), tableSine(0.7f), 1e-4f);
}

}  // namespace
}  // namespace tessary
