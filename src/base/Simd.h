/*
 * Each portable operation copies its 16-byte argument into a std::array of lanes with memcpy,
 * computes lane by lane and copies the result back, so loads and stores have no alignment
 * requirement. Most integer operations go through `each`, which applies a lambda to lanes in
 * pairs. The alias block at the end picks either the native __m128 types, with an empty ops
 * namespace so the using-directive still compiles, or the portable namespace. Defining
 * TESSARY_PORTABLE_SIMD forces the portable path even where SSE2 exists.
 */
#pragma once
// The 128-bit vector operations of the software renderer's span loops and the presenter's
// colour expansion, under their SSE2 names so the loops read as the instructions they become.
// Where the compiler offers SSE2 (x86, and the browser build, whose emscripten turns SSE2 into
// wasm SIMD) they are the intrinsics themselves; elsewhere `portable` does the same lane by
// lane in plain C++, with the same results bit for bit (tests compare the two). A file uses
// them through `using namespace simd::ops;` and the types simd::I128, simd::F128, simd::D128.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__) && !defined(TESSARY_PORTABLE_SIMD)
#include <emmintrin.h>
#define TESSARY_SIMD_SSE2 1
#endif

namespace tessary::simd {

// Plain C++ versions of the SSE2 operations used (names from the intrinsics' guide; the
// operation's description there says what each does). The names stand in
// parentheses where they are defined and compared, since some compilers make the intrinsics
// macros.
namespace portable {

struct alignas(16) I128 {
    std::uint8_t bytes[16];
};
struct alignas(16) F128 {
    std::uint8_t bytes[16];
};
struct alignas(16) D128 {
    std::uint8_t bytes[16];
};

// A vector seen as lanes of T: 16 bytes, 8 16-bit, 4 32-bit or 2 64-bit values.
template <class T>
using Lanes = std::array<T, 16 / sizeof(T)>;

template <class T, class V>
Lanes<T> lanes(V v) {
    Lanes<T> l;
    std::memcpy(l.data(), &v, 16);
    return l;
}
// The inverse of lanes; the static_assert rejects any array that does not fill exactly 16 bytes.
template <class V, class T, std::size_t N>
V vector(const std::array<T, N>& l) {
    static_assert(sizeof(T) * N == 16);
    V v;
    std::memcpy(&v, l.data(), 16);
    return v;
}

// Lane by lane: out[i] = f(a[i], b[i]).
template <class T, class F>
I128 each(I128 a, I128 b, F f) {
    const Lanes<T> x = lanes<T>(a), y = lanes<T>(b);
    Lanes<T> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = f(x[i], y[i]);
    return vector<I128>(out);
}

// Truncation as cvttss2si and its kin: NaN and values out of range give INT32_MIN.
template <class Float>
std::int32_t truncate(Float f) {
    // The negated range test is also true for NaN, whose comparisons are all false. Values inside
    // convert toward zero, so -1.7 gives -1, while 3e9 gives INT32_MIN.
    if (!(f >= Float(-2147483648.0) && f < Float(2147483648.0))) return INT32_MIN;
    return static_cast<std::int32_t>(f);
}

inline I128(_mm_setzero_si128)() { return I128{}; }
inline I128(_mm_set1_epi16)(short a) {
    return vector<I128>(Lanes<std::int16_t>{a, a, a, a, a, a, a, a});
}
// a0 goes to the lowest lane, the first in memory.
inline I128(_mm_setr_epi16)(short a0, short a1, short a2, short a3, short a4, short a5, short a6,
                            short a7) {
    return vector<I128>(Lanes<std::int16_t>{a0, a1, a2, a3, a4, a5, a6, a7});
}
// The three upper 32-bit lanes are zero; _mm_set_ss does the same for floats.
inline I128(_mm_cvtsi32_si128)(int a) { return vector<I128>(Lanes<std::int32_t>{a, 0, 0, 0}); }
inline F128(_mm_set1_ps)(float a) { return vector<F128>(Lanes<float>{a, a, a, a}); }
inline F128(_mm_set_ss)(float a) { return vector<F128>(Lanes<float>{a, 0, 0, 0}); }
inline D128(_mm_set1_pd)(double a) { return vector<D128>(Lanes<double>{a, a}); }

inline I128(_mm_load_si128)(const I128* p) {
    I128 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
// memcpy needs no alignment, so the unaligned forms are the aligned ones.
inline I128(_mm_loadu_si128)(const I128* p) { return _mm_load_si128(p); }
inline void(_mm_store_si128)(I128* p, I128 v) { std::memcpy(p, &v, sizeof v); }
inline void(_mm_storeu_si128)(I128* p, I128 v) { _mm_store_si128(p, v); }

inline I128(_mm_and_si128)(I128 a, I128 b) {
    return each<std::uint32_t>(a, b, [](std::uint32_t x, std::uint32_t y) { return x & y; });
}
// The first operand is the inverted one: bits set in a clear those of b.
inline I128(_mm_andnot_si128)(I128 a, I128 b) {
    return each<std::uint32_t>(a, b, [](std::uint32_t x, std::uint32_t y) { return ~x & y; });
}
inline I128(_mm_or_si128)(I128 a, I128 b) {
    return each<std::uint32_t>(a, b, [](std::uint32_t x, std::uint32_t y) { return x | y; });
}
inline I128(_mm_add_epi16)(I128 a, I128 b) {
    return each<std::uint16_t>(
        a, b, [](std::uint16_t x, std::uint16_t y) { return static_cast<std::uint16_t>(x + y); });
}
// Unsigned saturating subtraction: 5 - 9 gives 0, not 65532.
inline I128(_mm_subs_epu16)(I128 a, I128 b) {
    return each<std::uint16_t>(a, b, [](std::uint16_t x, std::uint16_t y) {
        return static_cast<std::uint16_t>(x > y ? x - y : 0);
    });
}
// Keeps the low 16 bits of the 32-bit product: 0x8000 * 4 = 0x20000 gives 0 here and 2 from
// _mm_mulhi_epu16.
inline I128(_mm_mullo_epi16)(I128 a, I128 b) {
    return each<std::uint16_t>(a, b, [](std::uint16_t x, std::uint16_t y) {
        return static_cast<std::uint16_t>(std::uint32_t{x} * y);
    });
}
inline I128(_mm_mulhi_epu16)(I128 a, I128 b) {
    return each<std::uint16_t>(a, b, [](std::uint16_t x, std::uint16_t y) {
        return static_cast<std::uint16_t>(std::uint32_t{x} * y >> 16);
    });
}
// Each lane becomes an all-ones mask where equal and zero elsewhere, ready for and/andnot selects.
inline I128(_mm_cmpeq_epi16)(I128 a, I128 b) {
    return each<std::uint16_t>(a, b, [](std::uint16_t x, std::uint16_t y) {
        return static_cast<std::uint16_t>(x == y ? 0xFFFF : 0);
    });
}
inline I128(_mm_add_epi32)(I128 a, I128 b) {
    return each<std::uint32_t>(a, b, [](std::uint32_t x, std::uint32_t y) { return x + y; });
}
inline I128(_mm_sub_epi32)(I128 a, I128 b) {
    return each<std::uint32_t>(a, b, [](std::uint32_t x, std::uint32_t y) { return x - y; });
}

// Counts above 15 clear the lane, as the instruction does for any count past the lane width.
inline I128(_mm_slli_epi16)(I128 a, int n) {
    return each<std::uint16_t>(a, a, [n](std::uint16_t x, std::uint16_t) {
        return static_cast<std::uint16_t>(n > 15 ? 0 : x << n);
    });
}
inline I128(_mm_srli_epi16)(I128 a, int n) {
    return each<std::uint16_t>(a, a, [n](std::uint16_t x, std::uint16_t) {
        return static_cast<std::uint16_t>(n > 15 ? 0 : x >> n);
    });
}
// The guard also keeps the shift of a 32-bit value below 32, where C++ leaves the result
// undefined.
inline I128(_mm_slli_epi32)(I128 a, int n) {
    return each<std::uint32_t>(
        a, a, [n](std::uint32_t x, std::uint32_t) { return n > 31 ? 0u : x << n; });
}
// Arithmetic shifts past 31 fill the lane with its sign bit, so capping at 31 matches: -8 shifted
// by 40 gives -1, and 8 shifted by 40 gives 0.
inline I128(_mm_srai_epi32)(I128 a, int n) {
    return each<std::int32_t>(a, a,
                              [n](std::int32_t x, std::int32_t) { return x >> std::min(n, 31); });
}
// Moves whole bytes toward higher positions and zeroes the low n. An n of 16 or more leaves every
// byte zero, because the loop never runs.
inline I128(_mm_slli_si128)(I128 a, int n) {
    I128 out{};
    for (int i = n; i < 16; ++i) out.bytes[i] = a.bytes[i - n];
    return out;
}

// Only the low three bits of the index count, as in the instruction, so index 9 reads lane 1.
inline int(_mm_extract_epi16)(I128 a, int i) { return lanes<std::uint16_t>(a)[i & 7]; }
inline I128(_mm_insert_epi16)(I128 a, int x, int i) {
    Lanes<std::int16_t> l = lanes<std::int16_t>(a);
    l[i & 7] = static_cast<std::int16_t>(x);
    return vector<I128>(l);
}
// Two bits of order choose each output lane, lowest lane first: 0x1B gives in[3], in[2], in[1],
// in[0], reversing the lanes.
inline I128(_mm_shuffle_epi32)(I128 a, int order) {
    const Lanes<std::int32_t> in = lanes<std::int32_t>(a);
    Lanes<std::int32_t> out{};
    for (int k = 0; k < 4; ++k) out[k] = in[(order >> 2 * k) & 3];
    return vector<I128>(out);
}
// Rearranges only lanes 0 to 3 with the same two-bit fields; lanes 4 to 7 pass through.
inline I128(_mm_shufflelo_epi16)(I128 a, int order) {
    const Lanes<std::int16_t> in = lanes<std::int16_t>(a);
    Lanes<std::int16_t> out = in;
    for (int k = 0; k < 4; ++k) out[k] = in[(order >> 2 * k) & 3];
    return vector<I128>(out);
}
// The mirror of the low form: lanes 4 to 7 are picked among themselves and the low four pass
// through.
inline I128(_mm_shufflehi_epi16)(I128 a, int order) {
    const Lanes<std::int16_t> in = lanes<std::int16_t>(a);
    Lanes<std::int16_t> out = in;
    for (int k = 0; k < 4; ++k) out[4 + k] = in[4 + ((order >> 2 * k) & 3)];
    return vector<I128>(out);
}
// The low 64 bits of a, then the low 64 bits of b; the high form takes both high halves.
inline I128(_mm_unpacklo_epi64)(I128 a, I128 b) {
    return vector<I128>(
        Lanes<std::uint64_t>{lanes<std::uint64_t>(a)[0], lanes<std::uint64_t>(b)[0]});
}
inline I128(_mm_unpackhi_epi64)(I128 a, I128 b) {
    return vector<I128>(
        Lanes<std::uint64_t>{lanes<std::uint64_t>(a)[1], lanes<std::uint64_t>(b)[1]});
}
// Interleaves the low four 16-bit lanes, a first: a0 b0 a1 b1 a2 b2 a3 b3.
inline I128(_mm_unpacklo_epi16)(I128 a, I128 b) {
    const Lanes<std::int16_t> x = lanes<std::int16_t>(a), y = lanes<std::int16_t>(b);
    return vector<I128>(Lanes<std::int16_t>{x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3]});
}
inline I128(_mm_unpackhi_epi16)(I128 a, I128 b) {
    const Lanes<std::int16_t> x = lanes<std::int16_t>(a), y = lanes<std::int16_t>(b);
    return vector<I128>(Lanes<std::int16_t>{x[4], y[4], x[5], y[5], x[6], y[6], x[7], y[7]});
}
// Narrows with signed saturation, a into lanes 0 to 3 and b into lanes 4 to 7: 40000 becomes 32767
// and -40000 becomes -32768.
inline I128(_mm_packs_epi32)(I128 a, I128 b) {
    const Lanes<std::int32_t> x = lanes<std::int32_t>(a), y = lanes<std::int32_t>(b);
    Lanes<std::int16_t> out{};
    for (int k = 0; k < 4; ++k) {
        out[k] = static_cast<std::int16_t>(std::clamp(x[k], -32768, 32767));
        out[4 + k] = static_cast<std::int16_t>(std::clamp(y[k], -32768, 32767));
    }
    return vector<I128>(out);
}

inline F128(_mm_cvtepi32_ps)(I128 a) {
    const Lanes<std::int32_t> in = lanes<std::int32_t>(a);
    return vector<F128>(Lanes<float>{static_cast<float>(in[0]), static_cast<float>(in[1]),
                                     static_cast<float>(in[2]), static_cast<float>(in[3])});
}
inline I128(_mm_cvttps_epi32)(F128 a) {
    const Lanes<float> in = lanes<float>(a);
    return vector<I128>(
        Lanes<std::int32_t>{truncate(in[0]), truncate(in[1]), truncate(in[2]), truncate(in[3])});
}
inline int(_mm_cvtt_ss2si)(F128 a) { return truncate(lanes<float>(a)[0]); }
// Division by zero follows IEEE rules per lane and gives infinities or NaN rather than trapping.
inline F128(_mm_div_ps)(F128 a, F128 b) {
    const Lanes<float> x = lanes<float>(a), y = lanes<float>(b);
    return vector<F128>(Lanes<float>{x[0] / y[0], x[1] / y[1], x[2] / y[2], x[3] / y[3]});
}
// Only lanes 0 and 1 of a are converted, one into each double.
inline D128(_mm_cvtepi32_pd)(I128 a) {
    const Lanes<std::int32_t> in = lanes<std::int32_t>(a);
    return vector<D128>(Lanes<double>{static_cast<double>(in[0]), static_cast<double>(in[1])});
}
// The two results land in lanes 0 and 1, and lanes 2 and 3 are zero.
inline I128(_mm_cvttpd_epi32)(D128 a) {
    const Lanes<double> in = lanes<double>(a);
    return vector<I128>(Lanes<std::int32_t>{truncate(in[0]), truncate(in[1]), 0, 0});
}
inline D128(_mm_sub_pd)(D128 a, D128 b) {
    const Lanes<double> x = lanes<double>(a), y = lanes<double>(b);
    return vector<D128>(Lanes<double>{x[0] - y[0], x[1] - y[1]});
}
inline D128(_mm_div_pd)(D128 a, D128 b) {
    const Lanes<double> x = lanes<double>(a), y = lanes<double>(b);
    return vector<D128>(Lanes<double>{x[0] / y[0], x[1] / y[1]});
}

}  // namespace portable

#if defined(TESSARY_SIMD_SSE2)
using I128 = __m128i;
using F128 = __m128;
using D128 = __m128d;
namespace ops {}  // namespace ops
#else
using portable::D128;
using portable::F128;
using portable::I128;
namespace ops = portable;
#endif

}  // namespace tessary::simd
