#pragma once
#include <cstdint>
#include <memory>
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

// SDL's numbers of the buttons and axes the game reads.
enum PadButton {
    PadA,
    PadB,
    PadX,
    PadY,
    PadBack,
    PadGuide,
    PadStart,
    PadLeftStick,
    PadRightStick,
    PadLeftShoulder,
    PadRightShoulder,
    PadUp,
    PadDown,
    PadLeft,
    PadRight
};
enum PadAxis { PadLeftX, PadLeftY, PadRightX, PadRightY };

// The rumble asked of the pad so far: how many requests, and the last one's motor strengths.
struct PadRumble {
    int requests = 0;
    std::uint16_t low = 0;
    std::uint16_t high = 0;
};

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
    int control = 0;     // button or axis
    float value = 0.0f;  // button: 1 down, 0 up; axis: its position
};

// Whether an input script word names a pad ("pad" and a number), making its line a pad line.
bool isPadWord(std::string_view word);
// Parses the words of a pad line whose frame number is already read; false with reason.
bool parsePadEvent(const std::vector<std::string_view>& words, std::uint64_t frame, PadEvent& out,
                   std::string& reason);

class Controllers;

// The virtual pads of one run and their script; ending it unplugs every pad.
class VirtualPads {
public:
    explicit VirtualPads(Controllers& controllers);
    ~VirtualPads();
    VirtualPads(const VirtualPads&) = delete;
    VirtualPads& operator=(const VirtualPads&) = delete;

    // Like a real controller, a virtual one only changes its state here; the game sees the
    // change when the events are read (the window's pump, or Controllers::pump).

    // Plugs the pad in (nothing when it is in already); false, with a warning, when SDL cannot.
    bool connect(int pad);
    void disconnect(int pad);
    // A button (PadButton) goes down or up; an axis (PadAxis) moves to a fraction of its
    // travel, -1 to 1 (up and left are negative).
    void setButton(int pad, int button, bool down);
    void setAxis(int pad, int axis, float value);
    // The rumble asked of the pad so far.
    PadRumble rumble(int pad) const;

    // The scripted pad events, in frame order, file order within; replaces the ones before.
    void setScript(std::vector<PadEvent> events);
    bool hasScript() const;
    // Applies the scripted pad events of the frame and everything before it not yet applied,
    // and handles the controller events of each at once.
    void applyScript(std::uint64_t frame);

    // Unplugs every virtual pad, handles that, and forgets the script.
    void reset();

private:
    // What the platform keeps of its virtual pads (platform/<platform>/VirtualPads.cpp).
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tessary::platform
