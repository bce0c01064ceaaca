#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>

#include "render/BlockDivider.h"

namespace tessary::softraster {
namespace {

// The condition that makes every entry exact for all |a| <= 2^31 (see BlockDivider.h): the
// multiplier rounds 2^shift / k up, its excess e times the largest magnitude stays below
// 2^shift, and the largest product fits 64 bits. Holding for all eight entries, it proves
// the quotients for every 32-bit input; the sampled comparisons below guard the code path.
TEST(BlockDividerTest, EveryEntryIsExactForEvery32BitInput) {
    constexpr unsigned __int128 kLargest = std::uint64_t{1} << 31;
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        const BlockDivisor& d = kBlockDivisors[static_cast<unsigned>(k)];
        const unsigned __int128 power = static_cast<unsigned __int128>(1) << d.shift;
        const unsigned __int128 scaled = static_cast<unsigned __int128>(d.multiplier) * k;
        ASSERT_GE(scaled, power);
        EXPECT_LT(scaled - power, static_cast<unsigned __int128>(k));
        EXPECT_LT(kLargest * (scaled - power), power);
        EXPECT_LE(kLargest * d.multiplier, static_cast<unsigned __int128>(UINT64_MAX));
    }
}

TEST(BlockDividerTest, MatchesIntegerDivision) {
    std::mt19937 rng(7);
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        auto check = [k](std::int64_t a) {
            const auto value = static_cast<std::int32_t>(a);
            ASSERT_EQ(divideByBlock(value, k), value / k) << value;
        };
        // Every small value, the ends of the range, and each side of multiples of k near
        // the ends, where a product's rounding error is largest.
        for (std::int64_t a = -(1 << 18); a <= (1 << 18); ++a) check(a);
        for (std::int64_t a = INT32_MIN; a < INT32_MIN + (1 << 18); ++a) check(a);
        for (std::int64_t a = INT32_MAX - (1 << 18); a <= INT32_MAX; ++a) check(a);
        for (int i = 0; i < (1 << 18); ++i) {
            const std::int32_t random = static_cast<std::int32_t>(rng());
            const std::int64_t multiple = random / k * k;
            for (std::int64_t a : {multiple - 1, multiple, multiple + 1})
                if (a >= INT32_MIN && a <= INT32_MAX) check(a);
            check(random);
        }
    }
}

}  // namespace
}  // namespace tessary::softraster
