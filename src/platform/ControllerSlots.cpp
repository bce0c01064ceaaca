/*
 * Tracks each player's controller actions as held and begun bits: the controller layer calls set
 * on each change, and queries drain them. action reports one player's bits as 0x8000 held and
 * 0x0001 begun, while keyState maps Start and Back of any player to the space bar and Escape.
 * Players outside 0 to PlayerCount-1 are ignored or read as 0.
 */
#include "platform/ControllerSlots.h"

#include <algorithm>

namespace tessary::platform {
namespace {

constexpr int SpaceKey = 0x20;
constexpr int EscapeKey = 0x1B;

bool validPlayer(int player) { return player >= 0 && player < PlayerCount; }

}  // namespace

void ControllerSlots::set(int player, unsigned actions) {
    if (!validPlayer(player)) return;
    Slot& slot = slots_[static_cast<std::size_t>(player)];
    // Only newly held bits begin: held 0b01 then 0b11 begins 0b10. Begun bits stay until queried,
    // so a press released before a query still reads once.
    const unsigned began = actions & ~slot.held;
    slot.began |= began;
    slot.held = actions;
    startBegan_ = startBegan_ || (began & ActionStart);
    backBegan_ = backBegan_ || (began & ActionBack);
}

void ControllerSlots::clear(int player) {
    if (validPlayer(player)) slots_[static_cast<std::size_t>(player)] = {};
}

void ControllerSlots::clearAll() {
    slots_ = {};
    keyboardSeats_ = 0;
    startBegan_ = backBegan_ = false;
}

int ControllerSlots::action(int player, unsigned action) {
    if (!validPlayer(player)) return 0;
    Slot& slot = slots_[static_cast<std::size_t>(player)];
    const int state = ((slot.held & action) ? 0x8000 : 0) | ((slot.began & action) ? 0x0001 : 0);
    slot.began &= ~action;
    return state;
}

int ControllerSlots::freeSeat(unsigned controllerSeats) const {
    for (int seat = 0; seat < PlayerCount; ++seat)
        if (!((controllerSeats | keyboardSeats_) >> seat & 1)) return seat;
    return -1;
}

int ControllerSlots::keyState(int vk) {
    const unsigned action = vk == SpaceKey ? ActionStart : vk == EscapeKey ? ActionBack : 0u;
    if (action == 0) return 0;
    // Key queries clear these shared flags, not the slots' began bits, so player queries still see
    // the same press.
    bool& began = action == ActionStart ? startBegan_ : backBegan_;
    const bool held = std::any_of(slots_.begin(), slots_.end(),
                                  [action](const Slot& s) { return (s.held & action) != 0; });
    const int state = (held ? 0x8000 : 0) | (began ? 0x0001 : 0);
    began = false;
    return state;
}

}  // namespace tessary::platform
