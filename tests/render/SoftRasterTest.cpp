/*
 * Checks the software rasteriser's fill, line, flag and fixed-point rules by drawing into small
 * targets and reading colours and depths back through the test helpers. Each drawing test prepares
 * a fresh target (cleared to black) and inspects it with at, pixels, depths or rowSpan afterwards.
 * Polygons keep a top-row-in, bottom-row-out rule, while a column shared by two neighbours is
 * written by both; lines cover both end rows. The vertex count travels in the low bits of the mode
 * passed to drawPolygon, next to flags such as PF_WIREFRAME.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "support/SoftRaster.h"

namespace tessary {
namespace {

using namespace test;

// The 16-bit value a vertex colour of 0xFF0000 is expected to produce; blue 0x0000FF shows up as
// 0x001F in the same tests.
constexpr std::uint16_t kRed = 0x7C00;

// Rows and columns touched by a polygon, read off the colour buffer (cleared to black).
std::pair<int, int> rowSpan(const SoftRasterTarget& t) {
    // Both stay -1 when no pixel is set, so callers test first == -1 for an empty target;
    // otherwise they are the topmost and bottommost rows holding any non-zero pixel.
    int first = -1, last = -1;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x)
            if (at(t, x, y) != 0) {
                if (first < 0) first = y;
                last = y;
            }
    return {first, last};
}

TEST(SoftRasterTest, TopRowInBottomRowOut) {
    // Each case is a rectangle from column 1 to 10 between y = top and y = bottom; the expected
    // rows run from trunc(top) to trunc(bottom) - 1, so 2.9..6.9 gives rows 2 to 5 and 2.0..2.9
    // gives 2 to 1, which is empty.
    struct Case {
        float top, bottom;
        int firstRow, lastRow;  // -1: nothing drawn
    } cases[] = {
        {2.0f, 6.0f, 2, 5},
        {2.9f, 6.9f, 2, 5},    // rows are trunc(y)
        {2.0f, 2.9f, -1, -1},  // less than one row: nothing
        {0.0f, 15.5f, 0, 14},
    };
    for (const Case& c : cases) {
        // A new target per case, so rows from an earlier rectangle cannot count.
        SoftRasterTarget t;
        prepare(t, 16, 16);
        draw(t, {sv(1, c.top, 0xFF0000), sv(10, c.top, 0xFF0000), sv(10, c.bottom, 0xFF0000),
                 sv(1, c.bottom, 0xFF0000)});
        EXPECT_EQ(rowSpan(t), std::make_pair(c.firstRow, c.lastRow)) << c.top << ".." << c.bottom;
    }
}

// The lower rectangle spans y 6.5 to 11, rows 6 to 10; the upper spans 1 to 6.5, rows 1 to 5,
// because trunc(6.5) = 6 is the upper one's excluded bottom row. PF_NO_ZTEST takes depth out of
// deciding which colour remains.
TEST(SoftRasterTest, SharedHorizontalEdgeBelongsToTheLowerPolygon) {
    SoftRasterTarget t;
    prepare(t, 16, 16);
    // Lower first, then upper: the upper polygon must not write the shared row 6.
    draw(t,
         {sv(2, 6.5f, 0x0000FF), sv(12, 6.5f, 0x0000FF), sv(12, 11, 0x0000FF), sv(2, 11, 0x0000FF)},
         PF_NO_ZTEST);
    draw(t,
         {sv(2, 1, 0xFF0000), sv(12, 1, 0xFF0000), sv(12, 6.5f, 0xFF0000), sv(2, 6.5f, 0xFF0000)},
         PF_NO_ZTEST);
    // Column 7 lies inside both rectangles: rows 1 to 5 must be red and rows 6 to 10 blue
    // (0x001F).
    for (int y = 1; y < 11; ++y) EXPECT_EQ(at(t, 7, y), y < 6 ? kRed : 0x001F) << "row " << y;
}

// Both rectangles include column 6 (x from 1 to 6.5 and from 6.5 to 12), so whichever is drawn
// second owns it; columns 5 and 7 belong to one side whatever the order.
TEST(SoftRasterTest, SharedVerticalEdgeColumnIsDrawnByBoth) {
    for (const bool leftFirst : {true, false}) {
        SoftRasterTarget t;
        prepare(t, 16, 16);
        auto left = [&] {
            draw(t,
                 {sv(1, 1, 0xFF0000), sv(6.5f, 1, 0xFF0000), sv(6.5f, 9, 0xFF0000),
                  sv(1, 9, 0xFF0000)},
                 PF_NO_ZTEST);
        };
        auto right = [&] {
            draw(t,
                 {sv(6.5f, 1, 0x0000FF), sv(12, 1, 0x0000FF), sv(12, 9, 0x0000FF),
                  sv(6.5f, 9, 0x0000FF)},
                 PF_NO_ZTEST);
        };
        leftFirst ? (left(), right()) : (right(), left());
        EXPECT_EQ(at(t, 6, 4), leftFirst ? 0x001F : kRed);
        EXPECT_EQ(at(t, 5, 4), kRed);
        EXPECT_EQ(at(t, 7, 4), 0x001F);
    }
}

// A quadrilateral split into two triangles along either diagonal covers exactly the pixels of
// the whole quadrilateral: no gaps along the shared edge.
TEST(SoftRasterTest, TrianglesCoverTheirQuadrilateralWithoutGaps) {
    // An irregular quadrilateral with fractional corners, so the shared diagonal crosses pixel
    // rows at many different offsets.
    const ScreenVertex q[4] = {sv(3.3f, 1.7f, 0xFF0000), sv(27.6f, 4.2f, 0xFF0000),
                               sv(22.1f, 28.9f, 0xFF0000), sv(1.2f, 21.4f, 0xFF0000)};
    SoftRasterTarget whole;
    prepare(whole, 32, 32);
    draw(whole, {q[0], q[1], q[2], q[3]});
    // d = 0 splits along q0-q2 into (q0, q1, q2) and (q2, q3, q0); d = 1 splits along q1-q3 into
    // (q1, q2, q3) and (q3, q0, q1), the modulo wrapping index 4 back to q0.
    for (const int d : {0, 1}) {
        SoftRasterTarget split;
        prepare(split, 32, 32);
        draw(split, {q[d], q[d + 1], q[d + 2]});
        draw(split, {q[d + 2], q[(d + 3) % 4], q[d]});
        EXPECT_EQ(pixels(split), pixels(whole)) << "diagonal " << d;
    }
}

// For each case, drawing with no mode flags must give exactly the pixels of drawing with the
// listed flag, on a checkered texture when textured; only the colour is shared by all three
// vertices, the other sv arguments differ per vertex.
TEST(SoftRasterTest, UniformColourIsDrawnAsFlatOrTextureOnly) {
    Image img(8, 8, [](int x, int y) { return ((x ^ y) & 1) ? 0xF0A040u : 0x3060C0u; });
    struct Case {
        std::uint32_t colour;
        bool textured;
        std::uint32_t equivalentFlag;
    } cases[] = {
        {0xFF3366CC, false, PF_FLAT},
        {0x00FFFFFF, false, PF_FLAT},
        {0x80FFFFFF, true, PF_TEXTURE_ONLY},  // alpha is not part of "white"
        {0xFF3366CC, true, PF_FLAT},
    };
    for (const Case& c : cases) {
        SoftRasterTarget a, b;
        prepare(a, 24, 24);
        prepare(b, 24, 24);
        // 0 is passed as the texture in the untextured cases.
        const TextureHandle ta = c.textured ? a.createTexture(img.image) : 0;
        const TextureHandle tb = c.textured ? b.createTexture(img.image) : 0;
        const ScreenVertex v0 = sv(2, 1, c.colour, 0.2f, 0, 0, 1.0f);
        const ScreenVertex v1 = sv(21, 3, c.colour, 0.6f, 1, 0, 0.5f);
        const ScreenVertex v2 = sv(12, 22, c.colour, 0.4f, 0.5f, 1, 0.8f);
        draw(a, {v0, v1, v2}, 0, ta);
        draw(b, {v0, v1, v2}, c.equivalentFlag, tb);
        EXPECT_EQ(pixels(a), pixels(b)) << std::hex << c.colour;
        // The triangle must cover (12, 8), so the comparison is never between two empty buffers.
        EXPECT_NE(at(a, 12, 8), 0);
    }
}

TEST(SoftRasterTest, TextureOnlyNeedsATextureAndExcludesFlat) {
    Image img(4, 4, [](int, int) { return 0xFFFFFFu; });
    SoftRasterTarget t;
    prepare(t, 16, 16);
    const TextureHandle tex = t.createTexture(img.image);
    // Neither PF_TEXTURE_ONLY without a texture nor PF_TEXTURE_ONLY combined with PF_FLAT may draw
    // anything, as the empty rowSpan below requires.
    draw(t, {sv(1, 1), sv(14, 1), sv(8, 14)}, PF_TEXTURE_ONLY);
    draw(t, {sv(1, 1), sv(14, 1), sv(8, 14)}, PF_TEXTURE_ONLY | PF_FLAT, tex);
    EXPECT_EQ(rowSpan(t).first, -1);
    draw(t, {sv(1, 1), sv(14, 1), sv(8, 14)}, PF_TEXTURE_ONLY, tex);
    // Only the draw with a texture and no PF_FLAT fills, and the all-white texture comes out as
    // 0x7FFF.
    EXPECT_EQ(at(t, 8, 4), 0x7FFF);
}

TEST(SoftRasterTest, DepthOptions) {
    // A near polygon drawn first, then a far one over it, with the flags given to each.
    struct Case {
        std::uint32_t nearFlags, farFlags;
        std::uint16_t expected;
        bool depthUnchangedByNear;
    } cases[] = {
        {0, 0, kRed, false},              // far fails the test
        {PF_NO_ZWRITE, 0, 0x001F, true},  // near left no depth: far overwrites
        {0, PF_NO_ZTEST, 0x001F, false},  // far ignores the test
        {PF_NO_ZTEST | PF_NO_ZWRITE, 0, 0x001F, true},
    };
    for (const Case& c : cases) {
        SoftRasterTarget t;
        prepare(t, 16, 16);
        // Snapshot of the depth buffer before the near triangle, so the test can tell whether that
        // draw wrote depth; only the cases with PF_NO_ZWRITE on the near draw expect it unchanged.
        const auto before = depths(t);
        draw(t, {sv(1, 1, 0xFF0000, 0.1f), sv(14, 1, 0xFF0000, 0.1f), sv(14, 14, 0xFF0000, 0.1f)},
             c.nearFlags);
        EXPECT_EQ(depths(t) == before, c.depthUnchangedByNear);
        draw(t, {sv(1, 1, 0x0000FF, 0.9f), sv(14, 1, 0x0000FF, 0.9f), sv(14, 14, 0x0000FF, 0.9f)},
             c.farFlags);
        // (10, 4) is inside both triangles, which share their corners; red means the far draw was
        // rejected, 0x001F that it overwrote.
        EXPECT_EQ(at(t, 10, 4), c.expected) << std::hex << c.nearFlags << " " << c.farFlags;
    }
}

TEST(SoftRasterTest, VertexCountsOutsideThreeToThirtyOneAreRefused) {
    for (const int n : {0, 1, 2, 3, 31, 32}) {
        // n points on a convex arc, top vertex first.
        ScreenVertex ring[32];
        const ScreenVertex* ptrs[32];
        for (int i = 0; i < n; ++i) {
            // Angles start at 0.1 and cover 3 radians of a circle of radius 14 around (16, 16), so
            // the points stay distinct and within the 32 x 32 target for every n.
            const float a = 0.1f + 3.0f * static_cast<float>(i) / static_cast<float>(n);
            ring[i] = sv(16 + 14 * std::sin(a), 16 - 14 * std::cos(a), 0xFF0000);
            ptrs[i] = &ring[i];
        }
        SoftRasterTarget t;
        prepare(t, 32, 32);
        // The count goes in the mode argument with no other flags; 0, 1, 2 and 32 must leave the
        // target empty, while 3 and 31 must draw.
        t.drawPolygon(ptrs, static_cast<std::uint32_t>(n), 0);
        EXPECT_EQ(rowSpan(t).first != -1, n >= 3 && n <= 31) << n;
    }
}

// Records line calls instead of drawing.
class LineRecorder : public SoftRasterTarget {
public:
    // One entry per drawLine call, in call order, with the matching mode at the same index in
    // modes; the base drawLine is not called, so nothing reaches the colour buffer.
    std::vector<std::pair<const ScreenVertex*, const ScreenVertex*>> lines;
    std::vector<std::uint32_t> modes;
    void drawLine(const ScreenVertex* a, const ScreenVertex* b, std::uint32_t mode) override {
        lines.emplace_back(a, b);
        modes.push_back(mode);
    }
};

TEST(SoftRasterTest, WireframeDrawsTheClosedOutlineThroughDrawLine) {
    for (const int n : {3, 5}) {
        LineRecorder t;
        prepare(t, 16, 16);
        ScreenVertex v[5] = {sv(1, 1), sv(9, 1), sv(14, 7), sv(8, 14), sv(2, 9)};
        const ScreenVertex* ptrs[5] = {&v[0], &v[1], &v[2], &v[3], &v[4]};
        t.drawPolygon(ptrs, static_cast<std::uint32_t>(n) | PF_WIREFRAME, 0);
        ASSERT_EQ(t.lines.size(), static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(t.lines[i].first, ptrs[i]);
            EXPECT_EQ(t.lines[i].second, ptrs[(i + n - 1) % n]);
            EXPECT_EQ(t.modes[i], 0xFFFFu);
        }
        EXPECT_EQ(rowSpan(t).first, -1);  // nothing filled
    }
}

TEST(SoftRasterLineTest, OnePixelPerRowEndingInTheSecondColour) {
    SoftRasterTarget t;
    prepare(t, 16, 16);
    // A vertical line at x 3.5 between y 2.7 and 12.2 must cover rows 2 through 12 with one pixel
    // each, so unlike polygons both end rows, trunc(2.7) and trunc(12.2), are drawn.
    const ScreenVertex a = sv(3.5f, 12.2f, 0x0000FF, 0.5f);
    const ScreenVertex b = sv(3.5f, 2.7f, 0xFF0000, 0.5f);
    t.drawLine(&a, &b, 0);  // drawn from the upper end whatever the order
    for (int y = 0; y < 16; ++y) {
        int count = 0;
        for (int x = 0; x < 16; ++x) count += at(t, x, y) != 0;
        EXPECT_EQ(count, y >= 2 && y <= 12 ? 1 : 0) << "row " << y;
    }
    // Colour steps once before the first pixel, so the last row shows the lower end's colour.
    EXPECT_EQ(at(t, 3, 12), 0x001F);
    // The top pixel is not the upper end's pure colour, since the colour has already stepped once
    // toward the lower end.
    EXPECT_NE(at(t, 3, 2), kRed);
}

TEST(SoftRasterLineTest, StaysInsideTheFrameWhenRoundingCarriesPastAnEdge) {
    SoftRasterTarget t;
    prepare(t, 8, 8);
    // The 24.8 column step of this line would carry the second row to column -1.
    const ScreenVertex a = sv(0.9f, 0.0f, 0xFF0000, 0.5f);
    const ScreenVertex b = sv(0.0f, 1.5f, 0xFF0000, 0.5f);
    t.drawLine(&a, &b, 0);
    EXPECT_NE(at(t, 0, 0), 0);
    EXPECT_NE(at(t, 0, 1), 0);
    // Column 7 of row 0 must stay clear; the line is expected only in column 0.
    EXPECT_EQ(at(t, 7, 0), 0);
}

TEST(SoftRasterFixedPointTest, XRoundsToNearestEvenAndDepthTruncates) {
    const std::pair<float, std::int32_t> xs[] = {
        {0.0f, 0},       {1.0f, 256},       {0.5f / 256, 0}, {1.5f / 256, 2},
        {2.5f / 256, 2}, {639.75f, 163776}, {3.3f, 845}};
    // The expected values fit x * 256 rounded to nearest with ties to even: 1.5/256 gives 1.5 ->
    // 2, 2.5/256 gives 2.5 -> 2, 3.3 gives 844.8 -> 845, and 639.75 gives exactly 163776.
    for (const auto& [x, fixed] : xs) EXPECT_EQ(softraster::fixX(x), fixed) << x;
    // The depth expectations fit trunc(z * 4194304) + 128: 0.5 gives 2097152 + 128 = 2097280, and
    // 1.0 gives 4194304 + 128 = 4194432.
    EXPECT_EQ(softraster::fixDepth(0.0f), 128);
    EXPECT_EQ(softraster::fixDepth(1.0f), 4194432);
    EXPECT_EQ(softraster::fixDepth(0.5f), 2097280);
}

}  // namespace
}  // namespace tessary
