#pragma once
#include <array>
#include <cstdint>

#include "scene/InputFrame.h"

namespace tessary {

// The presses that drive the screens around a round: each is an edge (an action that began
// since the frame before), so a held key acts once. Every screen reads its presses here,
// once per update, from the update's input frame.
class MenuKeys {
public:
    enum Action { Start, Pause, Restart, Title, Join0, Join1, Join2, Join3, ActionCount };

    // Reads the frame's presses. The first sample after construction only clears what went
    // before, so a key pressed on the screen before does nothing here. Without `seats` the
    // seats' headbutts are not joins.
    void sample(const InputFrame& frame, bool seats);
    bool pressed(Action action) const { return pressed_ >> action & 1; }
    bool joinPressed(int seat) const { return pressed(static_cast<Action>(Join0 + seat)); }

private:
    std::uint32_t pressed_ = 0;
    bool primed_ = false;
};

}  // namespace tessary
