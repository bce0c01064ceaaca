#pragma once
#include <string_view>

namespace tessary::platform {

// The virtual-key code of a browser key code (KeyboardEvent.code: "KeyW", "ArrowUp",
// "ShiftRight", "Numpad8"), which names the key's place on the keyboard whatever the layout;
// 0 for a key the game has no code for.
int vkFromDomCode(std::string_view code);

}  // namespace tessary::platform
