/*
 * Translates between SDL scancodes and the program's integer key codes from 1 to 255, and from
 * codes to SDL key names and labels. Two lookup arrays, built once on first use from the letters,
 * the digits and the Named table, answer every query, and 0 means no key in both directions.
 * vkFromKeyName goes from a name to a scancode to a code, keyNameOfVk goes back to SDL's scancode
 * name, and keyLabelOfVk goes to the key's name in the current keyboard layout.
 */
#include "platform/KeyCodes.h"

#include <SDL_keyboard.h>
#include <SDL_scancode.h>

#include <array>
#include <utility>

namespace tessary::platform {
namespace {

// Keys with a code besides the letters and digits, which run in order.
constexpr std::pair<SDL_Scancode, int> Named[] = {
    {SDL_SCANCODE_BACKSPACE, 0x08},
    {SDL_SCANCODE_TAB, 0x09},
    {SDL_SCANCODE_RETURN, 0x0D},
    // The keypad's Enter shares Return's code on the original platform; here it gets a spare
    // code of its own so that the two can be bound apart.
    {SDL_SCANCODE_KP_ENTER, 0x0E},
    {SDL_SCANCODE_PAUSE, 0x13},
    {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_ESCAPE, 0x1B},
    {SDL_SCANCODE_SPACE, 0x20},
    {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_PAGEDOWN, 0x22},
    {SDL_SCANCODE_END, 0x23},
    {SDL_SCANCODE_HOME, 0x24},
    {SDL_SCANCODE_LEFT, 0x25},
    {SDL_SCANCODE_UP, 0x26},
    {SDL_SCANCODE_RIGHT, 0x27},
    {SDL_SCANCODE_DOWN, 0x28},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C},
    {SDL_SCANCODE_INSERT, 0x2D},
    {SDL_SCANCODE_DELETE, 0x2E},
    {SDL_SCANCODE_LGUI, 0x5B},
    {SDL_SCANCODE_RGUI, 0x5C},
    {SDL_SCANCODE_APPLICATION, 0x5D},
    {SDL_SCANCODE_KP_0, 0x60},
    {SDL_SCANCODE_KP_1, 0x61},
    {SDL_SCANCODE_KP_2, 0x62},
    {SDL_SCANCODE_KP_3, 0x63},
    {SDL_SCANCODE_KP_4, 0x64},
    {SDL_SCANCODE_KP_5, 0x65},
    {SDL_SCANCODE_KP_6, 0x66},
    {SDL_SCANCODE_KP_7, 0x67},
    {SDL_SCANCODE_KP_8, 0x68},
    {SDL_SCANCODE_KP_9, 0x69},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A},
    {SDL_SCANCODE_KP_PLUS, 0x6B},
    {SDL_SCANCODE_KP_MINUS, 0x6D},
    {SDL_SCANCODE_KP_PERIOD, 0x6E},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F},
    {SDL_SCANCODE_F1, 0x70},
    {SDL_SCANCODE_F2, 0x71},
    {SDL_SCANCODE_F3, 0x72},
    {SDL_SCANCODE_F4, 0x73},
    {SDL_SCANCODE_F5, 0x74},
    {SDL_SCANCODE_F6, 0x75},
    {SDL_SCANCODE_F7, 0x76},
    {SDL_SCANCODE_F8, 0x77},
    {SDL_SCANCODE_F9, 0x78},
    {SDL_SCANCODE_F10, 0x79},
    {SDL_SCANCODE_F11, 0x7A},
    {SDL_SCANCODE_F12, 0x7B},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90},
    {SDL_SCANCODE_SCROLLLOCK, 0x91},
    {SDL_SCANCODE_LSHIFT, 0xA0},
    {SDL_SCANCODE_RSHIFT, 0xA1},
    {SDL_SCANCODE_LCTRL, 0xA2},
    {SDL_SCANCODE_RCTRL, 0xA3},
    {SDL_SCANCODE_LALT, 0xA4},
    {SDL_SCANCODE_RALT, 0xA5},
    {SDL_SCANCODE_SEMICOLON, 0xBA},
    {SDL_SCANCODE_EQUALS, 0xBB},
    {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_PERIOD, 0xBE},
    {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_GRAVE, 0xC0},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB},
    {SDL_SCANCODE_BACKSLASH, 0xDC},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    {SDL_SCANCODE_APOSTROPHE, 0xDE},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
};

// Both directions, built once.
struct Tables {
    // Indexed by scancode; 0 for a scancode without a code.
    std::array<int, SDL_NUM_SCANCODES> vkOf{};
    // Indexed by code; 0 for a code without a scancode.
    std::array<int, 256> scancodeOf{};
    Tables() {
        const auto add = [this](int scancode, int vk) {
            vkOf[static_cast<std::size_t>(scancode)] = vk;
            scancodeOf[static_cast<std::size_t>(vk)] = scancode;
        };
        // SDL's letter scancodes are consecutive, so SDL_SCANCODE_A + 2 gets the code 'C'.
        for (int i = 0; i < 26; ++i) add(SDL_SCANCODE_A + i, 'A' + i);
        // SDL counts the digits 1 to 9, then 0.
        for (int i = 0; i < 9; ++i) add(SDL_SCANCODE_1 + i, '1' + i);
        add(SDL_SCANCODE_0, '0');
        // No code in Named repeats a letter or digit code, and none repeats within Named, so each
        // code maps back to exactly one scancode.
        for (const auto& [scancode, vk] : Named) add(scancode, vk);
    }
};

const Tables& tables() {
    // Function-local static: built on the first call, with initialisation that C++11 makes
    // thread-safe.
    static const Tables t;
    return t;
}

}  // namespace

int vkFromScancode(int scancode) {
    // Out-of-range scancodes give 0 instead of indexing past the array. SDL_SCANCODE_UNKNOWN is 0
    // and never added, so it also yields 0.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    return tables().vkOf[static_cast<std::size_t>(scancode)];
}

int vkFromKeyName(std::string_view name) {
    if (name.empty()) return 0;
    // A copy is needed because a string_view need not end in a NUL. SDL answers an unknown name
    // with SDL_SCANCODE_UNKNOWN, which ends as 0.
    return vkFromScancode(SDL_GetScancodeFromName(std::string(name).c_str()));
}

std::string keyNameOfVk(int vk) {
    // Codes are restricted to 1..255 to index scancodeOf; 0 and out-of-range codes have no name.
    if (vk <= 0 || vk >= 256) return {};
    const int scancode = tables().scancodeOf[static_cast<std::size_t>(vk)];
    return scancode ? SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode)) : std::string{};
}

std::string keyLabelOfVk(int vk) {
    if (vk <= 0 || vk >= 256) return {};
    const int scancode = tables().scancodeOf[static_cast<std::size_t>(vk)];
    if (!scancode) return {};
    // The keycode follows the active layout, so on an AZERTY keyboard the key at the A position is
    // labelled Q.
    const char* name = SDL_GetKeyName(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)));
    // An empty or missing layout name falls back to the layout-independent scancode name.
    return name && name[0] ? std::string(name) : keyNameOfVk(vk);
}

}  // namespace tessary::platform
