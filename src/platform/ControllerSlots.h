#pragma once
#include <array>

#include "platform/PlayerInput.h"

namespace tessary::platform {

// What each player's game controller holds, kept for every platform's controller layer (SDL's
// on the desktop, the Gamepad API in the browser): the layer reports a player's actions (the
// bits of platform/PlayerInput.h) whenever they change, and the players' input reads them.
class ControllerSlots {
public:
    // The player's controller holds `actions` now; what it did not hold before has begun.
    void set(int player, unsigned actions);
    // The player's controller left, or a new one took the player: nothing held, nothing begun.
    void clear(int player);
    // Every player's, and the Start and Back presses of all (controllers stopped).
    void clearAll();

    // The player's actions, like Input::playerAction (held 0x8000, begun since the last
    // query of the same player and action 0x0001).
    int action(int player, unsigned action);
    // Start of any player's controller for the space bar (0x20), Back for Escape (0x1B), with
    // the keyboard's held and pressed-since-the-last-query bits; 0 for every other key.
    int keyState(int vk);

    // Seats a player joined from the keyboard: a controller that connects does not take them.
    void setKeyboardSeats(unsigned mask) { keyboardSeats_ = mask; }
    // The seat a waiting controller takes, given the seats controllers have (a bit each): the
    // lowest that neither a controller nor a keyboard player holds; -1 when there is none and
    // it waits.
    int freeSeat(unsigned controllerSeats) const;

private:
    // What a player's controller holds, and what began since the last query.
    struct Slot {
        unsigned held = 0;
        unsigned began = 0;
    };
    std::array<Slot, PlayerCount> slots_{};
    // Start or Back pressed on some controller since the last query of the space bar or Escape.
    bool startBegan_ = false;
    bool backBegan_ = false;
    unsigned keyboardSeats_ = 0;
};

// Seats a player joined from the keyboard: a controller that connects does not take them.
void setKeyboardSeats(unsigned mask);
// The seat a waiting controller takes, given the seats controllers have (a bit each): the lowest
// that neither a controller nor a keyboard player holds; -1 when there is none and it waits.
int freeSeatForController(unsigned controllerSeats);

}  // namespace tessary::platform
