/*
 * Builds one MenuPresses from the app's input frame on each update and keeps it in presses_ until
 * the next sample or reset. Every field is taken from actions that began this frame, so holding a
 * key gives a single press. Presses from all players' seats, the shared keys and the mouse are
 * merged into one set, so any player can steer a menu. exchangeState writes or reads the same
 * fields in a fixed order so that a rolled-back update sees the presses it saw before.
 */
#include "scene/MenuInput.h"

#include "scene/InputFrame.h"
#include "scene/StateIo.h"

namespace tessary {

void MenuInput::sample() {
    const InputFrame& f = theApp->inputFrame();
    MenuPresses p;
    // True when any source in the frame began one of the given action bits.
    const auto began = [&f](std::uint32_t bits) { return f.anyBegan(bits); };
    p.up = began(act::Up);
    p.down = began(act::Down);
    p.left = began(act::Left);
    p.right = began(act::Right);
    p.start = began(act::Start);
    // The Back action counts both as going back and as pausing, so a screen that reads both sees
    // one press as both.
    p.back = began(act::Back | act::Cancel);
    p.pause = began(act::Pause | act::Back);
    // An arrow that is also a player's key (red's) moves; it does not choose as well.
    const bool arrow = f.shared.began(act::Up | act::Down | act::Left | act::Right);
    bool keyChoose = false;
    for (int seat = 0; seat < InputFrame::kSeats; ++seat) {
        const SeatInput s = f.seat(seat);
        // Walking and turning left both step back, so each player has two keys for it.
        if (s.began(act::Walk | act::TurnLeft)) p.previous = true;
        if (s.began(act::TurnRight)) p.next = true;
        if (!s.began(act::Butt)) continue;
        // One bit per seat: a headbutt on seat 2 sets bit 4.
        p.butt |= 1u << seat;
        if (f.hasController(seat)) p.padButt |= 1u << seat;
        // A headbutt chooses only when no shared arrow began in the same frame.
        keyChoose = keyChoose || !arrow;
    }
    p.choose = began(act::Confirm) || p.start || keyChoose;
    p.mouse = theApp->takeMouse();
    presses_ = p;
}

void MenuInput::exchangeState(StateIo& io) {
    MenuPresses& p = presses_;
    // The order of this list is the stream's order, so saving and loading must both go through it
    // unchanged.
    for (bool* b : {&p.up, &p.down, &p.left, &p.right, &p.previous, &p.next, &p.choose, &p.back,
                    &p.pause, &p.start, &p.mouse.moved, &p.mouse.clicked})
        io.value(*b);
    io.value(p.butt);
    io.value(p.padButt);
    io.value(p.mouse.x);
    io.value(p.mouse.y);
    io.value(keyHeld_);
    io.value(padHeld_);
}

}  // namespace tessary
