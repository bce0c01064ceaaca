#pragma once
#include <array>
#include <cstdint>

#include "platform/Input.h"

namespace tessary {

// The presses that drive the screens around a round: each is an edge (a key that went down
// since the last sample), so a held key acts once. Every screen reads its keys here, once per
// update, so other inputs can be added in one place.
class MenuKeys {
public:
    enum Action { Start, Pause, Restart, Title, Join0, Join1, Join2, Join3, ActionCount };

    // Reads the keys; presses are the keys that went down since the last sample. The first
    // sample after construction only clears what went before, so a key pressed on the screen
    // before does nothing here. Without `seats` the headbutt keys are left alone, so a quick tap still
    // reaches the player it belongs to.
    void sample(platform::Input& input, bool seats);
    bool pressed(Action action) const { return pressed_ >> action & 1; }
    bool joinPressed(int seat) const { return pressed(static_cast<Action>(Join0 + seat)); }

private:
    std::uint32_t pressed_ = 0;
    bool primed_ = false;
};

}  // namespace tessary
