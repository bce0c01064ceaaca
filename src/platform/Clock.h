#pragma once
#include <cstdint>
#include <functional>

namespace tessary::platform {

// Milliseconds since an arbitrary origin, wrapping at 2^32 like any tick counter.
std::uint32_t ticksMs();

// Returns once ticksMs() has reached deadline: false at once when it already has, else true
// after the wait. One sleep covers all but the last millisecond and short sleeps the rest, so
// the wake-up is precise to a fraction of a millisecond without spinning.
bool waitForTicks(std::uint32_t deadline);

// A millisecond source the frame loop reads once per frame.
using MsClock = std::function<std::uint32_t()>;

// The real clock.
MsClock systemClock();

// A clock that moves forward by exactly stepMs on every reading, so a run that reads it once
// per frame sees the same frame steps every time (deterministic runs, tests).
MsClock steppedClock(std::uint32_t stepMs);

}  // namespace tessary::platform
