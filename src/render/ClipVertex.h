#pragma once
#include <cstdint>

#include "render/RenderDevice.h"

namespace tessary {

// A screen vertex together with what the view's clipper needs: the position in scaled view
// space, which clip planes it lies outside of, and its signed distances to them. It is a
// ScreenVertex first, so a clipped polygon goes to the device as it stands.
struct ClipVertex : ScreenVertex {
    float X = 0.0f, Y = 0.0f, Z = 0.0f;  // scaled view space
    std::uint32_t outcode = 0;           // bit i: outside clip plane i
    float distance[6] = {};              // valid from the first tested plane on
};

}  // namespace tessary
