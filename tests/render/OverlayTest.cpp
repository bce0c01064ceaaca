// Overlay drawing in the software back-end: every rectangle covers exactly its pixels.
#include <gtest/gtest.h>

#include <vector>

#include "render/Overlay.h"
#include "render/SoftRasterTarget.h"
#include "render/TextureLoader.h"

namespace tessary {
namespace {

constexpr std::uint16_t kRed = 0x7C00;  // X1R5G5B5

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(target_.setSize(640, 360));
        target_.clear(CLEAR_COLOUR | CLEAR_DEPTH);
    }
    std::uint16_t at(int x, int y) const { return target_.colourBuffer()[y * target_.pitch() + x]; }
    int count(std::uint16_t colour) const {
        int n = 0;
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x) n += at(x, y) == colour;
        return n;
    }
    SoftRasterTarget target_;
};

TEST_F(OverlayTest, RectanglesCoverExactlyTheirPixels) {
    struct Case {
        float x, y, w, h;
        int pixels;
    };
    const Case cases[] = {
        {10, 20, 3, 2, 6},            // small, on whole pixels
        {0, 0, 640, 360, 640 * 359},  // the whole frame but its last row (see Overlay)
        {-5, -5, 10, 10, 25},         // cut at the top-left corner
        {635, 350, 20, 20, 45},       // cut at the right edge and above the last row
        {700, 10, 5, 5, 0},           // wholly outside
        {20, 20, 0, 5, 0},            // empty
    };
    for (const Case& c : cases) {
        target_.clear(CLEAR_COLOUR | CLEAR_DEPTH);
        Overlay(target_).rect(c.x, c.y, c.w, c.h, 0xFFFF0000);
        EXPECT_EQ(count(kRed), c.pixels) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
    target_.clear(CLEAR_COLOUR | CLEAR_DEPTH);
    Overlay(target_).rect(10, 20, 3, 2, 0xFFFF0000);
    EXPECT_EQ(at(10, 20), kRed);
    EXPECT_EQ(at(12, 21), kRed);
    EXPECT_NE(at(13, 21), kRed);
    EXPECT_NE(at(12, 22), kRed);
}

TEST_F(OverlayTest, TextDrawsTheGlyphsOfTheSheetScaled) {
    // A sheet whose '!' is a 2 by 3 block at (1, 2) of its cell and whose 'A' is one pixel.
    DecodedImagePtr sheet = makeImage(128, 48);
    const auto set = [&](int x, int y) {
        std::uint8_t* p = sheet->pixels.data() + y * sheet->image.pitch + x * 3;
        p[0] = p[1] = p[2] = 255;
    };
    const int bang = '!' - 32, a = 'A' - 32;
    for (int y = 2; y < 5; ++y)
        for (int x = 1; x < 3; ++x) set((bang % 16) * 8 + x, (bang / 16) * 8 + y);
    set((a % 16) * 8, (a / 16) * 8);
    BitmapFont font;
    ASSERT_TRUE(font.build(sheet->image));
    EXPECT_EQ(font.glyph('!').size(), 3u);
    EXPECT_EQ(font.glyph('a').size(), 1u);  // lower case draws as the capital
    EXPECT_TRUE(font.glyph(200).empty());

    Overlay(target_, &font).text(100, 50, "!a", 3, 0xFFFF0000);
    EXPECT_EQ(count(kRed), 2 * 3 * 3 * 3 + 3 * 3);
    EXPECT_EQ(at(103, 56), kRed);  // the block starts one font pixel right, two down
    EXPECT_NE(at(102, 56), kRed);
    EXPECT_EQ(at(118, 50), kRed);  // 'A' one advance (6 font pixels) further
    EXPECT_EQ(Overlay::textWidth("!a", 3), 33.0f);
}

TEST(OverlayBitmapFontTest, ASheetTooSmallIsRefused) {
    DecodedImagePtr sheet = makeImage(64, 48);
    EXPECT_FALSE(BitmapFont().build(sheet->image));
}

}  // namespace
}  // namespace tessary
