#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/PlayerInput.h"

namespace tessary::platform {

// SDL's game controllers as the players' second input (the game reads them through
// platform/Input.h). Controllers report their buttons and sticks as events; those are
// handled where the keyboard's are, in the window's event pump before a frame (and, for
// scripted or test input, by Controllers::pump), so a controller press reaches a player at the
// same point of the frame as a key press.

struct ControllerSetup {
    bool rumble = true;
    // Take events even when no window of ours has the focus (headless and scripted runs).
    bool background = false;
    // Only SDL's virtual controllers join (scripted runs and tests), so a controller that
    // happens to be plugged in changes nothing.
    bool virtualOnly = false;
    // Extra mappings in SDL's gamecontrollerdb.txt format, read in order when present; a
    // missing file is skipped, a bad line gives one warning naming file and line.
    std::vector<std::string> mappingFiles = {};
};

class ControllerSlots;

// The platform's game controllers of one run, reporting what each player's holds to the slots.
// Ending it closes every controller and stops the system.
class Controllers {
public:
    explicit Controllers(ControllerSlots& slots);
    ~Controllers();
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;

    // Starts SDL's game controller system. Controllers already plugged in are announced as
    // events and join at the next pump. False, with one warning, when SDL cannot start it; the
    // game then runs on the keys alone.
    bool start(const ControllerSetup& setup);
    // Closes every controller and stops the system (also releases every player's actions).
    void stop();

    // Reads one mapping file; returns the number of mappings added.
    int loadMappings(const std::string& path);

    // Brings SDL's controller state up to date and handles the controller events it queued.
    void pump();

    // Whether a controller drives the player now.
    bool playerHasController(int player) const;
    // A pulse on the player's controller, where it has rumble and rumble is on.
    void rumble(int player, Rumble kind);
    // Rumble on or off from now on (the options screen).
    void setRumble(bool on);
    // Gives waiting controllers the seats that became free (ControllerSlots::freeSeat).
    void reassign();

private:
    // What the platform keeps of its controllers (platform/<platform>/Controllers.cpp).
    struct State;
    friend State& controllersState(Controllers& controllers);

    std::unique_ptr<State> state_;
};

// The dead zone of the stick, a fraction of its full travel.
inline constexpr float StickDeadZone = 0.35f;

}  // namespace tessary::platform
