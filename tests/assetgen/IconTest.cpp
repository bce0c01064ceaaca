// The game's icon: drawn at any size, and packed as a BMP that keeps its alpha.
#include "assetgen/Icon.h"

#include "render/TextureLoader.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

namespace ag = assetgen;

// Little-endian 32-bit read; the top byte is widened before its shift.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// A pixel counts as dark when its channel average is below 70.
bool dark(const ag::Rgba& p) { return p.r + p.g + p.b < 3 * 70; }

// At each size the four corners must be transparent, between a quarter and three quarters of all
// pixels fully opaque, and more than a hundredth red. At size 16 that means more than 64 and fewer
// than 192 opaque pixels, and at least 3 red ones.
TEST(IconTest, FigureWithADarkOutlineOnTransparencyAtEverySize) {
    for (int size : {16, 32, 64, 128}) {
        SCOPED_TRACE(size);
        const ag::RgbaImage icon = ag::drawIcon(size);
        ASSERT_EQ(icon.w, size);
        ASSERT_EQ(icon.h, size);
        ASSERT_EQ(icon.px.size(), size_t(size) * size);
        for (int c : {0, size - 1}) {
            EXPECT_EQ(icon.at(c, 0).a, 0);
            EXPECT_EQ(icon.at(c, size - 1).a, 0);
        }
        int opaque = 0, red = 0;
        for (const ag::Rgba& p : icon.px) {
            opaque += p.a == 255;
            red += p.a == 255 && p.r > 100 && p.r > 2 * p.g &&
                   p.r > 2 * p.b;  // the first player's colour
        }
        EXPECT_GT(opaque, size * size / 4);
        EXPECT_LT(opaque, size * size * 3 / 4);
        EXPECT_GT(red, size * size / 100);
        // Coming in from either side along the middle row, the first solid pixel is outline.
        const int y = size / 2;
        // An alpha below 128 counts as clear.
        int left = 0, right = size - 1;
        while (left < size && icon.at(left, y).a < 128) ++left;
        while (right >= 0 && icon.at(right, y).a < 128) --right;
        ASSERT_LT(left, right);
        EXPECT_TRUE(dark(icon.at(left, y))) << left;
        EXPECT_TRUE(dark(icon.at(right, y))) << right;
    }
}

TEST(IconTest, BmpKeepsAlphaAndTheGameReadsItsColours) {
    const ag::RgbaImage icon = ag::drawIcon(64);
    const ag::Bytes bmp = ag::encodeBmp32(icon);
    // A 14-byte file header and a 108-byte version 4 info header, then 4 bytes per pixel: 16506
    // bytes at size 64.
    ASSERT_EQ(bmp.size(), 14u + 108u + 64u * 64u * 4u);
    const uint8_t* info = bmp.data() + 14;
    EXPECT_EQ(le32(info), 108u);              // version 4 info header
    EXPECT_EQ(le32(info + 16), 3u);           // bit fields
    EXPECT_EQ(le32(info + 52), 0xFF000000u);  // the alpha mask
    const DecodedImagePtr decoded = decodeBmp("icon.bmp", bmp);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->image.width, 64);
    ASSERT_EQ(decoded->image.height, 64);
    int mismatches = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const ag::Rgba& p = icon.at(x, y);
            // The decoder gives three bytes per pixel in B, G, R order, top row first, with rows
            // pitch apart. Alpha is read from the BMP itself, whose rows run bottom-up, hence row
            // 63 - y.
            const uint8_t* bgr = decoded->pixels.data() + size_t(decoded->image.pitch) * y + 3 * x;
            const uint8_t alpha = bmp[14 + 108 + (size_t(63 - y) * 64 + x) * 4 + 3];
            mismatches += bgr[0] != p.b || bgr[1] != p.g || bgr[2] != p.r || alpha != p.a;
        }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace tessary
