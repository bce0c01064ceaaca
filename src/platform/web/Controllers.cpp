// Game controllers in the browser: the Gamepad API, read once per pump step. The browser maps
// known pads to its standard layout itself (no mapping files); a pad without that layout is
// left alone. Pads take the lowest free player number in the order they show up, as on the
// desktop, and the actions are the desktop's (platform/PlayerInput.h).
#include "platform/Controllers.h"

#include "platform/ControllerSlots.h"
#include "platform/PlayerInput.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace tessary::platform {
namespace {

constexpr int kMaxPads = 8;  // browser gamepad slots looked at

// Buttons of the standard layout.
enum : int { A = 0, B = 1, X = 2, Back = 8, Start = 9, Up = 12, Down = 13, Left = 14, Right = 15 };

struct Pad {
    bool present = false;
    int player = -1;  // -1: waiting for a free player number
};

unsigned actionsOf(const EmscriptenGamepadEvent& pad) {
    const auto button = [&pad](int i) { return i < pad.numButtons && pad.digitalButton[i]; };
    const double x = pad.numAxes > 0 ? pad.axis[0] : 0.0;
    const double y = pad.numAxes > 1 ? pad.axis[1] : 0.0;
    unsigned a = 0;
    if (button(Up) || y < -StickDeadZone) a |= ActionWalk;
    if (button(Left) || x < -StickDeadZone) a |= ActionTurnLeft;
    if (button(Right) || x > StickDeadZone) a |= ActionTurnRight;
    if (button(A) || button(B) || button(X)) a |= ActionButt;
    if (button(Start)) a |= ActionStart;
    if (button(Back)) a |= ActionBack;
    if (button(Down) || y > StickDeadZone) a |= ActionDown;
    if (button(A)) a |= ActionConfirm;
    if (button(B)) a |= ActionCancel;
    return a;
}

}  // namespace

struct Controllers::State {
    explicit State(ControllerSlots& s) : slots(s) {}
    ControllerSlots& slots;
    bool started = false;
    bool rumbleOn = true;
    std::array<Pad, kMaxPads> pads{};  // by the browser's gamepad index

    bool playerTaken(int player) const {
        return std::any_of(pads.begin(), pads.end(),
                           [player](const Pad& p) { return p.player == player; });
    }

    void leave(Pad& pad) {
        slots.clear(pad.player);
        pad = {};
    }
};

Controllers::Controllers(ControllerSlots& slots) : state_(std::make_unique<State>(slots)) {}

Controllers::~Controllers() { stop(); }

bool Controllers::start(const ControllerSetup& setup) {
    state_->rumbleOn = setup.rumble;
    state_->started = true;
    return true;
}

void Controllers::stop() {
    for (Pad& pad : state_->pads) state_->leave(pad);
    state_->slots.clearAll();
    state_->started = false;
}

// The browser knows its pads' layouts; there is nothing to add.
int Controllers::loadMappings(const std::string&) { return 0; }

void Controllers::pump() {
    State& s = *state_;
    if (!s.started || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int count = std::min(emscripten_get_num_gamepads(), kMaxPads);
    for (int i = 0; i < kMaxPads; ++i) {
        EmscriptenGamepadEvent state{};
        const bool present =
            i < count && emscripten_get_gamepad_status(i, &state) == EMSCRIPTEN_RESULT_SUCCESS &&
            state.connected && std::string_view(state.mapping) == "standard";
        Pad& pad = s.pads[static_cast<std::size_t>(i)];
        if (!present) {
            if (pad.present) s.leave(pad);
            continue;
        }
        pad.present = true;
        if (pad.player < 0) {
            unsigned taken = 0;
            for (const Pad& p : s.pads)
                if (p.player >= 0) taken |= 1u << p.player;
            pad.player = s.slots.freeSeat(taken);
            if (pad.player >= 0) s.slots.clear(pad.player);
        }
        if (pad.player >= 0) s.slots.set(pad.player, actionsOf(state));
    }
}

bool Controllers::playerHasController(int player) const {
    return player >= 0 && state_->playerTaken(player);
}

// Chrome's dual-rumble effect, where the pad has it.
EM_JS(void, tessary_rumble, (int index, double strong, double weak, int ms), {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var pad = pads[index];
    if (pad && pad.vibrationActuator && pad.vibrationActuator.playEffect)
        pad.vibrationActuator
            .playEffect('dual-rumble',
                        {duration : ms, strongMagnitude : strong, weakMagnitude : weak})
            .catch(function(){});
});

void Controllers::setRumble(bool on) { state_->rumbleOn = on; }

// Waiting pads look for a seat at every pump.
void Controllers::reassign() {}

void Controllers::rumble(int player, Rumble kind) {
    if (!state_->rumbleOn) return;
    for (int i = 0; i < kMaxPads; ++i) {
        if (state_->pads[static_cast<std::size_t>(i)].player != player) continue;
        if (kind == Rumble::Strong)
            tessary_rumble(i, 1.0, 1.0, 250);
        else
            tessary_rumble(i, 0.0, 0.375, 100);
    }
}

}  // namespace tessary::platform
