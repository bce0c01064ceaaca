#include "platform/Letterbox.h"

#include <gtest/gtest.h>

namespace tessary::platform {
namespace {

TEST(LetterboxTest, KeepsTheShapeCentredWithBarsOnTheLongSides) {
    const struct {
        int areaWidth, areaHeight;
        PictureRect expected;
    } cases[] = {
        {640, 360, {0, 0, 640, 360}},        // the game's own size: no bars
        {1280, 720, {0, 0, 1280, 720}},      // a whole multiple: no bars
        {1000, 700, {0, 68, 1000, 563}},     // taller: bars above (68) and below (69)
        {1920, 1200, {0, 60, 1920, 1080}},   // a 16:10 screen
        {700, 1000, {0, 303, 700, 394}},     // upright
        {2000, 1000, {111, 0, 1778, 1000}},  // wider: bars left and right
        {641, 360, {0, 0, 640, 360}},        // one pixel too wide: a one-pixel bar
        {0, 700, {0, 0, 0, 0}},              // nothing to fill
    };
    for (const auto& c : cases) {
        const PictureRect r = letterbox(c.areaWidth, c.areaHeight, 640, 360);
        EXPECT_EQ(r, c.expected) << c.areaWidth << "x" << c.areaHeight << ": got " << r.x << ","
                                 << r.y << " " << r.width << "x" << r.height;
    }
}

TEST(LetterboxTest, WholeScaleThatFits) {
    EXPECT_EQ(wholeScaleThatFits(1632, 918, 640, 360), 2);   // 85 % of 1920x1080
    EXPECT_EQ(wholeScaleThatFits(2176, 1224, 640, 360), 3);  // 85 % of 2560x1440
    EXPECT_EQ(wholeScaleThatFits(639, 1000, 640, 360), 0);
    EXPECT_EQ(wholeScaleThatFits(1920, 1080, 0, 360), 0);
}

}  // namespace
}  // namespace tessary::platform
