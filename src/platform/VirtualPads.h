#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::platform {

// Virtual game controllers for scripted input and tests: SDL virtual joysticks laid out like
// a standard controller, so whatever they do goes through SDL's controller layer, its
// mappings and the game's controller code exactly as a real controller's would. Nothing here
// needs a display or a device. Pads are numbered 0 to 3 (independent of the player number
// a pad gets when it connects). Controllers must be started (platform/Controllers.h).

inline constexpr int VirtualPadCount = 4;

// Plugs the pad in (nothing when it is in already); false, with a warning, when SDL cannot.
bool connectVirtualPad(int pad);
void disconnectVirtualPad(int pad);
// A button (an SDL_GameControllerButton) goes down or up; an axis (an SDL_GameControllerAxis)
// moves to a fraction of its travel, -1 to 1 (up and left are negative). The controller
// events they cause are handled before these return.
void setVirtualPadButton(int pad, int button, bool down);
void setVirtualPadAxis(int pad, int axis, float value);

// The rumble asked of the pad so far: how many requests, and the last one's motor strengths.
struct PadRumble {
    int requests = 0;
    std::uint16_t low = 0;
    std::uint16_t high = 0;
};
PadRumble virtualPadRumble(int pad);

// One scripted controller event of an input script line:
//   FRAME padN BUTTON down|up   BUTTON: a b x y start back dpup dpdown dpleft dpright (or
//                               any other of SDL's controller button names)
//   FRAME padN AXIS VALUE       AXIS: leftx lefty (rightx righty lefttrigger righttrigger);
//                               VALUE -1 to 1
//   FRAME padN connect|disconnect
struct PadEvent {
    enum class Kind { Connect, Disconnect, Button, Axis };
    std::uint64_t frame = 0;
    int pad = 0;
    Kind kind = Kind::Connect;
    int control = 0;    // button or axis
    float value = 0.0f;  // button: 1 down, 0 up; axis: its position
};

// Whether an input script word names a pad ("pad" and a number), making its line a pad line.
bool isPadWord(std::string_view word);
// Parses the words of a pad line whose frame number is already read; false with reason.
bool parsePadEvent(const std::vector<std::string_view>& words, std::uint64_t frame,
                   PadEvent& out, std::string& reason);

// The scripted pad events; replaces the ones before. Kept in frame order, file order within.
void setPadScript(std::vector<PadEvent> events);
bool hasPadScript();
// Applies the scripted pad events of the frame and everything before it not yet applied.
void applyScriptedPads(std::uint64_t frame);

// Unplugs every virtual pad and forgets the script (tests).
void resetVirtualPads();

}  // namespace tessary::platform
