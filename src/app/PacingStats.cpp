/*
 * Each frameEnded records the latest frame's start, its update count and the process clock. The
 * first call also becomes the baseline, and both rates are measured from that baseline to the
 * latest frame.
 */
#include "app/PacingStats.h"

namespace tessary {

void PacingStats::frameEnded(std::chrono::steady_clock::time_point started,
                             std::uint64_t updatesRun) {
    lastStart_ = started;
    lastUpdates_ = updatesRun;
    lastCpu_ = std::clock();
    if (frames_++ > 0) return;
    firstStart_ = lastStart_;
    firstUpdates_ = lastUpdates_;
    firstCpu_ = lastCpu_;
}

double PacingStats::updatesPerSecond() const {
    const double seconds = std::chrono::duration<double>(lastStart_ - firstStart_).count();
    return seconds > 0 ? static_cast<double>(lastUpdates_ - firstUpdates_) / seconds : 0.0;
}

double PacingStats::cpuMsPerFrame() const {
    if (frames_ < 2) return 0.0;
    // Process clock ticks are spread over frames_ - 1 frames. For example, 3 frames and 50 ticks
    // at 1000 per second give 25 ms.
    return 1000.0 * static_cast<double>(lastCpu_ - firstCpu_) / CLOCKS_PER_SEC /
           static_cast<double>(frames_ - 1);
}

}  // namespace tessary
