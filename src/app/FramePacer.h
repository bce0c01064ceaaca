#pragma once
#include <cstdint>

namespace tessary {

// Turns the real clock's gaps between frames into whole game updates of 1/60 s. Time is
// counted in thirds of a millisecond, in which the millisecond clock adds up to whole updates
// exactly, so the game runs 60 updates in every second of the clock.
class FramePacer {
public:
    static constexpr float kUpdateStep = 1.0f / 60.0f;
    // A machine that falls behind runs at most this many updates (a tenth of a second)
    // before the next draw; time beyond that is dropped.
    static constexpr std::uint32_t kMaxCatchUp = 6;

    // Whether present waits for a 60 Hz display, which then paces the frames.
    void setDisplayPaced(bool paced) { displayPaced_ = paced; }
    bool displayPaced() const { return displayPaced_; }

    // Adds the gap since the last frame; returns the updates due now.
    std::uint32_t updatesDue(std::uint32_t gapMs);
    // Whole milliseconds after the last frame at which the next update is due.
    std::uint32_t msToNextUpdate() const { return (kUpdateTicks - backlog_ + 2) / 3; }

private:
    static constexpr std::uint32_t kUpdateTicks = 50;

    std::uint32_t backlog_ = 0;  // time not yet run as updates
    bool displayPaced_ = false;
    int quickFrames_ = 0;  // display-paced frames in a row that came too soon for 60 Hz
    int skew_ = 0;         // clock time not counted for display-paced frames, or counted twice
};

}  // namespace tessary
