#include "platform/Clock.h"

#include <chrono>

namespace tessary::platform {

std::uint32_t ticksMs() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

MsClock systemClock() { return ticksMs; }

MsClock steppedClock(std::uint32_t stepMs) {
    return [now = std::uint32_t{0}, stepMs]() mutable { return now += stepMs; };
}

}  // namespace tessary::platform
