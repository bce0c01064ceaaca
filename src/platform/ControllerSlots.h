#pragma once

namespace tessary::platform {

// What each player's game controller holds, kept for every platform's controller layer (SDL's
// on the desktop, the Gamepad API in the browser): the layer reports a player's actions (the
// bits of platform/PlayerInput.h) whenever they change, and controllerAction and
// controllerKeyState (platform/Controllers.h) read them.

// The player's controller holds `actions` now; what it did not hold before has begun.
void setControllerActions(int player, unsigned actions);
// The player's controller left, or a new one took the player: nothing held, nothing begun.
void clearControllerActions(int player);
// Every player's, and the Start and Back presses of all (controllers stopped).
void clearAllControllerActions();

// Seats a player joined from the keyboard: a controller that connects does not take them.
void setKeyboardSeats(unsigned mask);
// The seat a waiting controller takes, given the seats controllers have (a bit each): the lowest
// that neither a controller nor a keyboard player holds; -1 when there is none and it waits.
int freeSeatForController(unsigned controllerSeats);

}  // namespace tessary::platform
