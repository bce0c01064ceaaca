#include "base/math/SineTable.h"

#include "base/BitCast.h"
#include <cmath>
#include <cstdint>

namespace tessary {
namespace {

// sin(j * step) for j = 0 .. 256, step a 1024th of a full turn, so the last entry is 1.
float sineTable[257];

}  // namespace

void buildSineTable() {
    constexpr float step = bitCast<float>(std::uint32_t{0x3BC90FD0});  // 0.0061359182
    for (int j = 0; j <= 256; ++j)
        sineTable[j] = static_cast<float>(std::sin(static_cast<long double>(j) * step));
}

float tableSine(float radians) {
    // 256 table units per step, 1024 steps per turn: a full turn is 2^18 units.
    constexpr float unitsPerRadian = bitCast<float>(std::uint32_t{0x4722F98C});  // 41721.546875
    // Adding 1.5 * 2^23 rounds to the nearest integer and leaves it, as a two's-complement
    // count, in the low 22 bits of the mantissa: negative angles need no special case.
    constexpr float roundingBias = 12582912.0f;
    const float biased = radians * unitsPerRadian + roundingBias;
    const std::uint32_t p = bitCast<std::uint32_t>(biased);

    int j = (p >> 8) & 0xFF;
    float f = static_cast<float>(p & 0xFF) / 255.0f;  // 0 .. 1 inclusive
    if (p & 0x10000) {                                // odd quarter: mirror the position within it
        j = 255 - j;
        f = 1.0f - f;
    }
    const float s = sineTable[j] + f * (sineTable[j + 1] - sineTable[j]);
    return (p & 0x20000) ? -s : s;
}

}  // namespace tessary
