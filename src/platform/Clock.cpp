#include "platform/Clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace tessary::platform {

std::uint32_t ticksMs() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool waitForTicks(std::uint32_t deadline) {
    using namespace std::chrono;
    const auto now = steady_clock::now();
    const auto nowMs = duration_cast<milliseconds>(now.time_since_epoch());
    // Signed difference: right across the counter's wrap; a deadline passed is not waited for.
    const auto ahead =
        static_cast<std::int32_t>(deadline - static_cast<std::uint32_t>(nowMs.count()));
    if (ahead <= 0) return false;
    const steady_clock::time_point target{nowMs + milliseconds(ahead)};
    // A sleep may overshoot by the scheduler's slack, so it stops a millisecond short and
    // short sleeps finish the wait.
    if (target - now > 1ms) std::this_thread::sleep_until(target - 1ms);
    for (auto left = target - steady_clock::now(); left > 0ns; left = target - steady_clock::now())
        std::this_thread::sleep_for(std::min<steady_clock::duration>(left, 100us));
    return true;
}

MsClock systemClock() { return ticksMs; }

MsClock steppedClock(std::uint32_t stepMs) {
    return [now = std::uint32_t{0}, stepMs]() mutable { return now += stepMs; };
}

}  // namespace tessary::platform
