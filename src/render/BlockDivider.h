#pragma once

#include <array>
#include <cstdint>

namespace tessary::softraster {

// Truncating division of a 32-bit signed value by a span block's length k = 1 .. 8 without a
// divide instruction: |a| * multiplier >> shift, with multiplier = ceil(2^shift / k). Writing
// |a| = q * k + r (r < k), the product is q + r / k + |a| * e / (k * 2^shift) times 2^shift,
// where e = multiplier * k - 2^shift; the floor is q exactly when |a| * e < 2^shift. With
// |a| <= 2^31 that holds for shift = 34 (e <= 6); lengths that are powers of two have e = 0
// and use their plain shift. Every product stays below 2^64. Tests check these conditions
// for every entry, which proves the quotients exact for every 32-bit input.
struct BlockDivisor {
    std::uint64_t multiplier;
    unsigned shift;
};

inline constexpr std::array<BlockDivisor, 9> kBlockDivisors = [] {
    std::array<BlockDivisor, 9> table{};
    for (unsigned k = 1; k <= 8; ++k) {
        unsigned log = 0;
        while ((1u << (log + 1)) <= k) ++log;
        const unsigned shift = (1u << log) == k ? log : 34;
        table[k] = {((std::uint64_t{1} << shift) + k - 1) / k, shift};
    }
    return table;
}();

// a / k for k = 1 .. 8, truncating toward zero as the integer division does.
inline std::int32_t divideByBlock(std::int32_t a, int k) {
    const BlockDivisor& d = kBlockDivisors[static_cast<unsigned>(k)];
    const std::uint64_t magnitude =
        a < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(a))
              : static_cast<std::uint64_t>(a);
    const auto q = static_cast<std::uint32_t>(magnitude * d.multiplier >> d.shift);
    return static_cast<std::int32_t>(a < 0 ? 0u - q : q);
}

}  // namespace tessary::softraster
