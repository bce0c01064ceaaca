#include "platform/Clock.h"

#include <chrono>

namespace tessary::platform {

std::uint32_t ticksMs() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace tessary::platform
