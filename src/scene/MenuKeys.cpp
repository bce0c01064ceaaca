/*
 * Turns the frame's newly begun actions into a bitmask indexed by Action; the first sample after
 * construction reports nothing, so a press carried over from the screen before is dropped.
 */
#include "scene/MenuKeys.h"

namespace tessary {

void MenuKeys::sample(const InputFrame& frame, bool seats) {
    std::uint32_t now = 0;
    if (frame.anyBegan(act::Start)) now |= 1u << Start;
    if (frame.anyBegan(act::Pause)) now |= 1u << Pause;
    if (frame.anyBegan(act::Restart)) now |= 1u << Restart;
    if (frame.anyBegan(act::Title)) now |= 1u << Title;
    for (int seat = 0; seats && seat < InputFrame::kSeats; ++seat)
        if (frame.seat(seat).began(act::Butt)) now |= 1u << (Join0 + seat);
    pressed_ = primed_ ? now : 0;
    primed_ = true;
}

}  // namespace tessary
