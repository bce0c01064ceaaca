#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/VirtualPads.h"

namespace tessary::platform {

// Virtual-key codes the game reads.
inline constexpr int VK_BACK = 0x08;  // Backspace
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
// Letters are their upper-case ASCII codes, 'A' (0x41) to 'Z' (0x5A).

// The keys as the window's events and the input script leave them.
class Keyboard {
public:
    // Non-zero while the key is held, and also when it was pressed since the last query of
    // the same key, so a tap that starts and ends between two frames is still seen once.
    // Bit 0x8000: held now; bit 0x0001: pressed since the last query. (Input::keyState adds a
    // game controller's Start as the space bar, its Back as Escape.)
    int keyState(int vk);

    // A key went down or up (from the window's events or from the input script).
    void keyEvent(int vk, bool down);

    // The same for a scancode of the platform's key codes; keys the game has no code for are
    // ignored.
    void scancodeEvent(int scancode, bool down);

    // Every key goes up (a focus lost: releases elsewhere never arrive); taps not yet read
    // stay.
    void releaseAll() {
        for (KeySlot& k : keys_) k.held = false;
    }

private:
    struct KeySlot {
        bool held = false;
        bool tapped = false;
    };
    std::array<KeySlot, 256> keys_{};
};

// The virtual-key code of a key name of the input script ("space", "up", "down", "left",
// "right", "escape", "return", "backspace", or one letter a-z), or 0 for any other name.
int keyCodeFromName(std::string_view name);

// Scripted input: key events, one a line, FRAME KEY down|up; '#' starts a comment line. Lines
// FRAME padN ... script virtual game controllers (platform/VirtualPads.h).
struct ScriptedKey {
    std::uint64_t frame;
    int vk;
    bool down;
};
struct InputScript {
    std::vector<ScriptedKey> keys;  // in frame order, file order within a frame
    std::vector<PadEvent> pads;     // the same
};

// Reads an input script file. On a bad line returns false and sets error to
// "FILE:LINE: reason".
bool loadInputScript(const std::string& path, InputScript& script, std::string& error);

// The same from text already in memory; name is used in error messages.
bool parseInputScript(std::string_view text, std::string_view name, InputScript& script,
                      std::string& error);

}  // namespace tessary::platform
