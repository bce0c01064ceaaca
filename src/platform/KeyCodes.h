#pragma once
#include <string>
#include <string_view>

namespace tessary::platform {

// The game reads keys by virtual-key code (letters are their upper-case ASCII codes, the
// arrows 0x25 to 0x28, the space bar 0x20, Escape 0x1B ...). These translate between those
// codes, SDL's scancodes (the key's place on the keyboard, whatever the layout) and SDL's
// key names ("Up", "W", "Keypad 8", "Right Shift").

// The code of a scancode, or 0 for a key the game has no code for.
int vkFromScancode(int scancode);

// The code of an SDL key name (any case), or 0 when the name is unknown or the key has no code.
int vkFromKeyName(std::string_view name);

// SDL's name of the key with that code; empty for a code no key has. The names of the keys'
// places on a US keyboard: what the controls file holds, the same on every layout.
std::string keyNameOfVk(int vk);
// What the key in that place reads on the keyboard's current layout (Z for the place of W on a
// French one), for showing to players; keyNameOfVk where the layout cannot be asked.
std::string keyLabelOfVk(int vk);

}  // namespace tessary::platform
