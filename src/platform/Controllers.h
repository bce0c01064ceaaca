#pragma once
#include <string>
#include <vector>

namespace tessary::platform {

// SDL's game controllers as the players' second input (the game reads them through
// platform/PlayerInput.h). Controllers report their buttons and sticks as events; those are
// handled where the keyboard's are, in the window's event pump before a frame (and, for
// scripted or test input, by pumpControllers), so a controller press reaches a player at the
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
    std::vector<std::string> mappingFiles;
};

// Starts SDL's game controller system. Controllers already plugged in are announced as
// events and join at the next pump. False, with one warning, when SDL cannot start it; the
// game then runs on the keys alone.
bool startControllers(const ControllerSetup& setup);
// Closes every controller and stops the system (also releases every player's actions).
void stopControllers();

// Reads one mapping file; returns the number of mappings added.
int loadControllerMappings(const std::string& path);

// Gives waiting controllers the seats that became free (platform/ControllerSlots.h).
void reassignControllers();

// Brings SDL's controller state up to date and handles the controller events it queued.
void pumpControllers();

// The actions the player's controller holds (see PlayerInput.h for the bits and the state).
int controllerAction(int player, unsigned action);
// Start of any player's controller for the space bar (0x20), Back for Escape (0x1B), with the
// keyboard's held and pressed-since-the-last-query bits; 0 for every other key.
int controllerKeyState(int vk);

// The dead zone of the stick, a fraction of its full travel.
inline constexpr float StickDeadZone = 0.35f;

}  // namespace tessary::platform
