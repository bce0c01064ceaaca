#include "scene/MenuInput.h"

#include <array>

#include "platform/Input.h"

namespace tessary {

namespace {

bool arrowOrShared(int vk) {
    using namespace platform;
    return (vk >= VK_LEFT && vk <= VK_DOWN) || vk == VK_RETURN || vk == VK_SPACE ||
           vk == VK_ESCAPE || vk == VK_BACK;
}

}  // namespace

bool MenuInput::padPressed(int seat, unsigned action) {
    const int state = theApp->input().controllerAction(seat, action);
    unsigned& held = padHeld_[std::size_t(seat)];
    const bool was = (held & action) != 0;
    held = (state & 0x8000) ? held | action : held & ~action;
    return (state & 0x0001) != 0 || ((state & 0x8000) && !was);
}

void MenuInput::sample(bool seats) {
    using namespace platform;
    Input& in = theApp->input();
    // Every key is asked once: asking clears its tap, and a player's key may also be a menu key.
    // A press is a tap, or a key held now that was not at the last sample: figures that still
    // stand in the scene (the winner's screen) read their keys too, and take the taps.
    std::array<bool, 256> asked{}, pressed{};
    const auto ask = [&](int vk) {
        if (vk <= 0 || vk >= 256) return false;
        const auto i = std::size_t(vk);
        if (!asked[i]) {
            asked[i] = true;
            const int state = in.keyState(vk);
            const bool held = (state & 0x8000) != 0;
            pressed[i] = (state & 0x0001) != 0 || (held && !keyHeld_[i]);
            keyHeld_[i] = held;
        }
        return pressed[i];
    };
    MenuPresses p;
    p.pause = ask('P') || ask(VK_PAUSE) || ask(VK_ESCAPE);
    p.back = ask(VK_ESCAPE);
    for (int seat = 0; seat < PlayerCount; ++seat) {
        const auto pad = [this, seat](unsigned action) { return padPressed(seat, action); };
        if (pad(ActionStart)) p.pause = p.start = true;
        if (pad(ActionBack)) p.back = true;
    }
    if (seats) {
        p.up = ask(VK_UP);
        p.down = ask(VK_DOWN);
        p.left = ask(VK_LEFT);
        p.right = ask(VK_RIGHT);
        p.start = ask(VK_SPACE) || ask(VK_RETURN) || p.start;
        p.choose = ask(VK_RETURN) || p.start;
        p.back = ask(VK_BACK) || p.back;
        for (int seat = 0; seat < PlayerCount; ++seat) {
            const KeySet& keys = in.bindings()[std::size_t(seat)];
            // A player's keys that are arrows already act as arrows.
            const auto key = [&](int action) {
                const int vk = keys[std::size_t(action)];
                return !arrowOrShared(vk) && ask(vk);
            };
            if (key(0) || key(1)) p.previous = true;
            if (key(2)) p.next = true;
            if (ask(keys[3])) p.butt |= 1u << seat;
            const auto pad = [this, seat](unsigned action) { return padPressed(seat, action); };
            p.up = pad(ActionWalk) || p.up;
            p.down = pad(ActionDown) || p.down;
            p.left = pad(ActionTurnLeft) || p.left;
            p.right = pad(ActionTurnRight) || p.right;
            // B headbutts in play, but in a menu it goes back.
            const bool cancel = pad(ActionCancel);
            if (pad(ActionButt) && !cancel) p.butt |= p.padButt |= 1u << seat;
            p.back = cancel || p.back;
        }
        // A player's headbutt chooses, except red's Down arrow, which moves.
        const unsigned keyButt = p.butt & ~p.padButt;
        for (int seat = 0; seat < PlayerCount; ++seat)
            if ((keyButt >> seat & 1) && !arrowOrShared(in.bindings()[std::size_t(seat)][3]))
                p.choose = true;
        p.choose = p.choose || p.padButt != 0;
        p.mouse = theApp->takeMouse();
    }
    presses_ = primed_ ? p : MenuPresses{};
    primed_ = true;
}

}  // namespace tessary
