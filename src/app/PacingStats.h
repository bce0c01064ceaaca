#pragma once
#include <chrono>
#include <cstdint>
#include <ctime>

namespace tessary {

// How well frames are paced, for --stats: game updates per second of real time, and the
// processor time the whole process spends per frame (every thread, the pauses between frames
// included). Both count the frames after the first, so start-up and the first frame's
// catch-up do not.
class PacingStats {
public:
    // At the end of every frame: when it started, and the updates run so far.
    void frameEnded(std::chrono::steady_clock::time_point started, std::uint64_t updatesRun);

    double updatesPerSecond() const;
    double cpuMsPerFrame() const;

private:
    std::uint64_t frames_ = 0;
    std::chrono::steady_clock::time_point firstStart_, lastStart_;
    std::uint64_t firstUpdates_ = 0, lastUpdates_ = 0;
    std::clock_t firstCpu_ = 0, lastCpu_ = 0;
};

}  // namespace tessary
