#pragma once
#include <cstdint>

#include "base/math/Vector.h"

namespace tessary {

// An edge between two face corners; an open edge (one face only) has face1 == face2.
struct Edge {
    std::int32_t a, b;
    std::int32_t face1, face2;
};

// The fixed light of toon shading, in scaled view space: 127 times the unit vector along
// (127, 27, 0). Only the signs and ratios of the lighting values matter.
inline constexpr Vector TOON_LIGHT{124.22369f, 26.40976f, 0.0f};

inline constexpr std::uint32_t TOON_LIT = 0xFFFFFFFF;
inline constexpr std::uint32_t TOON_SHADOW = 0xFF808080;
inline constexpr std::uint32_t TOON_OUTLINE = 0xFF000000;

}  // namespace tessary
