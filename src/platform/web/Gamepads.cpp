#include "platform/web/Gamepads.h"

#include "platform/Keyboard.h"

#include <emscripten/html5.h>

#include <array>

namespace tessary::platform {
namespace {

constexpr int kPads = 4;
constexpr double kStick = 0.35;  // how far the stick must lean, a fraction of its travel

// The four players' keys: walk, turn left, turn right, headbutt.
constexpr int kPlayerKeys[kPads][4] = {
    {VK_UP, VK_LEFT, VK_RIGHT, VK_DOWN},
    {'W', 'A', 'D', 'S'},
    {'T', 'F', 'H', 'G'},
    {'I', 'J', 'L', 'K'},
};

// Buttons of the standard mapping.
enum : int { A = 0, B = 1, X = 2, Start = 9, Up = 12, Left = 14, Right = 15 };

// Pressed actions per pad: bits 0-3 the player's keys, bit 4 the space bar.
std::array<unsigned, kPads> held{};

unsigned actionsOf(const EmscriptenGamepadEvent& pad) {
    const auto button = [&pad](int i) { return i < pad.numButtons && pad.digitalButton[i]; };
    const double x = pad.numAxes > 0 ? pad.axis[0] : 0.0;
    const double y = pad.numAxes > 1 ? pad.axis[1] : 0.0;
    unsigned bits = 0;
    if (button(Up) || y < -kStick) bits |= 1u;
    if (button(Left) || x < -kStick) bits |= 2u;
    if (button(Right) || x > kStick) bits |= 4u;
    if (button(A) || button(B) || button(X)) bits |= 8u;
    if (button(Start)) bits |= 16u;
    return bits;
}

}  // namespace

void pollGamepads() {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int count = emscripten_get_num_gamepads();
    for (int p = 0; p < kPads; ++p) {
        EmscriptenGamepadEvent pad{};
        unsigned now = 0;
        if (p < count && emscripten_get_gamepad_status(p, &pad) == EMSCRIPTEN_RESULT_SUCCESS &&
            pad.connected)
            now = actionsOf(pad);
        const unsigned changed = now ^ held[p];
        for (int a = 0; a < 5; ++a) {
            if (!(changed & (1u << a))) continue;
            keyEvent(a < 4 ? kPlayerKeys[p][a] : VK_SPACE, (now & (1u << a)) != 0);
        }
        held[p] = now;
    }
}

}  // namespace tessary::platform
