#pragma once

#include <climits>
#include <cstdint>
#include <memory>

#include "render/RenderDevice.h"

namespace tessary {

// A software texture: rows of exactly 256 texels (X1R5G5B5), fetched at
// (row & 0xFF) * 256 + (column & 0xFF). All 256 rows are allocated whatever the height, and
// the texels past the image's width and height repeat its last column and row, so a
// coordinate that strays just outside the image never reads outside the record.
struct SoftTexture {
    static constexpr int kSide = 256;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::unique_ptr<std::uint16_t[]> texels;  // kSide * kSide
};

// Spare pixels the colour and depth buffers carry past their end: the span loops work in
// blocks of eight and may read and write back (unchanged) up to seven pixels past a span.
inline constexpr int kRasterPadding = 8;

// What the rasteriser draws into: the colour buffer, the current depth half and the depth
// bias. Both buffers hold width * height pixels plus kRasterPadding. fillPolygon and drawLine
// write only rows rowBegin .. rowEnd - 1 (a band of the frame, for drawing it on several
// threads); the edges still step through the rows outside, so the pixels drawn are the same.
struct RasterSurface {
    std::uint16_t* colour = nullptr;
    std::uint16_t* depth = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    int depthBias = 0;
    int rowBegin = 0;
    int rowEnd = INT_MAX;
};

namespace softraster {

// x in 24.8 fixed point, rounded to nearest (ties to even) through the float-bias trick;
// valid for 0 <= x * 256 < 4194304.
std::int32_t fixX(float x);

// Depth value before the bias: trunc(z * 4194304 + 128).
std::int32_t fixDepth(float z);

// The row a vertex at y starts or ends on: y kept within 0 .. height (NaN gives 0), truncated.
inline int vertexRow(float y, int height) {
    const float atLeast = y > 0.0f ? y : 0.0f;
    const float h = static_cast<float>(height);
    return static_cast<int>(atLeast < h ? atLeast : h);
}

// Fills one convex polygon of n (1..31) vertices; texture null means untextured. Applies the
// automatic colour mode (uniform colour: flat, or texture only when white and textured) and
// picks one of the specialised span loops. Vertices are kept within the surface, so no input
// writes outside the buffers.
void fillPolygon(const RasterSurface& surface, const ScreenVertex* const* vertices, int n,
                 std::uint32_t mode, const SoftTexture* texture);

// The same polygon through span loops that draw one pixel at a time: the plain statement of
// the arithmetic, which the eight-pixel loops must match bit for bit (tests compare them).
void fillPolygonReference(const RasterSurface& surface, const ScreenVertex* const* vertices, int n,
                          std::uint32_t mode, const SoftTexture* texture);

// One pixel per row from a to b with Gouraud colour, depth-tested and depth-written.
void drawLine(const RasterSurface& surface, const ScreenVertex& a, const ScreenVertex& b);

}  // namespace softraster
}  // namespace tessary
