#pragma once
#include <cstdint>

#include "scene/SceneHost.h"

namespace tessary {

class StateIo;

// What a menu hears in one update, from the update's input frame (scene/InputFrame.h): the
// arrows, Return, space, Escape and Backspace; each player's own keys (walk and turn left step
// back, turn right steps on, headbutt chooses); every controller (d-pad or stick, A or X
// chooses, B goes back); and the mouse. Each is an edge: a key held down acts once.
struct MenuPresses {
    bool up = false, down = false, left = false, right = false;  // arrows, d-pad, stick
    bool previous = false, next = false;  // a player's walk or turn keys, in any menu's order
    bool choose = false;                  // Return, space, a headbutt key, A or X
    bool back = false;                    // Escape, Backspace, B or Back
    bool pause = false;                   // P, Pause, Escape or a controller's Start or Back
    bool start = false;                   // space, Return or a controller's Start
    unsigned butt = 0;                    // seats whose headbutt key or A/X was pressed
    unsigned padButt = 0;                 // those of butt pressed on a controller
    MousePointer mouse;
    // Any press of a key or button that moves or chooses.
    bool any() const {
        return up || down || left || right || previous || next || choose || back || butt;
    }
};

class MenuInput {
public:
    // Reads this update's frame: its presses are those since the frame before, so the press
    // that opened a screen is not seen again by it.
    void sample();
    void reset() { presses_ = {}; }
    const MenuPresses& presses() const { return presses_; }
    // What rolling an update back must restore: the presses and what was held before them.
    void exchangeState(StateIo& io);

private:
    bool padPressed(int seat, unsigned action);

    MenuPresses presses_;
    std::array<bool, 256> keyHeld_{};    // keys held at the last sample
    std::array<unsigned, 4> padHeld_{};  // controller actions held at the last sample
};

}  // namespace tessary
