#include "platform/ControllerSlots.h"

#include "platform/Controllers.h"
#include "platform/PlayerInput.h"

#include <algorithm>
#include <array>

namespace tessary::platform {
namespace {

constexpr int SpaceKey = 0x20;
constexpr int EscapeKey = 0x1B;

// What each player's controller holds, and what began since the last query.
struct Slot {
    unsigned held = 0;
    unsigned began = 0;
};

std::array<Slot, PlayerCount> slots;
// Start or Back pressed on some controller since the last query of the space bar or Escape.
bool startBegan = false;
bool backBegan = false;

unsigned keyboardSeats = 0;

bool validPlayer(int player) { return player >= 0 && player < PlayerCount; }

}  // namespace

void setControllerActions(int player, unsigned actions) {
    if (!validPlayer(player)) return;
    Slot& slot = slots[static_cast<std::size_t>(player)];
    const unsigned began = actions & ~slot.held;
    slot.began |= began;
    slot.held = actions;
    startBegan = startBegan || (began & ActionStart);
    backBegan = backBegan || (began & ActionBack);
}

void clearControllerActions(int player) {
    if (validPlayer(player)) slots[static_cast<std::size_t>(player)] = {};
}

void clearAllControllerActions() {
    slots = {};
    keyboardSeats = 0;
    startBegan = backBegan = false;
}

void setKeyboardSeats(unsigned mask) { keyboardSeats = mask; }

int freeSeatForController(unsigned controllerSeats) {
    for (int seat = 0; seat < PlayerCount; ++seat)
        if (!((controllerSeats | keyboardSeats) >> seat & 1)) return seat;
    return -1;
}

int controllerAction(int player, unsigned action) {
    if (!validPlayer(player)) return 0;
    Slot& slot = slots[static_cast<std::size_t>(player)];
    const int state = ((slot.held & action) ? 0x8000 : 0) | ((slot.began & action) ? 0x0001 : 0);
    slot.began &= ~action;
    return state;
}

int controllerKeyState(int vk) {
    const unsigned action = vk == SpaceKey ? ActionStart : vk == EscapeKey ? ActionBack : 0u;
    if (action == 0) return 0;
    bool& began = action == ActionStart ? startBegan : backBegan;
    const bool held = std::any_of(slots.begin(), slots.end(),
                                  [action](const Slot& s) { return (s.held & action) != 0; });
    const int state = (held ? 0x8000 : 0) | (began ? 0x0001 : 0);
    began = false;
    return state;
}

}  // namespace tessary::platform
