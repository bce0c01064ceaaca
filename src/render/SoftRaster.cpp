#include "render/SoftRaster.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <utility>

namespace tessary::softraster {
namespace {

// Float to int truncating toward zero, saturating instead of overflowing (NaN gives 0), so
// absurd vertex data gives a wrong picture rather than undefined behaviour.
inline std::int32_t toInt(float f)
{
    if (f >= 2147483648.0f)
        return INT32_MAX;
    if (f > -2147483648.0f)
        return static_cast<std::int32_t>(f);
    return f != f ? 0 : INT32_MIN;
}

inline float clampTo(float f, float lo, float hi)
{
    if (!(f >= lo)) // also catches NaN
        return lo;
    return f > hi ? hi : f;
}

// Depths are clamped generously: in-range values pass untouched, absurd ones cannot overflow.
inline float clampZ(float z) { return clampTo(z, -16.0f, 16.0f); }

// Per-row and per-pixel steps: truncating integer division of the difference. The difference
// is taken in 64 bits so far-apart values cannot overflow.
inline std::int32_t step(std::int32_t target, std::int32_t current, int count)
{
    return static_cast<std::int32_t>((static_cast<std::int64_t>(target) - current) / count);
}

enum class Tex { None, Perspective, Affine };
enum class Col { Gouraud, Flat, TextureOnly };

// A vertex in the rasteriser's fixed-point formats.
struct Prepared {
    int row;
    std::int32_t x, d, q, u, v, r, g, b;
};

// An edge walker: the vertex it runs to, the current values and their per-row steps.
struct Walker {
    int endRow;
    int index;
    std::int32_t x, u, v, d, q;
    std::int32_t dx, du, dv, dd, dq;
    std::int32_t r, g, b;
    std::int32_t dr, dg, db;
};

// Values that stay fixed over one polygon.
struct PolyConst {
    const std::uint16_t* texels;
    std::uint16_t flatPixel; // untextured flat colour
    std::uint32_t fr, fg, fb; // flat colour bytes, for modulation
};

template <Col C>
inline std::uint16_t untexturedPixel(std::int32_t r, std::int32_t g, std::int32_t b,
                                     const PolyConst& pc)
{
    if constexpr (C == Col::Flat)
        return pc.flatPixel;
    else
        return static_cast<std::uint16_t>((r >> 11) << 10 | (g >> 11) << 5 | (b >> 11));
}

template <Col C>
inline std::uint16_t texturedPixel(std::uint32_t texel, std::uint32_t r, std::uint32_t g,
                                   std::uint32_t b, const PolyConst& pc)
{
    if constexpr (C == Col::TextureOnly) {
        return static_cast<std::uint16_t>(texel);
    } else {
        const std::uint32_t tr = (texel >> 10) & 31, tg = (texel >> 5) & 31, tb = texel & 31;
        if constexpr (C == Col::Gouraud)
            return static_cast<std::uint16_t>(((tr * r) >> 16 & 31) << 10
                                              | ((tg * g) >> 16 & 31) << 5 | ((tb * b) >> 16 & 31));
        else
            return static_cast<std::uint16_t>(((tr * pc.fr) >> 8 & 31) << 10
                                              | ((tg * pc.fg) >> 8 & 31) << 5
                                              | ((tb * pc.fb) >> 8 & 31));
    }
}

// One row of a polygon, from the left walker's column through the right walker's column.
template <Tex T, Col C, bool ZTest, bool ZWrite>
inline void span(std::uint16_t* colourRow, std::uint16_t* depthRow, const Walker& left,
                 const Walker& right, const PolyConst& pc)
{
    constexpr bool kDepth = ZTest || ZWrite;
    constexpr bool kRgb = C == Col::Gouraud;

    const int x0 = left.x >> 8;
    const int count = (right.x >> 8) - x0 + 1;
    if (count <= 0)
        return;
    std::uint16_t* const c = colourRow + x0;
    std::uint16_t* const z = depthRow + x0;

    if constexpr (T == Tex::None && C == Col::Flat && !kDepth) {
        std::fill_n(c, count, pc.flatPixel);
        return;
    }

    std::int32_t d = left.d, dd = 0;
    if constexpr (kDepth)
        dd = step(right.d, left.d, count);
    std::int32_t r = left.r, g = left.g, b = left.b, dr = 0, dg = 0, db = 0;
    if constexpr (kRgb) {
        dr = step(right.r, left.r, count);
        dg = step(right.g, left.g, count);
        db = step(right.b, left.b, count);
    }
    // Texel coordinates in 8.8, kept unsigned so they wrap like the texture does.
    std::uint32_t s = 0, t = 0;
    int i = 0;

    auto run = [&](int end, std::int32_t ds, std::int32_t dt) {
        for (; i < end; ++i) {
            const auto zv = static_cast<std::uint16_t>(d >> 8);
            if (!ZTest || zv <= z[i]) {
                if constexpr (ZWrite)
                    z[i] = zv;
                if constexpr (T == Tex::None) {
                    c[i] = untexturedPixel<C>(r, g, b, pc);
                } else {
                    const std::uint32_t texel = pc.texels[(t & 0xFF00) | ((s >> 8) & 0xFF)];
                    c[i] = texturedPixel<C>(texel, static_cast<std::uint32_t>(r),
                                            static_cast<std::uint32_t>(g),
                                            static_cast<std::uint32_t>(b), pc);
                }
            }
            if constexpr (kDepth)
                d += dd;
            if constexpr (kRgb) {
                r += dr;
                g += dg;
                b += db;
            }
            if constexpr (T != Tex::None) {
                s += static_cast<std::uint32_t>(ds);
                t += static_cast<std::uint32_t>(dt);
            }
        }
    };

    if constexpr (T == Tex::Perspective) {
        // U, V and Q run linearly; the true texel position is their quotient, taken at the
        // span's start and after every 8 pixels, with linear steps in between.
        std::int32_t u = left.u, v = left.v, q = left.q;
        const std::int32_t du = step(right.u, left.u, count);
        const std::int32_t dv = step(right.v, left.v, count);
        const std::int32_t dq = step(right.q, left.q, count);
        s = static_cast<std::uint32_t>(u / q) << 8;
        t = static_cast<std::uint32_t>(v / q) << 8;
        int remaining = count;
        while (remaining > 8) {
            u += du * 8;
            v += dv * 8;
            q += dq * 8;
            const std::uint32_t s2 = static_cast<std::uint32_t>(u / q) << 8;
            const std::uint32_t t2 = static_cast<std::uint32_t>(v / q) << 8;
            run(i + 8, static_cast<std::int32_t>(s2 - s) >> 3, static_cast<std::int32_t>(t2 - t) >> 3);
            remaining -= 8;
        }
        u += du * remaining;
        v += dv * remaining;
        q += dq * remaining;
        const std::uint32_t s2 = static_cast<std::uint32_t>(u / q) << 8;
        const std::uint32_t t2 = static_cast<std::uint32_t>(v / q) << 8;
        run(count, static_cast<std::int32_t>(s2 - s) / remaining,
            static_cast<std::int32_t>(t2 - t) / remaining);
    } else if constexpr (T == Tex::Affine) {
        s = static_cast<std::uint32_t>(left.u);
        t = static_cast<std::uint32_t>(left.v);
        run(count, step(right.u, left.u, count), step(right.v, left.v, count));
    } else {
        run(count, 0, 0);
    }
}

// Walks the polygon's left-going and right-going edges from the top vertex down, one span per
// row. The top row is drawn, the bottom row (the lowest vertex's) is not.
template <Tex T, Col C, bool ZTest, bool ZWrite>
void walk(const RasterSurface& surface, const Prepared* pv, int n, int top, const PolyConst& pc)
{
    constexpr bool kDepth = ZTest || ZWrite;
    constexpr bool kUv = T != Tex::None;
    constexpr bool kQ = T == Tex::Perspective;
    constexpr bool kRgb = C == Col::Gouraud;

    const Prepared& start = pv[top];
    Walker w[2];
    for (Walker& wk : w) {
        wk = {};
        wk.endRow = start.row;
        wk.index = top;
        wk.x = start.x;
        wk.d = start.d;
        wk.q = start.q;
        wk.u = start.u;
        wk.v = start.v;
        wk.r = start.r;
        wk.g = start.g;
        wk.b = start.b;
    }

    int row = start.row;
    int advances = 0;
    std::uint16_t* colourRow = surface.colour + static_cast<std::ptrdiff_t>(row) * surface.pitch;
    std::uint16_t* depthRow = surface.depth + static_cast<std::ptrdiff_t>(row) * surface.pitch;

    for (;;) {
        for (int k = 0; k < 2; ++k) {
            Walker& wk = w[k];
            while (row >= wk.endRow) {
                if (advances == n)
                    return;
                ++advances;
                const int next = k == 0 ? (wk.index == 0 ? n - 1 : wk.index - 1)
                                        : (wk.index == n - 1 ? 0 : wk.index + 1);
                const Prepared& p = pv[next];
                wk.index = next;
                wk.endRow = p.row;
                const int h = p.row - row + 1;
                if (h <= 0)
                    continue;
                wk.dx = step(p.x, wk.x, h);
                wk.x += wk.dx;
                if constexpr (kDepth) {
                    wk.dd = step(p.d, wk.d, h);
                    wk.d += wk.dd;
                }
                if constexpr (kQ) {
                    wk.dq = step(p.q, wk.q, h);
                    wk.q += wk.dq;
                }
                if constexpr (kUv) {
                    wk.du = step(p.u, wk.u, h);
                    wk.u += wk.du;
                    wk.dv = step(p.v, wk.v, h);
                    wk.v += wk.dv;
                }
                if constexpr (kRgb) {
                    wk.dr = step(p.r, wk.r, h);
                    wk.r += wk.dr;
                    wk.dg = step(p.g, wk.g, h);
                    wk.g += wk.dg;
                    wk.db = step(p.b, wk.b, h);
                    wk.b += wk.db;
                }
            }
        }

        const int stop = std::min(w[0].endRow, w[1].endRow);
        for (; row < stop; ++row) {
            const bool zeroLeft = w[0].x < w[1].x;
            span<T, C, ZTest, ZWrite>(colourRow, depthRow, w[zeroLeft ? 0 : 1], w[zeroLeft ? 1 : 0], pc);
            for (Walker& wk : w) {
                wk.x += wk.dx;
                if constexpr (kDepth)
                    wk.d += wk.dd;
                if constexpr (kQ)
                    wk.q += wk.dq;
                if constexpr (kUv) {
                    wk.u += wk.du;
                    wk.v += wk.dv;
                }
                if constexpr (kRgb) {
                    wk.r += wk.dr;
                    wk.g += wk.dg;
                    wk.b += wk.db;
                }
            }
            colourRow += surface.pitch;
            depthRow += surface.pitch;
        }
    }
}

using WalkFn = void (*)(const RasterSurface&, const Prepared*, int, int, const PolyConst&);

// The span loops by texturing, colour mode and depth options (bit 0: no depth test, bit 1: no
// depth write). Untextured texture-only polygons have no loop: they draw nothing.
template <Tex T, Col C>
constexpr std::array<WalkFn, 4> depthVariants()
{
    return {&walk<T, C, true, true>, &walk<T, C, false, true>, &walk<T, C, true, false>,
            &walk<T, C, false, false>};
}

template <Tex T>
constexpr std::array<std::array<WalkFn, 4>, 3> colourVariants()
{
    if constexpr (T == Tex::None)
        return {depthVariants<T, Col::Gouraud>(), depthVariants<T, Col::Flat>(),
                std::array<WalkFn, 4>{}};
    else
        return {depthVariants<T, Col::Gouraud>(), depthVariants<T, Col::Flat>(),
                depthVariants<T, Col::TextureOnly>()};
}

constexpr std::array<std::array<std::array<WalkFn, 4>, 3>, 3> kWalkers = {
    colourVariants<Tex::None>(), colourVariants<Tex::Perspective>(), colourVariants<Tex::Affine>()};

inline std::int32_t channel(std::uint32_t colour, int shift)
{
    return static_cast<std::int32_t>((colour >> shift) & 0xFF) << 8;
}

} // namespace

std::int32_t fixX(float x)
{
    const float biased = x * 256.0f + 12582912.0f;
    return static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(biased) & 0x3FFFFF);
}

std::int32_t fixDepth(float z) { return toInt(z * 4194304.0f + 128.0f); }

void fillPolygon(const RasterSurface& surface, const ScreenVertex* const* vertices, int n,
                 std::uint32_t mode, const SoftTexture* texture)
{
    if (n < 1 || n > 31 || surface.colour == nullptr)
        return;

    // Automatic colour mode: a polygon of one colour is flat, or texture only when that
    // colour is white and the polygon is textured.
    if ((mode & (PF_FLAT | PF_TEXTURE_ONLY)) == 0) {
        const std::uint32_t first = vertices[0]->colour;
        bool uniform = true;
        for (int i = 1; i < n; ++i)
            uniform = uniform && vertices[i]->colour == first;
        if (uniform)
            mode |= ((first & 0xFFFFFF) == 0xFFFFFF && texture) ? PF_TEXTURE_ONLY : PF_FLAT;
    }
    const bool flat = (mode & PF_FLAT) != 0;
    const bool textureOnly = (mode & PF_TEXTURE_ONLY) != 0;
    if ((flat && textureOnly) || (textureOnly && !texture))
        return;
    const Tex tex = !texture ? Tex::None : (mode & PF_AFFINE) ? Tex::Affine : Tex::Perspective;
    const Col col = flat ? Col::Flat : textureOnly ? Col::TextureOnly : Col::Gouraud;
    const unsigned depthKind = (mode >> 21) & 3; // PF_NO_ZTEST, PF_NO_ZWRITE
    const WalkFn fn = kWalkers[static_cast<int>(tex)][static_cast<int>(col)][depthKind];

    int top = 0;
    for (int i = 1; i < n; ++i)
        if (vertices[i]->y < vertices[top]->y)
            top = i;

    const ScreenVertex& tv = *vertices[top];
    PolyConst pc{};
    pc.texels = texture ? texture->texels.get() : nullptr;
    pc.fr = (tv.colour >> 16) & 0xFF;
    pc.fg = (tv.colour >> 8) & 0xFF;
    pc.fb = tv.colour & 0xFF;
    pc.flatPixel = static_cast<std::uint16_t>((pc.fr >> 3) << 10 | (pc.fg >> 3) << 5 | (pc.fb >> 3));

    // Vertices are kept within the frame: x in [0, width), rows in [0, height] (the bottom
    // row is never drawn). In-range input passes unchanged.
    const float maxX = static_cast<float>(surface.width);
    const float maxY = static_cast<float>(surface.height);
    const std::int32_t maxFixX = surface.width * 256 - 1;
    const float texW = texture ? static_cast<float>(texture->width - 1) : 0.0f;
    const float texH = texture ? static_cast<float>(texture->height - 1) : 0.0f;
    const float rhwScale = 1024.0f / tv.rhw;

    std::array<Prepared, 31> pv;
    for (int i = 0; i < n; ++i) {
        const ScreenVertex& sv = *vertices[i];
        Prepared& p = pv[i];
        p.row = static_cast<int>(clampTo(sv.y, 0.0f, maxY));
        p.x = std::min(fixX(clampTo(sv.x, 0.0f, maxX)), maxFixX);
        p.d = fixDepth(clampZ(sv.z)) + surface.depthBias;
        p.r = channel(sv.colour, 16);
        p.g = channel(sv.colour, 8);
        p.b = channel(sv.colour, 0);
        p.q = 0;
        p.u = 0;
        p.v = 0;
        if (tex == Tex::Perspective) {
            if (i == top) {
                p.q = 0x40080;
                p.u = toInt(texW * sv.u * 262144.0f + 128.0f);
                p.v = toInt(texH * sv.v * 262144.0f + 128.0f);
            } else {
                const float q = sv.rhw * rhwScale;
                // Q stays positive so the span's divisions are always defined.
                p.q = std::max(toInt(q * 256.0f + 128.0f), 1);
                p.u = toInt(texW * sv.u * q * 256.0f + 128.0f);
                p.v = toInt(texH * sv.v * q * 256.0f + 128.0f);
            }
        } else if (tex == Tex::Affine) {
            p.u = toInt(texW * sv.u * 256.0f + 128.0f);
            p.v = toInt(texH * sv.v * 256.0f + 128.0f);
        }
    }

    fn(surface, pv.data(), n, top, pc);
}

void drawLine(const RasterSurface& surface, const ScreenVertex& from, const ScreenVertex& to)
{
    if (surface.colour == nullptr)
        return;
    const ScreenVertex* a = &from;
    const ScreenVertex* b = &to;
    if (a->y > b->y)
        std::swap(a, b);

    // Rows depend only on trunc(y): clamping to [0, height - 0.5] keeps every in-frame row and
    // keeps out-of-frame input inside the buffers.
    const float maxY = static_cast<float>(surface.height) - 0.5f;
    const int y0 = static_cast<int>(clampTo(a->y, 0.0f, maxY));
    const int count = static_cast<int>(clampTo(b->y, 0.0f, maxY)) - y0 + 1;
    if (count <= 0)
        return;

    const float maxX = static_cast<float>(surface.width);
    const float ax = clampTo(a->x, 0.0f, maxX);
    const float bx = clampTo(b->x, 0.0f, maxX);
    const int column0 = static_cast<int>(ax);
    const std::int32_t dOffset = toInt((bx - ax) * 256.0f + 128.0f) / count;

    const float az = clampZ(a->z);
    const float bz = clampZ(b->z);
    std::int32_t d = fixDepth(az) + surface.depthBias;
    const std::int32_t dd = toInt((bz - az) * 4194304.0f + 128.0f) / count;

    std::int32_t r = channel(a->colour, 16), g = channel(a->colour, 8), bl = channel(a->colour, 0);
    const std::int32_t dr = (channel(b->colour, 16) - r) / count;
    const std::int32_t dg = (channel(b->colour, 8) - g) / count;
    const std::int32_t db = (channel(b->colour, 0) - bl) / count;
    r += dr;
    g += dg;
    bl += db;

    std::int32_t offset = 0;
    for (int i = 0; i < count; ++i) {
        // Rounding can carry a column one past either end of the frame; keep it inside.
        const int column = std::clamp(column0 + (offset >> 8), 0, surface.width - 1);
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y0 + i) * surface.pitch + column;
        const auto zv = static_cast<std::uint16_t>(d >> 8);
        if (zv <= surface.depth[at]) {
            surface.depth[at] = zv;
            surface.colour[at] = static_cast<std::uint16_t>((r >> 11) << 10 | (g >> 11) << 5 | (bl >> 11));
        }
        offset += dOffset;
        d += dd;
        r += dr;
        g += dg;
        bl += db;
    }
}

} // namespace tessary::softraster
