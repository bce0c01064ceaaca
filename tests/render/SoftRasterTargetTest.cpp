#include <algorithm>
#include <set>

#include "support/SoftRaster.h"

namespace tessary {
namespace {

using namespace test;

TEST(SoftRasterTargetTest, ClearColourFillsEveryPixel) {
    const std::pair<std::uint32_t, std::uint16_t> cases[] = {
        {0x03808080, 0x4210}, {0x02FFFFFF, 0x7FFF}, {0x02000000, 0x0000}, {0x020708F8, 0x003F}};
    SoftRasterTarget t;
    ASSERT_TRUE(t.setSize(640, 360));
    for (const auto& [word, pixel] : cases) {
        t.clear(word);
        const auto p = pixels(t);
        EXPECT_EQ(std::count(p.begin(), p.end(), pixel), 640 * 360) << std::hex << word;
    }
}

TEST(SoftRasterTargetTest, ClearWithoutFlagsDoesNothing) {
    SoftRasterTarget t;
    prepare(t, 8, 8);
    t.clear(0x03123456);
    const auto colour = pixels(t);
    const auto depth = depths(t);
    const int bias = t.depthBias();
    t.clear(0x00FFFFFF);
    EXPECT_EQ(pixels(t), colour);
    EXPECT_EQ(depths(t), depth);
    EXPECT_EQ(t.depthBias(), bias);
}

TEST(SoftRasterTargetTest, DepthHalvesAlternateEveryThreeClears) {
    SoftRasterTarget t;
    ASSERT_TRUE(t.setSize(10, 6));
    const std::uint16_t* first = t.depthAllocation();
    const std::uint16_t* second = first + 60;
    EXPECT_EQ(t.depthBuffer(), first);
    EXPECT_EQ(t.depthBias(), 0xBFFF);
    const struct {
        const std::uint16_t* half;
        int bias;
    } after[] = {{second, 0xBFFF00}, {second, 0x7FFF00}, {second, 0x3FFF00}, {first, 0xBFFF00},
                 {first, 0x7FFF00},  {first, 0x3FFF00},  {second, 0xBFFF00}};
    for (const auto& step : after) {
        t.clear(CLEAR_DEPTH);
        EXPECT_EQ(t.depthBuffer(), step.half);
        EXPECT_EQ(t.depthBias(), step.bias);
        if (step.bias == 0xBFFF00) {  // a fresh half is completely clear
            EXPECT_TRUE(std::all_of(t.depthBuffer(), t.depthBuffer() + 60,
                                    [](std::uint16_t d) { return d == 0xFFFF; }));
        }
    }
}

// Across many frames, what the previous frames left in the depth buffer never hides a new
// pixel, even the farthest one over the nearest.
TEST(SoftRasterTargetTest, StaleDepthsNeverHideNewPixels) {
    SoftRasterTarget t;
    ASSERT_TRUE(t.setSize(16, 16));
    for (int frame = 0; frame < 12; ++frame) {
        t.clear(CLEAR_DEPTH | CLEAR_COLOUR);
        const std::uint32_t colour = frame % 2 ? 0xFF0000 : 0x00FF00;
        const float z = frame % 2 ? 1.0f : 0.0f;
        draw(t, {sv(0, 0, colour, z), sv(15.9f, 0, colour, z), sv(15.9f, 15.9f, colour, z),
                 sv(0, 15.9f, colour, z)});
        const auto p = pixels(t);
        const std::uint16_t expected = frame % 2 ? 0x7C00 : 0x03E0;
        EXPECT_EQ(std::count(p.begin(), p.begin() + 15 * 16, expected), 15 * 16)
            << "frame " << frame;
    }
}

TEST(SoftRasterTargetTest, TextureHandlesCountUpThenReuseTheLowestFree) {
    Image img(2, 2, [](int x, int y) { return x + y ? 0x00FF00u : 0xFF0000u; });
    SoftRasterTarget a, b;
    // The counter is shared by the process; other tests may have moved it already.
    const int c0 = SoftRasterTarget::textureCounter();
    const TextureHandle first = a.createTexture(img.image);
    EXPECT_EQ(first, c0 < 64 ? c0 : 1);
    // A second target continues the numbering; once it is used up, its own lowest free entry.
    EXPECT_EQ(b.createTexture(img.image), c0 < 63 ? c0 + 1 : 1);

    std::vector<TextureHandle> handles;
    for (TextureHandle h; (h = a.createTexture(img.image)) != 0;) handles.push_back(h);
    // Handles from the counter rise by one up to 63, then this table's free entries are
    // reused lowest first (b's handle is free here), until the table is full.
    const int counted = std::max(62 - c0, 0);
    ASSERT_EQ(handles.size(), 62u);
    for (int i = 0; i < counted; ++i) EXPECT_EQ(handles[i], first + 2 + i);
    EXPECT_TRUE(std::is_sorted(handles.begin() + counted, handles.end()));
    std::set<TextureHandle> all(handles.begin(), handles.end());
    all.insert(first);
    EXPECT_EQ(all.size(), 63u);
    EXPECT_EQ(*all.begin(), 1);
    EXPECT_EQ(*all.rbegin(), 63);

    a.releaseTexture(40);
    a.releaseTexture(7);
    EXPECT_EQ(a.texture(7), nullptr);
    EXPECT_EQ(a.createTexture(img.image), 7);
    EXPECT_EQ(a.createTexture(img.image), 40);
    EXPECT_EQ(a.createTexture(img.image), 0);
    a.releaseTexture(0);
    a.releaseTexture(500);  // out of the table: ignored
}

TEST(SoftRasterTargetTest, TexturesConvertToX1R5G5B5) {
    Image img(3, 2, [](int x, int y) {
        const std::uint32_t c[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF},
                                       {0x080808, 0xF8F8F8, 0x7F3F1F}};
        return c[y][x];
    });
    SoftRasterTarget t;
    const SoftTexture* tex = t.texture(t.createTexture(img.image));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width, 3);
    EXPECT_EQ(tex->height, 2);
    const std::uint16_t expected[2][3] = {{0x7C00, 0x03E0, 0x001F}, {0x0421, 0x7FFF, 0x3CE3}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(tex->texels[y * 256 + x], expected[y][x]) << x << "," << y;
}

TEST(SoftRasterTargetTest, LargeImagesAreReducedToFitTheRows) {
    // 600 x 4 stripes of 3 columns' period: a box filter over the reduction averages them.
    Image img(600, 300, [](int x, int) { return x % 2 ? 0xF8F8F8u : 0x000000u; });
    SoftRasterTarget t;
    const SoftTexture* tex = t.texture(t.createTexture(img.image));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width, 256);
    EXPECT_EQ(tex->height, 256);
    // Every texel averages several black and white columns: a mid grey, never pure black or
    // white as point sampling would give.
    for (int x = 0; x < 256; ++x) {
        const unsigned g = tex->texels[100 * 256 + x] & 31;
        EXPECT_TRUE(g >= 10 && g <= 21) << x << ": " << g;
    }
}

TEST(SoftRasterTargetTest, BadImagesAndSizesAreRefused) {
    Image img(2, 2, [](int, int) { return 0u; });
    SoftRasterTarget t;
    TextureImage noPixels = img.image;
    noPixels.pixels = nullptr;
    TextureImage shortPitch = img.image;
    shortPitch.pitch = 3;
    TextureImage zero = img.image;
    zero.height = 0;
    for (const TextureImage& bad : {noPixels, shortPitch, zero}) EXPECT_EQ(t.createTexture(bad), 0);
    for (const auto& [w, h] : {std::pair{0, 10}, {10, -1}, {100000, 10}})
        EXPECT_FALSE(t.setSize(w, h));
    // Without buffers, drawing and clearing do nothing.
    t.clear(CLEAR_DEPTH | CLEAR_COLOUR);
    draw(t, {sv(1, 1), sv(5, 1), sv(3, 5)});
    EXPECT_EQ(t.colourBuffer(), nullptr);
}

}  // namespace
}  // namespace tessary
