#include "app/FramePacer.h"

#include <algorithm>

namespace tessary {

std::uint32_t FramePacer::updatesDue(std::uint32_t gapMs) {
    constexpr int kUpdate = static_cast<int>(kUpdateTicks);
    std::uint32_t ticks = 3 * std::min<std::uint32_t>(gapMs, 1000);
    if (displayPaced_) {
        // A driver may take the wait for the display and not keep it (vblank_mode=0, a
        // display without refresh): frames then come far quicker than any 60 Hz display
        // shows them, and from then on the clock paces them.
        quickFrames_ = gapMs < 8 ? quickFrames_ + 1 : 0;
        if (quickFrames_ >= 10) displayPaced_ = false;
    }
    if (displayPaced_ && (gapMs == 16 || gapMs == 17)) {
        // The display shows the frames 16 or 17 ms apart: one update each, so the clock's
        // phase drifting against the display's does not give a frame two updates and the
        // next none. The difference is kept and paid back a whole update at a time.
        skew_ += static_cast<int>(ticks) - kUpdate;
        ticks = kUpdateTicks;
        if (skew_ >= kUpdate) {
            ticks += kUpdateTicks;
            skew_ -= kUpdate;
        } else if (skew_ <= -kUpdate) {
            ticks = 0;
            skew_ += kUpdate;
        }
    }
    backlog_ += ticks;
    const std::uint32_t due = std::min(backlog_ / kUpdateTicks, kMaxCatchUp);
    backlog_ %= kUpdateTicks;
    return due;
}

}  // namespace tessary
