#pragma once
#include <cstdint>

namespace tessary::platform {

// Milliseconds since an arbitrary origin, wrapping at 2^32 like any tick counter.
std::uint32_t ticksMs();

}  // namespace tessary::platform
