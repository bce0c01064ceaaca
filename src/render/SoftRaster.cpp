#include "render/SoftRaster.h"

#include <algorithm>
#include <array>
#include "base/BitCast.h"
#include <climits>
#include <utility>

#include "base/Simd.h"
#include "render/BlockDivider.h"

namespace tessary::softraster {
namespace {

using namespace simd::ops;

// Float to int truncating toward zero, saturating instead of overflowing (NaN gives 0), so
// absurd vertex data gives a wrong picture rather than undefined behaviour.
inline std::int32_t toInt(float f) {
    // cvttss2si answers INT32_MIN for everything out of range, NaN included.
    const std::int32_t i = _mm_cvtt_ss2si(_mm_set_ss(f));
    if (i != INT32_MIN) [[likely]]
        return i;
    return f != f ? 0 : f > 0.0f ? INT32_MAX : INT32_MIN;
}

// Branch-free (maxss, minss); NaN gives lo.
inline float clampTo(float f, float lo, float hi) {
    const float atLeast = f > lo ? f : lo;
    return atLeast < hi ? atLeast : hi;
}

// Depths are clamped generously: in-range values pass untouched, absurd ones cannot overflow.
inline float clampZ(float z) { return clampTo(z, -16.0f, 16.0f); }

// The reference's steps are truncating integer divisions of a difference by a row or pixel
// count. Several values share each count, so the division is done once as a reciprocal: with
// m = ceil(2^63 / n), (|a| * m) >> 63 equals |a| / n exactly while |a| * n < 2^63: here
// |a| < 2^33 (a difference of two 32-bit values, taken in 64 bits so it cannot overflow) and
// n <= 8193 (a row or span length).
class Divider {
public:
    explicit Divider(int count)
        : m_(((std::uint64_t{1} << 63) + static_cast<std::uint64_t>(count) - 1) /
             static_cast<std::uint64_t>(count)) {}

    std::int32_t step(std::int32_t target, std::int32_t current) const {
        const std::int64_t diff = static_cast<std::int64_t>(target) - current;
        const std::uint64_t magnitude = static_cast<std::uint64_t>(diff < 0 ? -diff : diff);
        const auto q =
            static_cast<std::int64_t>(static_cast<unsigned __int128>(magnitude) * m_ >> 63);
        return static_cast<std::int32_t>(diff < 0 ? -q : q);
    }

private:
    std::uint64_t m_;
};

// Texture coordinates U and V can reach the whole 32-bit range (a texture repeated many
// times at a near vertex); their sums wrap as 32-bit machine arithmetic does instead of
// overflowing. Every other interpolated value stays far inside the range.
inline std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline std::int32_t wrapMul(std::int32_t a, int k) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(k));
}

enum class Tex { None, Perspective, Affine };
enum class Col { Gouraud, Flat, TextureOnly };

// The interpolated values in the order the eight-pixel loops keep them: two vectors of four
// 32-bit lanes. The first holds what a float division steps exactly (colour channels within
// 0 .. 0xFF00 and x below 2^22, so every difference is below 2^24), the second what needs a
// double (depth, Q and the texture coordinates, whose differences reach 2^33).
enum Lane { kR, kG, kB, kX, kD, kQ, kU, kV, kLanes };

// A vertex in the rasteriser's fixed-point formats.
struct Prepared {
    alignas(16) std::int32_t lane[kLanes];
    int row;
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
    std::uint16_t flatPixel;   // untextured flat colour
    std::uint32_t fr, fg, fb;  // flat colour bytes, for modulation
};

template <Col C>
inline std::uint16_t untexturedPixel(std::int32_t r, std::int32_t g, std::int32_t b,
                                     const PolyConst& pc) {
    if constexpr (C == Col::Flat)
        return pc.flatPixel;
    else
        return static_cast<std::uint16_t>((r >> 11) << 10 | (g >> 11) << 5 | (b >> 11));
}

template <Col C>
inline std::uint16_t texturedPixel(std::uint32_t texel, std::uint32_t r, std::uint32_t g,
                                   std::uint32_t b, const PolyConst& pc) {
    if constexpr (C == Col::TextureOnly) {
        return static_cast<std::uint16_t>(texel);
    } else {
        const std::uint32_t tr = (texel >> 10) & 31, tg = (texel >> 5) & 31, tb = texel & 31;
        if constexpr (C == Col::Gouraud)
            return static_cast<std::uint16_t>(((tr * r) >> 16 & 31) << 10 |
                                              ((tg * g) >> 16 & 31) << 5 | ((tb * b) >> 16 & 31));
        else
            return static_cast<std::uint16_t>(((tr * pc.fr) >> 8 & 31) << 10 |
                                              ((tg * pc.fg) >> 8 & 31) << 5 |
                                              ((tb * pc.fb) >> 8 & 31));
    }
}

// Eight pixels at once with SSE2, the same arithmetic as the one-pixel loop lane by lane:
// depths in 32-bit lanes (times 256, see Lanes); colour channels (always within 0 .. 0xFF00) and the low 16 bits of
// the texel coordinates (all a texel fetch reads) in 16-bit lanes, where wrapping sums give
// the same bits as the scalar sums. Pixels that fail the depth test, and lanes past the end
// of a span, are written back unchanged: buffers carry kRasterPadding spare pixels for that.
inline simd::I128 laneIndex() { return _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7); }

inline simd::I128 lanes16(std::int32_t base, std::int32_t step) {
    return _mm_add_epi16(_mm_set1_epi16(static_cast<short>(base)),
                         _mm_mullo_epi16(_mm_set1_epi16(static_cast<short>(step)), laneIndex()));
}

inline simd::I128 select16(simd::I128 mask, simd::I128 yes, simd::I128 no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// The running values of eight consecutive pixels and their steps to the next eight.
struct Lanes {
    // Depth of pixels 0..3 and 4..7 times 256, wrapping: the high 16 bits of each lane are
    // bits 8..23 of the depth, the stored value D >> 8.
    simd::I128 depthLo, depthHi, depthStep;
    simd::I128 red, green, blue, redStep, greenStep, blueStep;  // 8.8 channels
    simd::I128 s, t, sStep, tStep;                              // texel coordinates, low 16 bits

    void advance(bool depth, bool rgb, bool texture) {
        if (depth) {
            depthLo = _mm_add_epi32(depthLo, depthStep);
            depthHi = _mm_add_epi32(depthHi, depthStep);
        }
        if (rgb) {
            red = _mm_add_epi16(red, redStep);
            green = _mm_add_epi16(green, greenStep);
            blue = _mm_add_epi16(blue, blueStep);
        }
        if (texture) {
            s = _mm_add_epi16(s, sStep);
            t = _mm_add_epi16(t, tStep);
        }
    }
};

// Draws pixels 0..7 (Full) or those lanes set in laneMask.
template <Tex T, Col C, bool ZTest, bool ZWrite, bool Full>
__attribute__((always_inline)) inline void block8(std::uint16_t* c, std::uint16_t* z,
                                                  const Lanes& l, simd::I128 laneMask,
                                                  const PolyConst& pc) {
    simd::I128 pass = laneMask;
    if constexpr (ZTest || ZWrite) {
        const simd::I128 lo = _mm_srai_epi32(l.depthLo, 16);
        const simd::I128 hi = _mm_srai_epi32(l.depthHi, 16);
        const simd::I128 zv = _mm_packs_epi32(lo, hi);
        auto* zp = reinterpret_cast<simd::I128*>(z);
        if constexpr (ZTest) {
            const simd::I128 old = _mm_loadu_si128(zp);
            const simd::I128 le = _mm_cmpeq_epi16(_mm_subs_epu16(zv, old), _mm_setzero_si128());
            pass = Full ? le : _mm_and_si128(le, laneMask);
            if constexpr (ZWrite) _mm_storeu_si128(zp, select16(pass, zv, old));
        } else if constexpr (Full) {
            _mm_storeu_si128(zp, zv);
        } else {
            _mm_storeu_si128(zp, select16(pass, zv, _mm_loadu_si128(zp)));
        }
    }

    const simd::I128 five = _mm_set1_epi16(31);
    simd::I128 colour;
    if constexpr (T == Tex::None) {
        if constexpr (C == Col::Flat)
            colour = _mm_set1_epi16(static_cast<short>(pc.flatPixel));
        else
            colour = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_srli_epi16(l.red, 11), 10),
                                               _mm_slli_epi16(_mm_srli_epi16(l.green, 11), 5)),
                                  _mm_srli_epi16(l.blue, 11));
    } else {
        const simd::I128 index = _mm_or_si128(
            _mm_and_si128(l.t, _mm_set1_epi16(static_cast<short>(0xFF00))), _mm_srli_epi16(l.s, 8));
        // Each texel goes straight from its index lane to its colour lane (pextrw, pinsrw).
        const std::uint16_t* tx = pc.texels;
        simd::I128 texel = _mm_cvtsi32_si128(tx[_mm_extract_epi16(index, 0)]);
        texel = _mm_insert_epi16(texel, tx[_mm_extract_epi16(index, 1)], 1);
        texel = _mm_insert_epi16(texel, tx[_mm_extract_epi16(index, 2)], 2);
        texel = _mm_insert_epi16(texel, tx[_mm_extract_epi16(index, 3)], 3);
        texel = _mm_insert_epi16(texel, tx[_mm_extract_epi16(index, 4)], 4);
        texel = _mm_insert_epi16(texel, tx[_mm_extract_epi16(index, 5)], 5);
        texel = _mm_insert_epi16(texel, tx[_mm_extract_epi16(index, 6)], 6);
        texel = _mm_insert_epi16(texel, tx[_mm_extract_epi16(index, 7)], 7);
        if constexpr (C == Col::TextureOnly) {
            colour = texel;
        } else {
            // Texels never set bit 15, and each product field is at most 30 (31 * 0xFF00 >> 16,
            // 31 * 0xFF >> 8), so the 5-bit masks of the one-pixel loop are no-ops here.
            const simd::I128 tr = _mm_srli_epi16(texel, 10);
            const simd::I128 tg = _mm_and_si128(_mm_srli_epi16(texel, 5), five);
            const simd::I128 tb = _mm_and_si128(texel, five);
            simd::I128 mr, mg, mb;
            if constexpr (C == Col::Gouraud) {
                mr = _mm_mulhi_epu16(tr, l.red);
                mg = _mm_mulhi_epu16(tg, l.green);
                mb = _mm_mulhi_epu16(tb, l.blue);
            } else {
                mr = _mm_srli_epi16(_mm_mullo_epi16(tr, _mm_set1_epi16(static_cast<short>(pc.fr))),
                                    8);
                mg = _mm_srli_epi16(_mm_mullo_epi16(tg, _mm_set1_epi16(static_cast<short>(pc.fg))),
                                    8);
                mb = _mm_srli_epi16(_mm_mullo_epi16(tb, _mm_set1_epi16(static_cast<short>(pc.fb))),
                                    8);
            }
            colour = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(mr, 10), _mm_slli_epi16(mg, 5)), mb);
        }
    }

    auto* cp = reinterpret_cast<simd::I128*>(c);
    if constexpr (Full && !ZTest)
        _mm_storeu_si128(cp, colour);
    else
        _mm_storeu_si128(cp, select16(pass, colour, _mm_loadu_si128(cp)));
}

// Texel coordinate of a perspective span's block start: (U / Q) * 256.
inline std::uint32_t texelAt(std::int32_t uv, std::int32_t q) {
    return static_cast<std::uint32_t>(uv / q) << 8;
}

// The reference: the plain statement of the arithmetic, one pixel at a time, with the edge
// walkers' values as separate integers and every step an exact 64-bit division.

// One row of a polygon, from the left walker's column through the right walker's column.
template <Tex T, Col C, bool ZTest, bool ZWrite>
inline void referenceSpan(std::uint16_t* colourRow, std::uint16_t* depthRow, const Walker& left,
                          const Walker& right, const PolyConst& pc) {
    constexpr bool kDepth = ZTest || ZWrite;
    constexpr bool kRgb = C == Col::Gouraud;
    constexpr bool kTex = T != Tex::None;

    const int x0 = left.x >> 8;
    const int count = (right.x >> 8) - x0 + 1;
    if (count <= 0) return;
    std::uint16_t* const c = colourRow + x0;
    std::uint16_t* const z = depthRow + x0;

    if constexpr (T == Tex::None && C == Col::Flat && !kDepth) {
        std::fill_n(c, count, pc.flatPixel);
        return;
    }

    const Divider per(count);
    std::int32_t d = left.d, dd = 0;
    if constexpr (kDepth) dd = per.step(right.d, left.d);
    std::int32_t r = left.r, g = left.g, b = left.b, dr = 0, dg = 0, db = 0;
    if constexpr (kRgb) {
        dr = per.step(right.r, left.r);
        dg = per.step(right.g, left.g);
        db = per.step(right.b, left.b);
    }
    // Texel coordinates in 8.8, kept unsigned so they wrap like the texture does.
    std::uint32_t s = 0, t = 0;
    std::int32_t ds = 0, dt = 0;
    std::int32_t u = left.u, v = left.v, q = left.q, du = 0, dv = 0, dq = 0;
    if constexpr (T == Tex::Perspective) {
        // U, V and Q run linearly; the true texel position is their quotient, taken at the
        // span's start and after every 8 pixels, with linear steps in between.
        du = per.step(right.u, left.u);
        dv = per.step(right.v, left.v);
        dq = per.step(right.q, left.q);
        s = texelAt(u, q);
        t = texelAt(v, q);
    } else if constexpr (T == Tex::Affine) {
        s = static_cast<std::uint32_t>(left.u);
        t = static_cast<std::uint32_t>(left.v);
        ds = per.step(right.u, left.u);
        dt = per.step(right.v, left.v);
    }

    // The texel steps of the next block of k pixels (perspective: from the division at its
    // end; full blocks shift, the last block divides by its length).
    auto blockSteps = [&](int k, bool last) __attribute__((always_inline)) {
        if constexpr (T == Tex::Perspective) {
            u = wrapAdd(u, wrapMul(du, k));
            v = wrapAdd(v, wrapMul(dv, k));
            q += dq * k;
            const std::int32_t sd = static_cast<std::int32_t>(texelAt(u, q) - s);
            const std::int32_t td = static_cast<std::int32_t>(texelAt(v, q) - t);
            ds = last ? sd / k : sd >> 3;
            dt = last ? td / k : td >> 3;
        }
    };

    auto run = [&](int from, int to) __attribute__((always_inline)) {
        for (int i = from; i < to; ++i) {
            const auto zv = static_cast<std::uint16_t>(d >> 8);
            if (!ZTest || zv <= z[i]) {
                if constexpr (ZWrite) z[i] = zv;
                if constexpr (T == Tex::None) {
                    c[i] = untexturedPixel<C>(r, g, b, pc);
                } else {
                    const std::uint32_t texel = pc.texels[(t & 0xFF00) | ((s >> 8) & 0xFF)];
                    c[i] = texturedPixel<C>(texel, static_cast<std::uint32_t>(r),
                                            static_cast<std::uint32_t>(g),
                                            static_cast<std::uint32_t>(b), pc);
                }
            }
            if constexpr (kDepth) d += dd;
            if constexpr (kRgb) {
                r += dr;
                g += dg;
                b += db;
            }
            if constexpr (kTex) {
                s += static_cast<std::uint32_t>(ds);
                t += static_cast<std::uint32_t>(dt);
            }
        }
    };
    if constexpr (T == Tex::Perspective) {
        int i = 0;
        for (; count - i > 8; i += 8) {
            blockSteps(8, false);
            run(i, i + 8);
        }
        blockSteps(count - i, true);
        run(i, count);
    } else {
        run(0, count);
    }
}

// Walks the polygon's left-going and right-going edges from the top vertex down, one span per
// row. The top row is drawn, the bottom row (the lowest vertex's) is not.
template <Tex T, Col C, bool ZTest, bool ZWrite>
void referenceWalk(const RasterSurface& surface, const Prepared* pv, int n, int top,
                   const PolyConst& pc) {
    constexpr bool kDepth = ZTest || ZWrite;
    constexpr bool kUv = T != Tex::None;
    constexpr bool kPerspective = T == Tex::Perspective;
    constexpr bool kRgb = C == Col::Gouraud;

    const Prepared& start = pv[top];
    Walker w[2];
    for (Walker& wk : w) {
        wk = {};
        wk.endRow = start.row;
        wk.index = top;
        wk.x = start.lane[kX];
        wk.d = start.lane[kD];
        wk.q = start.lane[kQ];
        wk.u = start.lane[kU];
        wk.v = start.lane[kV];
        wk.r = start.lane[kR];
        wk.g = start.lane[kG];
        wk.b = start.lane[kB];
    }

    int row = start.row;
    int advances = 0;
    std::uint16_t* colourRow = surface.colour + static_cast<std::ptrdiff_t>(row) * surface.pitch;
    std::uint16_t* depthRow = surface.depth + static_cast<std::ptrdiff_t>(row) * surface.pitch;

    for (;;) {
        for (int k = 0; k < 2; ++k) {
            Walker& wk = w[k];
            while (row >= wk.endRow) {
                if (advances == n) return;
                ++advances;
                const int next = k == 0 ? (wk.index == 0 ? n - 1 : wk.index - 1)
                                        : (wk.index == n - 1 ? 0 : wk.index + 1);
                const Prepared& p = pv[next];
                wk.index = next;
                wk.endRow = p.row;
                const int h = p.row - row + 1;
                if (h <= 0) continue;
                const Divider per(h);
                wk.dx = per.step(p.lane[kX], wk.x);
                wk.x += wk.dx;
                if constexpr (kDepth) {
                    wk.dd = per.step(p.lane[kD], wk.d);
                    wk.d += wk.dd;
                }
                if constexpr (kPerspective) {
                    wk.dq = per.step(p.lane[kQ], wk.q);
                    wk.q += wk.dq;
                }
                if constexpr (kUv) {
                    wk.du = per.step(p.lane[kU], wk.u);
                    wk.u = wrapAdd(wk.u, wk.du);
                    wk.dv = per.step(p.lane[kV], wk.v);
                    wk.v = wrapAdd(wk.v, wk.dv);
                }
                if constexpr (kRgb) {
                    wk.dr = per.step(p.lane[kR], wk.r);
                    wk.r += wk.dr;
                    wk.dg = per.step(p.lane[kG], wk.g);
                    wk.g += wk.dg;
                    wk.db = per.step(p.lane[kB], wk.b);
                    wk.b += wk.db;
                }
            }
        }

        const int stop = std::min(w[0].endRow, w[1].endRow);
        for (; row < stop; ++row) {
            const bool zeroLeft = w[0].x < w[1].x;
            referenceSpan<T, C, ZTest, ZWrite>(colourRow, depthRow, w[zeroLeft ? 0 : 1],
                                               w[zeroLeft ? 1 : 0], pc);
            for (Walker& wk : w) {
                wk.x += wk.dx;
                if constexpr (kDepth) wk.d += wk.dd;
                if constexpr (kPerspective) wk.q += wk.dq;
                if constexpr (kUv) {
                    wk.u = wrapAdd(wk.u, wk.du);
                    wk.v = wrapAdd(wk.v, wk.dv);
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

// The fast loops: the same arithmetic with the values of an edge in two vectors of lanes
// (see Lane), eight pixels at a time, and a short way for one-pixel spans.

// An edge walker of the fast loops: the values in lane order and their per-row steps.
struct Edge {
    alignas(16) std::int32_t value[kLanes];
    alignas(16) std::int32_t step[kLanes];
    int endRow;
    int index;
};

inline simd::I128 load4(const std::int32_t* p) {
    return _mm_load_si128(reinterpret_cast<const simd::I128*>(p));
}
inline void store4(std::int32_t* p, simd::I128 v) {
    _mm_store_si128(reinterpret_cast<simd::I128*>(p), v);
}

// The truncating quotients (to - from) / n, n >= 2, of the lanes asked for: colour and x
// (Lo), depth and Q, U and V. Differences of colour and x stay below 2^24 and all others
// below 2^34, so a correctly rounded float (Lo) or double quotient is never so close to the
// next integer that it reaches it: truncating it gives the exact truncated quotient. With
// n >= 2 every quotient fits 32 bits (the widest difference, of U or V, is below 2^32).
template <bool Lo, bool DepthQ, bool Uv>
__attribute__((always_inline)) inline void exactSteps(const std::int32_t* to,
                                                      const std::int32_t* from, int n,
                                                      std::int32_t* out) {
    if constexpr (Lo) {
        const simd::F128 diff = _mm_cvtepi32_ps(_mm_sub_epi32(load4(to), load4(from)));
        store4(out, _mm_cvttps_epi32(_mm_div_ps(diff, _mm_set1_ps(static_cast<float>(n)))));
    }
    if constexpr (DepthQ || Uv) {
        const simd::D128 divisor = _mm_set1_pd(static_cast<double>(n));
        const simd::I128 t = load4(to + 4);
        const simd::I128 f = load4(from + 4);
        simd::I128 dq = _mm_setzero_si128();
        simd::I128 uv = _mm_setzero_si128();
        if constexpr (DepthQ)  // both differences fit 32 bits
            dq = _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(_mm_sub_epi32(t, f)), divisor));
        if constexpr (Uv) {
            const simd::D128 diff = _mm_sub_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(t, t)),
                                               _mm_cvtepi32_pd(_mm_unpackhi_epi64(f, f)));
            uv = _mm_cvttpd_epi32(_mm_div_pd(diff, divisor));
        }
        store4(out + 4, _mm_unpacklo_epi64(dq, uv));
    }
}

// The low 16 bits of 32-bit lane J in all eight 16-bit lanes.
template <int J>
inline simd::I128 broadcast16(simd::I128 v) {
    if constexpr (J < 2)
        return _mm_shuffle_epi32(_mm_shufflelo_epi16(v, J == 0 ? 0x00 : 0xAA), 0x00);
    else
        return _mm_shuffle_epi32(_mm_shufflehi_epi16(v, J == 2 ? 0x00 : 0xAA),
                                 J == 2 ? 0xAA : 0xFF);
}

// Lane masks of the first k pixels of a block, k = 0..8.
constexpr auto kFirstLanes = [] {
    std::array<std::array<std::uint16_t, 8>, 9> masks{};
    for (int k = 0; k <= 8; ++k)
        for (int i = 0; i < k; ++i) masks[k][i] = 0xFFFF;
    return masks;
}();

// What a row's span needs before its pixels can start: the left edge's values, the per-pixel
// steps and, for perspective spans, the texel coordinates at the span's start and at the end
// of its first block. The walk works this out one row ahead, so the divisions of the next
// row overlap the pixel work of this one instead of waiting behind it.
struct SpanSetup {
    alignas(16) std::int32_t value[kLanes];
    alignas(16) std::int32_t step[kLanes];  // valid when count >= 2
    std::uint32_t s, t;                     // perspective, count >= 1
    std::uint32_t sEnd, tEnd;               // perspective, count >= 2
    int x0, count;
};

// Length of the first block of a perspective span of count pixels.
inline int firstBlock(int count) { return count > 8 ? 8 : count; }

template <Tex T, Col C, bool ZTest, bool ZWrite>
__attribute__((always_inline)) inline void setUpSpan(const Edge& left, const Edge& right,
                                                     SpanSetup& sp) {
    constexpr bool kDepth = ZTest || ZWrite;
    constexpr bool kRgb = C == Col::Gouraud;

    const std::int32_t* lv = left.value;
    sp.x0 = lv[kX] >> 8;
    sp.count = (right.value[kX] >> 8) - sp.x0 + 1;
    store4(sp.value, load4(lv));
    store4(sp.value + 4, load4(lv + 4));
    if (sp.count <= 0) return;
    if constexpr (T == Tex::Perspective) {
        sp.s = texelAt(lv[kU], lv[kQ]);
        sp.t = texelAt(lv[kV], lv[kQ]);
    }
    if (sp.count == 1) return;
    exactSteps<kRgb, kDepth || T == Tex::Perspective, T != Tex::None>(right.value, lv, sp.count,
                                                                      sp.step);
    if constexpr (T == Tex::Perspective) {
        const int k = firstBlock(sp.count);
        const std::int32_t q = lv[kQ] + sp.step[kQ] * k;
        sp.sEnd = texelAt(wrapAdd(lv[kU], wrapMul(sp.step[kU], k)), q);
        sp.tEnd = texelAt(wrapAdd(lv[kV], wrapMul(sp.step[kV], k)), q);
    }
}

// A span of one pixel: the left edge's values, no steps.
template <Tex T, Col C, bool ZTest, bool ZWrite>
__attribute__((always_inline)) inline void onePixel(std::uint16_t* c, std::uint16_t* z,
                                                    const SpanSetup& sp, const PolyConst& pc) {
    const std::int32_t* v = sp.value;
    const auto zv = static_cast<std::uint16_t>(v[kD] >> 8);
    if (ZTest && zv > *z) return;
    if constexpr (ZWrite) *z = zv;
    if constexpr (T == Tex::None) {
        *c = untexturedPixel<C>(v[kR], v[kG], v[kB], pc);
    } else {
        std::uint32_t s, t;
        if constexpr (T == Tex::Perspective) {
            s = sp.s;
            t = sp.t;
        } else {
            s = static_cast<std::uint32_t>(v[kU]);
            t = static_cast<std::uint32_t>(v[kV]);
        }
        *c = texturedPixel<C>(pc.texels[(t & 0xFF00) | ((s >> 8) & 0xFF)],
                              static_cast<std::uint32_t>(v[kR]), static_cast<std::uint32_t>(v[kG]),
                              static_cast<std::uint32_t>(v[kB]), pc);
    }
}

template <Tex T, Col C, bool ZTest, bool ZWrite>
__attribute__((always_inline)) inline void fastSpan(std::uint16_t* colourRow,
                                                    std::uint16_t* depthRow, const SpanSetup& sp,
                                                    const PolyConst& pc) {
    constexpr bool kDepth = ZTest || ZWrite;
    constexpr bool kRgb = C == Col::Gouraud;

    const int count = sp.count;
    if (count <= 0) return;
    std::uint16_t* const c = colourRow + sp.x0;
    std::uint16_t* const z = depthRow + sp.x0;

    if constexpr (T == Tex::None && C == Col::Flat && !kDepth) {
        std::fill_n(c, count, pc.flatPixel);
        return;
    }
    if (count == 1) {
        onePixel<T, C, ZTest, ZWrite>(c, z, sp, pc);
        return;
    }

    // Texel coordinates in 8.8, kept unsigned so they wrap like the texture does. A
    // perspective span runs U, V and Q on to the end of each block and divides there; the
    // quotient at the end of the first block comes with the set-up, each later one is taken
    // before the pixels of the block ahead of it. (Copies in locals: the vector stores of the
    // loops may alias any memory.)
    std::uint32_t s = 0, t = 0, sEnd = 0, tEnd = 0;
    std::int32_t ds = 0, dt = 0;
    const std::int32_t du = sp.step[kU], dv = sp.step[kV], dq = sp.step[kQ];
    std::int32_t u = 0, v = 0, q = 0;
    if constexpr (T == Tex::Perspective) {
        s = sp.s;
        t = sp.t;
        sEnd = sp.sEnd;
        tEnd = sp.tEnd;
        const int k = firstBlock(count);
        u = wrapAdd(sp.value[kU], wrapMul(du, k));
        v = wrapAdd(sp.value[kV], wrapMul(dv, k));
        q = sp.value[kQ] + dq * k;
    } else if constexpr (T == Tex::Affine) {
        s = static_cast<std::uint32_t>(sp.value[kU]);
        t = static_cast<std::uint32_t>(sp.value[kV]);
        ds = du;
        dt = dv;
    }

    // The lanes are built from the set-up's vectors without a detour through scalars.
    Lanes l;
    const simd::I128 loValue = load4(sp.value), hiValue = load4(sp.value + 4);
    const simd::I128 loStep = load4(sp.step), hiStep = load4(sp.step + 4);
    if constexpr (kDepth) {
        // Depth times 256: pixel i of the first four is d + i * dd.
        const simd::I128 dd = _mm_slli_epi32(_mm_shuffle_epi32(hiStep, 0), 8);
        const simd::I128 ramp = _mm_add_epi32(
            _mm_add_epi32(_mm_slli_si128(dd, 4), _mm_slli_si128(dd, 8)), _mm_slli_si128(dd, 12));
        l.depthLo = _mm_add_epi32(_mm_slli_epi32(_mm_shuffle_epi32(hiValue, 0), 8), ramp);
        l.depthHi = _mm_add_epi32(l.depthLo, _mm_slli_epi32(dd, 2));
        l.depthStep = _mm_slli_epi32(dd, 3);
    }
    auto ramp16 = [&](simd::I128 base, simd::I128 per, simd::I128 & lanes, simd::I128 & eight)
        __attribute__((always_inline)) {
        lanes = _mm_add_epi16(base, _mm_mullo_epi16(per, laneIndex()));
        eight = _mm_slli_epi16(per, 3);
    };
    if constexpr (kRgb) {
        ramp16(broadcast16<0>(loValue), broadcast16<0>(loStep), l.red, l.redStep);
        ramp16(broadcast16<1>(loValue), broadcast16<1>(loStep), l.green, l.greenStep);
        ramp16(broadcast16<2>(loValue), broadcast16<2>(loStep), l.blue, l.blueStep);
    }
    if constexpr (T == Tex::Affine) {
        ramp16(broadcast16<2>(hiValue), broadcast16<2>(hiStep), l.s, l.sStep);
        ramp16(broadcast16<3>(hiValue), broadcast16<3>(hiStep), l.t, l.tStep);
    }
    constexpr bool kRunningTex = T == Tex::Affine;
    int i = 0;
    for (; count - i > 8; i += 8) {
        if constexpr (T == Tex::Perspective) {
            // A full block shifts, as in the reference.
            ds = static_cast<std::int32_t>(sEnd - s) >> 3;
            dt = static_cast<std::int32_t>(tEnd - t) >> 3;
            l.s = lanes16(static_cast<std::int32_t>(s), ds);
            l.t = lanes16(static_cast<std::int32_t>(t), dt);
            s += 8 * static_cast<std::uint32_t>(ds);
            t += 8 * static_cast<std::uint32_t>(dt);
            const int k = firstBlock(count - i - 8);
            u = wrapAdd(u, wrapMul(du, k));
            v = wrapAdd(v, wrapMul(dv, k));
            q += dq * k;
            sEnd = texelAt(u, q);
            tEnd = texelAt(v, q);
        }
        block8<T, C, ZTest, ZWrite, true>(c + i, z + i, l, _mm_set1_epi16(-1), pc);
        l.advance(kDepth, kRgb, kRunningTex);
    }
    const int k = count - i;
    if constexpr (T == Tex::Perspective) {
        // The last block divides by its length.
        ds = divideByBlock(static_cast<std::int32_t>(sEnd - s), k);
        dt = divideByBlock(static_cast<std::int32_t>(tEnd - t), k);
        l.s = lanes16(static_cast<std::int32_t>(s), ds);
        l.t = lanes16(static_cast<std::int32_t>(t), dt);
    }
    if (k == 8)
        block8<T, C, ZTest, ZWrite, true>(c + i, z + i, l, _mm_set1_epi16(-1), pc);
    else
        block8<T, C, ZTest, ZWrite, false>(
            c + i, z + i, l,
            _mm_loadu_si128(reinterpret_cast<const simd::I128*>(kFirstLanes[k].data())), pc);
}

// The edge walk of referenceWalk with the fast spans.
template <Tex T, Col C, bool ZTest, bool ZWrite>
void fastWalk(const RasterSurface& surface, const Prepared* pv, int n, int top,
              const PolyConst& pc) {
    constexpr bool kDepthQ = ZTest || ZWrite || T == Tex::Perspective;
    constexpr bool kUv = T != Tex::None;

    const Prepared& start = pv[top];
    Edge e[2];
    for (Edge& edge : e) {
        store4(edge.value, load4(start.lane));
        store4(edge.value + 4, load4(start.lane + 4));
        store4(edge.step, _mm_setzero_si128());
        store4(edge.step + 4, _mm_setzero_si128());
        edge.endRow = start.row;
        edge.index = top;
    }

    int row = start.row;
    int advances = 0;
    std::uint16_t* colourRow = surface.colour + static_cast<std::ptrdiff_t>(row) * surface.pitch;
    std::uint16_t* depthRow = surface.depth + static_cast<std::ptrdiff_t>(row) * surface.pitch;
    auto setUp = [&e](SpanSetup & sp) __attribute__((always_inline)) {
        const bool zeroLeft = e[0].value[kX] < e[1].value[kX];
        setUpSpan<T, C, ZTest, ZWrite>(e[zeroLeft ? 0 : 1], e[zeroLeft ? 1 : 0], sp);
    };

    for (;;) {
        if (row >= surface.rowEnd) return;
        for (int k = 0; k < 2; ++k) {
            Edge& edge = e[k];
            while (row >= edge.endRow) {
                if (advances == n) return;
                ++advances;
                const int next = k == 0 ? (edge.index == 0 ? n - 1 : edge.index - 1)
                                        : (edge.index == n - 1 ? 0 : edge.index + 1);
                const Prepared& p = pv[next];
                edge.index = next;
                edge.endRow = p.row;
                const int h = p.row - row + 1;
                if (h <= 0) continue;
                if (h == 1) {
                    // The whole difference is the step; U and V wrap as 32-bit sums do.
                    store4(edge.step, _mm_sub_epi32(load4(p.lane), load4(edge.value)));
                    store4(edge.step + 4, _mm_sub_epi32(load4(p.lane + 4), load4(edge.value + 4)));
                } else {
                    exactSteps<true, kDepthQ, kUv>(p.lane, edge.value, h, edge.step);
                }
                store4(edge.value, _mm_add_epi32(load4(edge.value), load4(edge.step)));
                store4(edge.value + 4, _mm_add_epi32(load4(edge.value + 4), load4(edge.step + 4)));
            }
        }

        const int stop = std::min({e[0].endRow, e[1].endRow, surface.rowEnd});
        if (row < surface.rowBegin) {
            // Rows above the band: k steps at once, wrapping as k single steps do.
            const int skip = std::min(stop, surface.rowBegin) - row;
            for (Edge& edge : e)
                for (int lane = 0; lane < kLanes; ++lane)
                    edge.value[lane] = wrapAdd(edge.value[lane], wrapMul(edge.step[lane], skip));
            row += skip;
            colourRow += static_cast<std::ptrdiff_t>(skip) * surface.pitch;
            depthRow += static_cast<std::ptrdiff_t>(skip) * surface.pitch;
        }
        if (row >= stop) continue;
        // Each row's span is set up while the row before it is drawn.
        SpanSetup spans[2];
        int current = 0;
        setUp(spans[current]);
        for (;;) {
            for (Edge& edge : e) {
                store4(edge.value, _mm_add_epi32(load4(edge.value), load4(edge.step)));
                store4(edge.value + 4, _mm_add_epi32(load4(edge.value + 4), load4(edge.step + 4)));
            }
            const bool more = row + 1 < stop;
            if (more) setUp(spans[current ^ 1]);
            fastSpan<T, C, ZTest, ZWrite>(colourRow, depthRow, spans[current], pc);
            colourRow += surface.pitch;
            depthRow += surface.pitch;
            ++row;
            if (!more) break;
            current ^= 1;
        }
    }
}

using WalkFn = void (*)(const RasterSurface&, const Prepared*, int, int, const PolyConst&);

// The span loops by texturing, colour mode and depth options (bit 0: no depth test, bit 1: no
// depth write). Untextured texture-only polygons have no loop: they draw nothing. Fast picks
// the loops that do eight pixels at a time; the others are the plain reference.
template <bool Fast, Tex T, Col C>
constexpr std::array<WalkFn, 4> depthVariants() {
    if constexpr (Fast)
        return {&fastWalk<T, C, true, true>, &fastWalk<T, C, false, true>,
                &fastWalk<T, C, true, false>, &fastWalk<T, C, false, false>};
    else
        return {&referenceWalk<T, C, true, true>, &referenceWalk<T, C, false, true>,
                &referenceWalk<T, C, true, false>, &referenceWalk<T, C, false, false>};
}

template <bool Fast, Tex T>
constexpr std::array<std::array<WalkFn, 4>, 3> colourVariants() {
    if constexpr (T == Tex::None)
        return {depthVariants<Fast, T, Col::Gouraud>(), depthVariants<Fast, T, Col::Flat>(),
                std::array<WalkFn, 4>{}};
    else
        return {depthVariants<Fast, T, Col::Gouraud>(), depthVariants<Fast, T, Col::Flat>(),
                depthVariants<Fast, T, Col::TextureOnly>()};
}

using WalkTable = std::array<std::array<std::array<WalkFn, 4>, 3>, 3>;

template <bool Fast>
constexpr WalkTable walkTable() {
    return {colourVariants<Fast, Tex::None>(), colourVariants<Fast, Tex::Perspective>(),
            colourVariants<Fast, Tex::Affine>()};
}

constexpr WalkTable kWalkers = walkTable<true>();
constexpr WalkTable kReferenceWalkers = walkTable<false>();

inline std::int32_t channel(std::uint32_t colour, int shift) {
    return static_cast<std::int32_t>((colour >> shift) & 0xFF) << 8;
}

}  // namespace

std::int32_t fixX(float x) {
    const float biased = x * 256.0f + 12582912.0f;
    return static_cast<std::int32_t>(bitCast<std::uint32_t>(biased) & 0x3FFFFF);
}

std::int32_t fixDepth(float z) { return toInt(z * 4194304.0f + 128.0f); }

namespace {

void fill(const WalkTable& walkers, const RasterSurface& surface,
          const ScreenVertex* const* vertices, int n, std::uint32_t mode,
          const SoftTexture* texture) {
    if (n < 1 || n > 31 || surface.colour == nullptr) return;

    // Automatic colour mode: a polygon of one colour is flat, or texture only when that
    // colour is white and the polygon is textured.
    if ((mode & (PF_FLAT | PF_TEXTURE_ONLY)) == 0) {
        const std::uint32_t first = vertices[0]->colour;
        bool uniform = true;
        for (int i = 1; i < n; ++i) uniform = uniform && vertices[i]->colour == first;
        if (uniform)
            mode |= ((first & 0xFFFFFF) == 0xFFFFFF && texture) ? PF_TEXTURE_ONLY : PF_FLAT;
    }
    const bool flat = (mode & PF_FLAT) != 0;
    const bool textureOnly = (mode & PF_TEXTURE_ONLY) != 0;
    if ((flat && textureOnly) || (textureOnly && !texture)) return;
    const Tex tex = !texture ? Tex::None : (mode & PF_AFFINE) ? Tex::Affine : Tex::Perspective;
    const Col col = flat ? Col::Flat : textureOnly ? Col::TextureOnly : Col::Gouraud;
    const unsigned depthKind = (mode >> 21) & 3;  // PF_NO_ZTEST, PF_NO_ZWRITE
    const WalkFn fn = walkers[static_cast<int>(tex)][static_cast<int>(col)][depthKind];

    int top = 0;
    for (int i = 1; i < n; ++i)
        if (vertices[i]->y < vertices[top]->y) top = i;

    const ScreenVertex& tv = *vertices[top];
    PolyConst pc{};
    pc.texels = texture ? texture->texels.get() : nullptr;
    pc.fr = (tv.colour >> 16) & 0xFF;
    pc.fg = (tv.colour >> 8) & 0xFF;
    pc.fb = tv.colour & 0xFF;
    pc.flatPixel =
        static_cast<std::uint16_t>((pc.fr >> 3) << 10 | (pc.fg >> 3) << 5 | (pc.fb >> 3));

    // Vertices are kept within the frame: x in [0, width), rows in [0, height] (the bottom
    // row is never drawn). In-range input passes unchanged.
    const float maxX = static_cast<float>(surface.width);
    const std::int32_t maxFixX = surface.width * 256 - 1;
    const float texW = texture ? static_cast<float>(texture->width - 1) : 0.0f;
    const float texH = texture ? static_cast<float>(texture->height - 1) : 0.0f;
    const float rhwScale = 1024.0f / tv.rhw;

    std::array<Prepared, 31> pv;
    for (int i = 0; i < n; ++i) {
        const ScreenVertex& sv = *vertices[i];
        Prepared& p = pv[i];
        std::int32_t* lane = p.lane;
        p.row = vertexRow(sv.y, surface.height);
        lane[kX] = std::min(fixX(clampTo(sv.x, 0.0f, maxX)), maxFixX);
        lane[kD] = fixDepth(clampZ(sv.z)) + surface.depthBias;
        lane[kR] = channel(sv.colour, 16);
        lane[kG] = channel(sv.colour, 8);
        lane[kB] = channel(sv.colour, 0);
        lane[kQ] = 0;
        lane[kU] = 0;
        lane[kV] = 0;
        if (tex == Tex::Perspective) {
            if (i == top) {
                lane[kQ] = 0x40080;
                lane[kU] = toInt(texW * sv.u * 262144.0f + 128.0f);
                lane[kV] = toInt(texH * sv.v * 262144.0f + 128.0f);
            } else {
                const float q = sv.rhw * rhwScale;
                // Q stays positive so the span's divisions are always defined.
                lane[kQ] = std::max(toInt(q * 256.0f + 128.0f), 1);
                lane[kU] = toInt(texW * sv.u * q * 256.0f + 128.0f);
                lane[kV] = toInt(texH * sv.v * q * 256.0f + 128.0f);
            }
        } else if (tex == Tex::Affine) {
            lane[kU] = toInt(texW * sv.u * 256.0f + 128.0f);
            lane[kV] = toInt(texH * sv.v * 256.0f + 128.0f);
        }
    }

    fn(surface, pv.data(), n, top, pc);
}

}  // namespace

void fillPolygon(const RasterSurface& surface, const ScreenVertex* const* vertices, int n,
                 std::uint32_t mode, const SoftTexture* texture) {
    fill(kWalkers, surface, vertices, n, mode, texture);
}

void fillPolygonReference(const RasterSurface& surface, const ScreenVertex* const* vertices, int n,
                          std::uint32_t mode, const SoftTexture* texture) {
    fill(kReferenceWalkers, surface, vertices, n, mode, texture);
}

void drawLine(const RasterSurface& surface, const ScreenVertex& from, const ScreenVertex& to) {
    if (surface.colour == nullptr) return;
    const ScreenVertex* a = &from;
    const ScreenVertex* b = &to;
    if (a->y > b->y) std::swap(a, b);

    // Rows depend only on trunc(y): clamping to [0, height - 0.5] keeps every in-frame row and
    // keeps out-of-frame input inside the buffers.
    const float maxY = static_cast<float>(surface.height) - 0.5f;
    const int y0 = static_cast<int>(clampTo(a->y, 0.0f, maxY));
    const int count = static_cast<int>(clampTo(b->y, 0.0f, maxY)) - y0 + 1;
    if (count <= 0) return;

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
        const int row = y0 + i;
        if (row >= surface.rowBegin && row < surface.rowEnd) {
            // Rounding can carry a column one past either end of the frame; keep it inside.
            const int column = std::clamp(column0 + (offset >> 8), 0, surface.width - 1);
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(row) * surface.pitch + column;
            const auto zv = static_cast<std::uint16_t>(d >> 8);
            if (zv <= surface.depth[at]) {
                surface.depth[at] = zv;
                surface.colour[at] =
                    static_cast<std::uint16_t>((r >> 11) << 10 | (g >> 11) << 5 | (bl >> 11));
            }
        }
        offset += dOffset;
        d += dd;
        r += dr;
        g += dg;
        bl += db;
    }
}

}  // namespace tessary::softraster
