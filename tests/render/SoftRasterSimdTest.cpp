#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "support/SoftRaster.h"

namespace tessary {
namespace {

using namespace test;

// Ranges of the random polygons' vertex data.
struct Ranges {
    float minRadius, maxRadius;  // polygon size in pixels
    float farSpread;             // texture coordinates reach +-farSpread on a third of vertices
    float minZ, maxZ;
    float minRhw, maxRhw;
};

// The eight-pixel span loops against the one-pixel reference: random convex polygons in
// every mode, with random depths, colours, texture coordinates (also far outside 0..1) and
// perspective factors, must give identical colour and depth buffers.
void compareWithReference(const Ranges& range, unsigned seed) {
    constexpr int W = 96, H = 64;
    std::mt19937 rng(seed);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };

    Image img(40, 24, [](int x, int y) {
        return static_cast<std::uint32_t>(x * 6151 + y * 40503) * 2654435761u >> 8;
    });
    Image tile(256, 256, [](int x, int y) {
        return static_cast<std::uint32_t>((x * 31) ^ (y * 57)) * 0x010307u;
    });
    SoftRasterTarget holder;
    const SoftTexture* textures[3] = {nullptr, holder.texture(holder.createTexture(img.image)),
                                      holder.texture(holder.createTexture(tile.image))};
    ASSERT_NE(textures[1], nullptr);
    ASSERT_NE(textures[2], nullptr);

    std::vector<std::uint16_t> colourA(W * H + kRasterPadding), colourB(W * H + kRasterPadding),
        depthA(W * H + kRasterPadding), depthB(W * H + kRasterPadding);
    for (int frame = 0; frame < 40; ++frame) {
        std::uint16_t fillColour = static_cast<std::uint16_t>(rng());
        std::fill(colourA.begin(), colourA.end(), fillColour);
        std::fill(colourB.begin(), colourB.end(), fillColour);
        std::fill(depthA.begin(), depthA.end(), 0xFFFF);
        std::fill(depthB.begin(), depthB.end(), 0xFFFF);
        const int bias = std::array{0xBFFF, 0xBFFF00, 0x7FFF00, 0x3FFF00}[frame % 4];
        const RasterSurface a{colourA.data(), depthA.data(), W, H, W, bias};
        const RasterSurface b{colourB.data(), depthB.data(), W, H, W, bias};

        for (int poly = 0; poly < 60; ++poly) {
            // A convex polygon: points at increasing angles around a centre.
            const int n = 3 + static_cast<int>(rng() % 6);
            const float cx = uniform(0, W), cy = uniform(0, H),
                        radius = uniform(range.minRadius, range.maxRadius);
            const float start = uniform(0, 6.283f);
            std::vector<ScreenVertex> verts;
            for (int i = 0; i < n; ++i) {
                const float angle = start + 6.283f * static_cast<float>(i) / static_cast<float>(n);
                const float x = std::clamp(cx + radius * std::cos(angle), 0.0f, W - 0.01f);
                const float y = std::clamp(cy + radius * std::sin(angle), 0.0f, H - 0.01f);
                const std::uint32_t colour =
                    rng() % 4 == 0 ? 0xFFFFFFFF : static_cast<std::uint32_t>(rng());
                const float spread = rng() % 3 == 0 ? range.farSpread : 1.0f;
                verts.push_back(sv(x, y, colour, uniform(range.minZ, range.maxZ),
                                   uniform(-spread, spread), uniform(-spread, spread),
                                   uniform(range.minRhw, range.maxRhw)));
            }
            std::vector<const ScreenVertex*> ptrs;
            for (const ScreenVertex& v : verts) ptrs.push_back(&v);
            const std::uint32_t flags =
                (rng() % 2 ? PF_FLAT : 0) | (rng() % 3 == 0 ? PF_TEXTURE_ONLY : 0) |
                (rng() % 2 ? PF_AFFINE : 0) | (rng() % 3 == 0 ? PF_NO_ZTEST : 0) |
                (rng() % 3 == 0 ? PF_NO_ZWRITE : 0);
            const SoftTexture* texture = textures[rng() % 3];
            softraster::fillPolygon(a, ptrs.data(), n, static_cast<std::uint32_t>(n) | flags,
                                    texture);
            softraster::fillPolygonReference(b, ptrs.data(), n,
                                             static_cast<std::uint32_t>(n) | flags, texture);
        }
        ASSERT_EQ(colourA, colourB) << "frame " << frame;
        ASSERT_EQ(depthA, depthB) << "frame " << frame;
    }
}

TEST(SoftRasterSimdTest, MatchesTheReferenceBitForBit) {
    compareWithReference({2, 70, 6, 0, 1, 0.05f, 2}, 12345);
}

// Small polygons (mostly spans of one to a few pixels), and vertex data at the edges of the
// fixed-point ranges: texture coordinates whose U and V wrap and whose differences need 33
// bits, depths far outside 0..1, perspective factors from tiny to huge.
TEST(SoftRasterSimdTest, MatchesTheReferenceForSmallPolygonsAndExtremeValues) {
    const struct {
        Ranges range;
        unsigned seed;
    } cases[] = {
        {{0.2f, 4, 6, 0, 1, 0.05f, 2}, 1},
        {{2, 70, 60000, -16, 16, 0.05f, 2}, 2},
        {{0.5f, 40, 3000, -20, 20, 0.0001f, 80}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        compareWithReference(c.range, c.seed);
    }
}

}  // namespace
}  // namespace tessary
