/*
 * Fills polygons and draws lines straight onto a RasterSurface laid over plain vectors, with
 * vertices picked at random from tables of NaN, infinite, huge and out-of-frame values, then
 * checks that marked guard zones around both buffers and the padding past the frame still hold
 * their mark. A SoftRasterTarget serves only to build the texture used on half of the polygons.
 */
#include <array>
#include <cmath>
#include <limits>
#include <random>

#include "support/SoftRaster.h"

namespace tessary {
namespace {

using namespace test;

// Whatever the vertices hold (NaN, infinities, huge values, points outside the frame), the
// rasteriser writes only inside its buffers: guard zones around them stay untouched.
TEST(SoftRasterBoundsTest, GarbageVerticesNeverWriteOutsideTheBuffers) {
    constexpr int W = 40, H = 24, kGuard = 64;
    constexpr std::uint16_t kMark = 0xA5A5;
    // Each buffer holds the frame, the raster padding, and kGuard marked pixels on either side.
    constexpr std::size_t kSize = W * H + kRasterPadding;
    std::vector<std::uint16_t> colour(kSize + 2 * kGuard, kMark), depth(kSize + 2 * kGuard, kMark);
    // The surface starts kGuard pixels in, so any write before pixel 0 or past the padding lands
    // in a guard zone.
    const RasterSurface surface{colour.data() + kGuard, depth.data() + kGuard, W, H, W, 0x3FFF00};

    Image tile(256, 256,
               [](int x, int y) { return static_cast<std::uint32_t>(x * 977 + y * 131); });
    SoftRasterTarget holder;
    // The texture belongs to holder, which must outlive the loop.
    const SoftTexture* texture = holder.texture(holder.createTexture(tile.image));
    ASSERT_NE(texture, nullptr);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::array<float, 12> xs = {nan,  inf,   -inf,       -1e9f, -5.0f,    -0.5f,
                                      0.0f, 20.3f, W - 0.001f, W,     W + 3.0f, 1e9f};
    const std::array<float, 12> ys = {nan,  inf,   -inf,       -1e9f, -5.0f,    -0.5f,
                                      0.0f, 11.7f, H - 0.001f, H,     H + 3.0f, 1e9f};
    const std::array<float, 8> zs = {nan, -1e30f, -1.0f, 0.0f, 0.5f, 1.0f, 2.0f, 1e30f};
    const std::array<float, 7> rhws = {0.0f, -1.0f, nan, 1e-30f, 1.0f, 1e30f, inf};
    const std::array<float, 6> uvs = {nan, -1e9f, 0.0f, 1.0f, 40.0f, 1e9f};

    std::mt19937 rng(7);
    // Every draw of rng advances one shared sequence, so seed 7 always replays the same polygons.
    auto pick = [&](const auto& table) { return table[rng() % table.size()]; };
    for (int i = 0; i < 4000; ++i) {
        const int n = 3 + static_cast<int>(rng() % 6);
        std::vector<ScreenVertex> verts;
        for (int k = 0; k < n; ++k)
            verts.push_back(ScreenVertex{pick(xs), pick(ys), pick(zs), pick(rhws),
                                         static_cast<std::uint32_t>(rng()), pick(uvs), pick(uvs)});
        std::vector<const ScreenVertex*> ptrs;
        for (const ScreenVertex& v : verts) ptrs.push_back(&v);
        // A random subset of the bits in this mask, combined below with the vertex count.
        const std::uint32_t flags = static_cast<std::uint32_t>(rng()) & 0x760000;
        softraster::fillPolygon(surface, ptrs.data(), n, static_cast<std::uint32_t>(n) | flags,
                                rng() % 2 ? texture : nullptr);
        // Lines use the first two vertices, which may be any of the same extreme values.
        softraster::drawLine(surface, verts[0], verts[1]);
    }
    for (int g = 0; g < kGuard; ++g) {
        EXPECT_EQ(colour[g], kMark);
        EXPECT_EQ(depth[g], kMark);
        // The guard after the buffer starts past the padding, at kGuard + kSize.
        EXPECT_EQ(colour[kGuard + kSize + g], kMark);
        EXPECT_EQ(depth[kGuard + kSize + g], kMark);
    }
    // The spare pixels past the frame may be read and written back, never changed.
    for (std::size_t p = W * H; p < kSize; ++p) {
        EXPECT_EQ(colour[kGuard + p], kMark);
        EXPECT_EQ(depth[kGuard + p], kMark);
    }
}

}  // namespace
}  // namespace tessary
