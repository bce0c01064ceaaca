#include <algorithm>
#include <cmath>
#include <random>

#include "support/SoftRaster.h"

namespace tessary {
namespace {

using namespace test;

// Frames of random polygons in every mode (many reaching the frame's right edge, where the
// eight-pixel loops spill into the next row), lines and outlines, with clears between frames
// and a texture made in the middle of one; drawn with the given number of threads.
struct Drawn {
    std::vector<std::uint16_t> colour, depth;
};

Drawn drawScene(int threads, int width, int height, unsigned seed, int polygons = 80) {
    std::mt19937 rng(seed);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    Image img(40, 24, [](int x, int y) {
        return static_cast<std::uint32_t>(x * 6151 + y * 40503) * 2654435761u >> 8;
    });

    SoftRasterTarget t;
    EXPECT_TRUE(t.setSize(width, height));
    t.setThreads(threads);
    TextureHandle textures[3] = {0, t.createTexture(img.image), 0};
    Drawn last;
    for (int frame = 0; frame < 6; ++frame) {
        t.clear(CLEAR_DEPTH | (frame % 3 == 2 ? 0 : CLEAR_COLOUR) |
                (static_cast<std::uint32_t>(rng()) & CLEAR_COLOUR_MASK));
        for (int poly = 0; poly < polygons; ++poly) {
            if (frame == 1 && poly == 40) textures[2] = t.createTexture(img.image);
            const int n = 3 + static_cast<int>(rng() % 6);
            const float cx = uniform(0, static_cast<float>(width) * 1.2f),
                        cy = uniform(0, static_cast<float>(height));
            const float radius = uniform(1, 40), start = uniform(0, 6.283f);
            std::vector<ScreenVertex> verts;
            for (int i = 0; i < n; ++i) {
                const float angle = start + 6.283f * static_cast<float>(i) / static_cast<float>(n);
                verts.push_back(sv(std::clamp(cx + radius * std::cos(angle), 0.0f, width - 0.01f),
                                   std::clamp(cy + radius * std::sin(angle), 0.0f, height - 0.01f),
                                   rng() % 4 == 0 ? 0xFFFFFFFF : static_cast<std::uint32_t>(rng()),
                                   uniform(0, 1), uniform(-3, 3), uniform(-3, 3),
                                   uniform(0.05f, 2)));
            }
            std::vector<const ScreenVertex*> ptrs;
            for (const ScreenVertex& v : verts) ptrs.push_back(&v);
            const std::uint32_t kind = rng() % 10;
            if (kind == 0) {
                t.drawLine(ptrs[0], ptrs[1], 0xFFFF);
                continue;
            }
            const std::uint32_t flags =
                (kind == 1 ? PF_WIREFRAME : 0) | (rng() % 2 ? PF_FLAT : 0) |
                (rng() % 3 == 0 ? PF_TEXTURE_ONLY : 0) | (rng() % 2 ? PF_AFFINE : 0) |
                (rng() % 3 == 0 ? PF_NO_ZTEST : 0) | (rng() % 3 == 0 ? PF_NO_ZWRITE : 0);
            t.drawPolygon(ptrs.data(), static_cast<std::uint32_t>(n) | flags, textures[rng() % 3]);
        }
        t.flush();
        last = {pixels(t), depths(t)};
    }
    return last;
}

TEST(RasterWorkersTest, BandsDrawWhatOneThreadDraws) {
    const struct { int width, height; } sizes[] = {{96, 64}, {61, 6}, {8, 3}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        const Drawn one = drawScene(1, size.width, size.height, 7);
        for (int threads : {2, 3}) {
            const Drawn many = drawScene(threads, size.width, size.height, 7);
            EXPECT_EQ(one.colour, many.colour) << threads << " threads";
            EXPECT_EQ(one.depth, many.depth) << threads << " threads";
        }
    }
}

// The workers draw while a frame is submitted, a batch at a time; a frame of more commands
// than the records hold is drawn in several goes. Either way the picture is one thread's.
TEST(RasterWorkersTest, LongFramesDrawWhatOneThreadDraws) {
    const int polygons = static_cast<int>(SoftRasterTarget::kCommandRoom) + 700;
    const Drawn one = drawScene(1, 96, 64, 11, polygons);
    const Drawn two = drawScene(2, 96, 64, 11, polygons);
    EXPECT_EQ(one.colour, two.colour);
    EXPECT_EQ(one.depth, two.depth);
}

TEST(RasterWorkersTest, NothingRecordedIsLostAtReadback) {
    SoftRasterTarget t;
    prepare(t, 16, 16);
    t.setThreads(2);
    draw(t, {sv(0, 0, 0xFF0000), sv(16, 0, 0xFF0000), sv(16, 16, 0xFF0000), sv(0, 16, 0xFF0000)});
    std::vector<std::uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(t.readFrame(rgb, w, h));
    EXPECT_EQ(rgb[0], 0xFF);
    EXPECT_EQ(rgb[3 * (16 * 16) - 3], 0xFF);
}

}  // namespace
}  // namespace tessary
