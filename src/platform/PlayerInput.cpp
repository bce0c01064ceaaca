#include "platform/PlayerInput.h"

#include "platform/ControllerSlots.h"
#include "platform/Controllers.h"
#include "platform/KeyBindings.h"
#include "platform/Keyboard.h"

namespace tessary::platform {

int playerAction(int player, unsigned action) {
    if (player < 0 || player >= PlayerCount) return 0;
    int state = controllerAction(player, action);
    // The bound key of each of the four steering actions asked for.
    const KeySet& keys = bindings()[static_cast<std::size_t>(player)];
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (action & (1u << i)) state |= keyState(keys[i]);
    return state;
}

void holdKeyboardSeats(unsigned mask) {
    setKeyboardSeats(mask);
    reassignControllers();
}

}  // namespace tessary::platform
