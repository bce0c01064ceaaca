/*
 * Drives simulated game controllers through SDL virtual joysticks, so the controller code sees
 * them as real pads, and replays a frame-stamped script of pad events. Each of the VirtualPadCount
 * slots holds an open joystick handle and the last rumble request SDL passed to it. parsePadEvent
 * turns the words of one script line into a PadEvent. setScript loads a list, and applyScript,
 * called with the current frame, applies every event that is due and pumps the Controllers after
 * each one. reset disconnects all pads and empties the script, and the destructor calls it.
 */
#include "platform/VirtualPads.h"

#include "base/Log.h"
#include "platform/Controllers.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tessary::platform {
namespace {

// Our names are SDL's numbers.
constexpr bool same(int ours, int sdl) { return ours == sdl; }
// Because the numbers match, pad buttons and axes go straight to SDL's calls without a translation
// table; a mismatch stops the build.
static_assert(same(PadA, SDL_CONTROLLER_BUTTON_A) && same(PadBack, SDL_CONTROLLER_BUTTON_BACK) &&
              same(PadStart, SDL_CONTROLLER_BUTTON_START) &&
              same(PadUp, SDL_CONTROLLER_BUTTON_DPAD_UP) &&
              same(PadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
static_assert(same(PadLeftX, SDL_CONTROLLER_AXIS_LEFTX) &&
              same(PadRightY, SDL_CONTROLLER_AXIS_RIGHTY));

// pid.codes' vendor id and one of its product ids set aside for testing.
constexpr Uint16 kVirtualVendor = 0x1209;
constexpr Uint16 kVirtualProduct = 0x0001;

struct VirtualPad {
    SDL_Joystick* joystick = nullptr;  // our handle, through which its state is set
    // Written by recordRumble through the userdata pointer SDL holds; read back by
    // VirtualPads::rumble.
    PadRumble rumble;
};

// SDL passes the slot's PadRumble as userdata; the callback counts requests and keeps the last
// strengths, and returning 0 reports success.
int SDLCALL recordRumble(void* userdata, Uint16 low, Uint16 high) {
    auto* rumble = static_cast<PadRumble*>(userdata);
    ++rumble->requests;
    rumble->low = low;
    rumble->high = high;
    return 0;
}

// Matches SDL's own button strings; -1 when no button has that name.
int buttonNamed(std::string_view name) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (const char* s =
                SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b));
            s && name == s)
            return b;
    return -1;
}

int axisNamed(std::string_view name) {
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
        if (const char* s =
                SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(a));
            s && name == s)
            return a;
    return -1;
}

}  // namespace

struct VirtualPads::State {
    explicit State(Controllers& c) : controllers(c) {}
    Controllers& controllers;
    std::array<VirtualPad, VirtualPadCount> pads;
    std::vector<PadEvent> script;
    std::size_t nextEvent = 0;

    // Null for a pad out of range or a slot with no open joystick, so callers can skip absent
    // pads.
    VirtualPad* connected(int pad) {
        if (pad < 0 || pad >= VirtualPadCount || !pads[static_cast<std::size_t>(pad)].joystick)
            return nullptr;
        return &pads[static_cast<std::size_t>(pad)];
    }
};

VirtualPads::VirtualPads(Controllers& controllers) : state_(std::make_unique<State>(controllers)) {}

VirtualPads::~VirtualPads() { reset(); }

bool VirtualPads::connect(int pad) {
    if (pad < 0 || pad >= VirtualPadCount) return false;
    VirtualPad& v = state_->pads[static_cast<std::size_t>(pad)];
    // Connecting twice changes nothing and keeps the recorded rumble.
    if (v.joystick) return true;
    v.rumble = {};
    // Every button and axis of a standard controller: SDL then maps joystick button n to
    // controller button n, axis n to axis n.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // All bits set for every axis and button: n controls give the n low bits.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = "Tessary virtual controller";
    // Ids of its own: without a vendor and product SDL 2.26 does not find the mapping it made
    // for the previous virtual controller and adds another at every connect, so each connect
    // searched a list that grew with every one before it.
    desc.vendor_id = kVirtualVendor;
    desc.product_id = kVirtualProduct;
    // Points into the pads array held by State, which does not move, so the pointer stays valid
    // while the joystick is attached.
    desc.userdata = &v.rumble;
    desc.Rumble = recordRumble;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    // An open that fails leaves joystick null and ends in the warning below.
    if (index >= 0) v.joystick = SDL_JoystickOpen(index);
    if (!v.joystick) {
        warn("pad" + std::to_string(pad) +
             ": cannot attach a virtual controller: " + SDL_GetError());
        return false;
    }
    return true;
}

void VirtualPads::disconnect(int pad) {
    VirtualPad* v = state_->connected(pad);
    if (!v) return;
    // The instance id is read before the close because it stays fixed while the device index can
    // shift.
    const SDL_JoystickID id = SDL_JoystickInstanceID(v->joystick);
    SDL_JoystickClose(v->joystick);
    v->joystick = nullptr;
    // Detaching goes by device index, which moves as devices come and go.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
}

void VirtualPads::setButton(int pad, int button, bool down) {
    if (VirtualPad* v = state_->connected(pad)) {
        SDL_JoystickSetVirtualButton(v->joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
}

void VirtualPads::setAxis(int pad, int axis, float value) {
    if (VirtualPad* v = state_->connected(pad)) {
        // Scaled to SDL's range and rounded: 0.5 becomes 16384, -1 becomes -32767.
        const float clamped = std::clamp(value, -1.0f, 1.0f);
        SDL_JoystickSetVirtualAxis(v->joystick, axis,
                                   static_cast<Sint16>(std::lround(clamped * 32767.0f)));
    }
}

PadRumble VirtualPads::rumble(int pad) const {
    // The record stays readable after a disconnect, until the next connect clears it.
    if (pad < 0 || pad >= VirtualPadCount) return {};
    return state_->pads[static_cast<std::size_t>(pad)].rumble;
}

bool parsePadEvent(const std::vector<std::string_view>& w, std::uint64_t frame, PadEvent& out,
                   std::string& reason) {
    constexpr char Usage[] =
        "expected 'FRAME padN BUTTON down|up', 'FRAME padN AXIS VALUE' or "
        "'FRAME padN connect|disconnect'";
    // w[0] is the frame word, already parsed by the caller, which passes it as frame.
    if (w.size() < 3 || w.size() > 4 || !isPadWord(w[1])) {
        reason = Usage;
        return false;
    }
    out = {};
    out.frame = frame;
    const std::string_view digits = w[1].substr(3);
    std::from_chars(digits.data(), digits.data() + digits.size(), out.pad);
    // Only one digit below VirtualPadCount passes: 'pad2' gives 2, while 'pad12' fails on its
    // length.
    if (digits.size() != 1 || out.pad >= VirtualPadCount) {
        reason = std::string("'").append(w[1]) + "' is not a pad (use pad0 to pad3)";
        return false;
    }
    if (w.size() == 3) {
        if (w[2] != "connect" && w[2] != "disconnect") {
            reason = "expected 'connect' or 'disconnect', not '" + std::string(w[2]) + "'";
            return false;
        }
        out.kind = w[2] == "connect" ? PadEvent::Kind::Connect : PadEvent::Kind::Disconnect;
        return true;
    }
    // Button names are tried first; only a word that names no button is looked up as an axis.
    if (const int button = buttonNamed(w[2]); button >= 0) {
        if (w[3] != "down" && w[3] != "up") {
            reason = "expected 'down' or 'up', not '" + std::string(w[3]) + "'";
            return false;
        }
        out.kind = PadEvent::Kind::Button;
        out.control = button;
        out.value = w[3] == "down" ? 1.0f : 0.0f;
        return true;
    }
    const int axis = axisNamed(w[2]);
    if (axis < 0) {
        reason = "unknown button or axis '" + std::string(w[2]) +
                 "' (buttons a b x y start back dpup dpdown dpleft dpright, axes leftx lefty)";
        return false;
    }
    float value = 0.0f;
    const auto [ptr, ec] = std::from_chars(w[3].data(), w[3].data() + w[3].size(), value);
    // The whole word must parse and lie in [-1, 1]; the negated comparison also rejects NaN.
    if (ec != std::errc{} || ptr != w[3].data() + w[3].size() ||
        !(value >= -1.0f && value <= 1.0f)) {
        reason = "axis value '" + std::string(w[3]) + "' is not a number from -1 to 1";
        return false;
    }
    out.kind = PadEvent::Kind::Axis;
    out.control = axis;
    out.value = value;
    return true;
}

void VirtualPads::setScript(std::vector<PadEvent> events) {
    state_->script = std::move(events);
    state_->nextEvent = 0;
}

bool VirtualPads::hasScript() const { return !state_->script.empty(); }

void VirtualPads::applyScript(std::uint64_t frame) {
    State& s = *state_;
    // Stops at the first event after this frame, so the script must be in frame order; an earlier
    // frame placed later waits behind it.
    while (s.nextEvent < s.script.size() && s.script[s.nextEvent].frame <= frame) {
        const PadEvent& e = s.script[s.nextEvent++];
        // A Connect always goes through; any other event for an absent pad is dropped with a
        // warning, not kept for later.
        if (e.kind != PadEvent::Kind::Connect && !s.connected(e.pad)) {
            warn("input script: frame " + std::to_string(e.frame) + ": pad" +
                 std::to_string(e.pad) + " is not connected; event ignored");
            continue;
        }
        switch (e.kind) {
            case PadEvent::Kind::Connect:
                connect(e.pad);
                break;
            case PadEvent::Kind::Disconnect:
                disconnect(e.pad);
                break;
            case PadEvent::Kind::Button:
                setButton(e.pad, e.control, e.value != 0.0f);
                break;
            case PadEvent::Kind::Axis:
                setAxis(e.pad, e.control, e.value);
                break;
        }
        // Each event on its own, so a press and a release in one frame are both seen.
        state_->controllers.pump();
    }
}

void VirtualPads::reset() {
    for (int pad = 0; pad < VirtualPadCount; ++pad) disconnect(pad);
    // One pump after all the disconnects, so the controllers see the removals before the script is
    // emptied.
    state_->controllers.pump();
    state_->script.clear();
    state_->nextEvent = 0;
}

}  // namespace tessary::platform
