/*
 * Checks the portable 128-bit vector operations in simd::portable, first against hand-worked
 * answers that hold on every build, then, when TESSARY_SIMD_SSE2 is defined, bit for bit against
 * the real SSE2 intrinsics. The random test fills each portable type (I128, F128, D128) and its
 * SSE2 counterpart with memcpy from the same 16 bytes. Both sides therefore see identical lanes,
 * and a mismatch can only come from the operation itself.
 */
#include "base/Simd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace tessary {
namespace {

namespace p = simd::portable;

// A few answers worked out by hand, whatever path the build takes.
TEST(SimdTest, PortableOperationsGiveTheDocumentedAnswers) {
    using namespace simd::portable;
    // setr takes its arguments in lane order, so lane 0 holds 1 and lane 7 holds 4.
    const I128 a = _mm_setr_epi16(1, -1, 32767, -32768, 0, 2, 3, 4);
    const I128 b = _mm_set1_epi16(2);
    // Addition wraps instead of saturating: 32767 + 2 gives -32767.
    EXPECT_EQ(lanes<std::int16_t>(_mm_add_epi16(a, b)),
              (Lanes<std::int16_t>{3, 1, -32767, -32766, 2, 4, 5, 6}));
    EXPECT_EQ(lanes<std::uint16_t>(_mm_subs_epu16(b, a))[0], 1);
    // As unsigned values lane 1 computes 2 - 65535, which clamps to 0, while lane 0 is simply 2 -
    // 1 = 1.
    EXPECT_EQ(lanes<std::uint16_t>(_mm_subs_epu16(b, a))[1], 0);  // saturates at 0
    EXPECT_EQ(_mm_extract_epi16(a, 1), 0xFFFF);                   // zero-extended
    // Only the high half of the unsigned product is kept: 0xFFFF * 0xFFFF = 0xFFFE0001, whose high
    // half is 0xFFFE.
    EXPECT_EQ(lanes<std::uint16_t>(_mm_mulhi_epu16(a, a))[1], 0xFFFE);
    // Read as 32-bit lanes, the low word comes first: (0, 1) forms 0x00010000 and (0, -1) forms
    // 0xFFFF0000.
    const I128 wide = _mm_setr_epi16(0, 1, 0, -1, 0, 0, 0, 0);  // 65536 and -65536
    // Saturating to 16 bits turns 65536 into 32767 and -65536 into -32768; the second operand
    // fills the upper four lanes.
    EXPECT_EQ(lanes<std::int16_t>(_mm_packs_epi32(wide, wide)),
              (Lanes<std::int16_t>{32767, -32768, 0, 0, 32767, -32768, 0, 0}));
    // A count above 31 fills every bit with the sign, so -8 becomes -1.
    EXPECT_EQ(lanes<std::int32_t>(_mm_srai_epi32(_mm_cvtsi32_si128(-8), 40))[0], -1);
    // Truncation rounds toward zero; NaN and a value beyond the int32 range both give INT32_MIN.
    EXPECT_EQ(_mm_cvtt_ss2si(_mm_set_ss(-2.9f)), -2);
    EXPECT_EQ(_mm_cvtt_ss2si(_mm_set_ss(NAN)), INT32_MIN);
    EXPECT_EQ(_mm_cvtt_ss2si(_mm_set_ss(3e9f)), INT32_MIN);
    // A byte shift left by 3 moves byte 0 (0x01) up to byte 3.
    EXPECT_EQ(lanes<std::uint8_t>(_mm_slli_si128(_mm_cvtsi32_si128(0x0201), 3))[3], 1);
}

#if defined(TESSARY_SIMD_SSE2)
// The portable operations against the SSE2 instructions on random lanes, edges included.
template <class V, class W>
bool same(const V& a, const W& b) {
    static_assert(sizeof(V) == 16 && sizeof(W) == 16);
    // Comparing bytes rather than values lets matching NaN results count as equal, which == on
    // floats would reject.
    return std::memcmp(&a, &b, 16) == 0;
}

TEST(SimdTest, PortableMatchesSse2BitForBit) {
    // A fixed seed makes every run, and any failure, repeat exactly.
    std::mt19937 random(7);
    // Zero, one and the sign and saturation boundaries of 16-bit and 32-bit lanes.
    const std::uint32_t edges[] = {0,      1,          0x7FFF,     0x8000,
                                   0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    const auto word = [&] {
        // About one word in four is taken from the edge values; the rest are fully random.
        return random() % 4 == 0 ? edges[random() % std::size(edges)] : std::uint32_t(random());
    };
    const auto pair = [&] {
        std::uint32_t w[4] = {word(), word(), word(), word()};
        __m128i x;
        p::I128 y;
        std::memcpy(&x, w, 16);
        std::memcpy(&y, w, 16);
        return std::pair{x, y};
    };
    // About one float in sixteen is NaN. The others are a random int32 divided by 1 to 1000 and
    // then scaled, so a 1e6 scale pushes many of them outside the int32 range for the conversion
    // checks.
    const auto floats = [&](float scale) {
        float f[4];
        for (float& v : f)
            v = random() % 16 == 0
                    ? NAN
                    : float(std::int32_t(random())) / float(random() % 1000 + 1) * scale;
        __m128 x;
        p::F128 y;
        std::memcpy(&x, f, 16);
        std::memcpy(&y, f, 16);
        return std::pair{x, y};
    };
    const auto doubles = [&] {
        double d[2] = {double(std::int32_t(random())) * 3.5, double(std::int32_t(random())) / 7};
        __m128d x;
        p::D128 y;
        std::memcpy(&x, d, 16);
        std::memcpy(&y, d, 16);
        return std::pair{x, y};
    };
    // ASSERT stops the test at the first mismatch, so one bad operation reports once instead of
    // two thousand times.
    for (int round = 0; round < 2000; ++round) {
        const auto [a, pa] = pair();
        const auto [b, pb] = pair();
        const short s = short(word());
        // Parenthesising the portable name stops expansion of any function-like macro with the
        // same name, so the call reaches the function in simd::portable.
        ASSERT_TRUE(same(_mm_and_si128(a, b), (p::_mm_and_si128)(pa, pb)));
        ASSERT_TRUE(same(_mm_andnot_si128(a, b), (p::_mm_andnot_si128)(pa, pb)));
        ASSERT_TRUE(same(_mm_or_si128(a, b), (p::_mm_or_si128)(pa, pb)));
        ASSERT_TRUE(same(_mm_add_epi16(a, b), (p::_mm_add_epi16)(pa, pb)));
        ASSERT_TRUE(same(_mm_subs_epu16(a, b), (p::_mm_subs_epu16)(pa, pb)));
        ASSERT_TRUE(same(_mm_mullo_epi16(a, b), (p::_mm_mullo_epi16)(pa, pb)));
        ASSERT_TRUE(same(_mm_mulhi_epu16(a, b), (p::_mm_mulhi_epu16)(pa, pb)));
        // A vector compared with itself must give all ones in every lane.
        ASSERT_TRUE(same(_mm_cmpeq_epi16(a, a), (p::_mm_cmpeq_epi16)(pa, pa)));
        ASSERT_TRUE(same(_mm_cmpeq_epi16(a, b), (p::_mm_cmpeq_epi16)(pa, pb)));
        ASSERT_TRUE(same(_mm_add_epi32(a, b), (p::_mm_add_epi32)(pa, pb)));
        ASSERT_TRUE(same(_mm_sub_epi32(a, b), (p::_mm_sub_epi32)(pa, pb)));
        ASSERT_TRUE(same(_mm_slli_epi16(a, 3), (p::_mm_slli_epi16)(pa, 3)));
        ASSERT_TRUE(same(_mm_srli_epi16(a, 5), (p::_mm_srli_epi16)(pa, 5)));
        // A shift count of 16 clears every 16-bit lane.
        ASSERT_TRUE(same(_mm_srli_epi16(a, 16), (p::_mm_srli_epi16)(pa, 16)));
        ASSERT_TRUE(same(_mm_slli_epi32(a, 7), (p::_mm_slli_epi32)(pa, 7)));
        ASSERT_TRUE(same(_mm_srai_epi32(a, 9), (p::_mm_srai_epi32)(pa, 9)));
        // A count above 31 must fill each 32-bit lane with its sign bit on both paths.
        ASSERT_TRUE(same(_mm_srai_epi32(a, 40), (p::_mm_srai_epi32)(pa, 40)));
        ASSERT_TRUE(same(_mm_slli_si128(a, 2), (p::_mm_slli_si128)(pa, 2)));
        ASSERT_TRUE(same(_mm_slli_si128(a, 4), (p::_mm_slli_si128)(pa, 4)));
        ASSERT_TRUE(same(_mm_slli_si128(a, 8), (p::_mm_slli_si128)(pa, 8)));
        ASSERT_EQ(_mm_extract_epi16(a, 0), (p::_mm_extract_epi16)(pa, 0));
        ASSERT_EQ(_mm_extract_epi16(a, 5), (p::_mm_extract_epi16)(pa, 5));
        ASSERT_TRUE(same(_mm_insert_epi16(a, s, 3), (p::_mm_insert_epi16)(pa, s, 3)));
        // Selector 0x1B reverses the four 32-bit lanes; 0x00 copies lane 0 into all four.
        ASSERT_TRUE(same(_mm_shuffle_epi32(a, 0x1B), (p::_mm_shuffle_epi32)(pa, 0x1B)));
        ASSERT_TRUE(same(_mm_shuffle_epi32(a, 0x00), (p::_mm_shuffle_epi32)(pa, 0x00)));
        // 0xE4 leaves the low four words in place, while 0x39 rotates the high four by one.
        ASSERT_TRUE(same(_mm_shufflelo_epi16(a, 0xE4), (p::_mm_shufflelo_epi16)(pa, 0xE4)));
        ASSERT_TRUE(same(_mm_shufflelo_epi16(a, 0x00), (p::_mm_shufflelo_epi16)(pa, 0x00)));
        ASSERT_TRUE(same(_mm_shufflehi_epi16(a, 0x39), (p::_mm_shufflehi_epi16)(pa, 0x39)));
        ASSERT_TRUE(same(_mm_unpacklo_epi64(a, b), (p::_mm_unpacklo_epi64)(pa, pb)));
        ASSERT_TRUE(same(_mm_unpackhi_epi64(a, b), (p::_mm_unpackhi_epi64)(pa, pb)));
        ASSERT_TRUE(same(_mm_unpacklo_epi16(a, b), (p::_mm_unpacklo_epi16)(pa, pb)));
        ASSERT_TRUE(same(_mm_unpackhi_epi16(a, b), (p::_mm_unpackhi_epi16)(pa, pb)));
        ASSERT_TRUE(same(_mm_packs_epi32(a, b), (p::_mm_packs_epi32)(pa, pb)));
        ASSERT_TRUE(same(_mm_set1_epi16(s), (p::_mm_set1_epi16)(s)));
        const int w = int(word());
        ASSERT_TRUE(same(_mm_cvtsi32_si128(w), (p::_mm_cvtsi32_si128)(w)));
        ASSERT_TRUE(same(_mm_cvtepi32_ps(a), (p::_mm_cvtepi32_ps)(pa)));
        ASSERT_TRUE(same(_mm_cvtepi32_pd(a), (p::_mm_cvtepi32_pd)(pa)));
        // Odd rounds use small floats; even rounds scale by 1e6 to reach out-of-range conversions.
        const auto [f, pf] = floats(round % 2 ? 1.0f : 1e6f);
        const auto [g, pg] = floats(1.0f);
        ASSERT_TRUE(same(_mm_cvttps_epi32(f), (p::_mm_cvttps_epi32)(pf)));
        ASSERT_TRUE(same(_mm_div_ps(f, g), (p::_mm_div_ps)(pf, pg)));
        ASSERT_EQ(_mm_cvtt_ss2si(f), (p::_mm_cvtt_ss2si)(pf));
        const auto [d, pd] = doubles();
        const auto [e, pe] = doubles();
        ASSERT_TRUE(same(_mm_sub_pd(d, e), (p::_mm_sub_pd)(pd, pe)));
        ASSERT_TRUE(same(_mm_div_pd(d, e), (p::_mm_div_pd)(pd, pe)));
        ASSERT_TRUE(same(_mm_cvttpd_epi32(d), (p::_mm_cvttpd_epi32)(pd)));
        // The quotient can be far outside the int32 range, which checks that the out-of-range
        // conversion result also matches.
        ASSERT_TRUE(same(_mm_cvttpd_epi32(_mm_div_pd(d, e)),
                         (p::_mm_cvttpd_epi32)((p::_mm_div_pd)(pd, pe))));
    }
}
#endif

}  // namespace
}  // namespace tessary
