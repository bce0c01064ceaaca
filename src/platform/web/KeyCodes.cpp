// Key codes in the browser: the keys are known by the browser's key codes (their place on the
// keyboard); their names are the desktop's (platform/KeyNames.cpp), so a controls file means
// the same in both builds.
#include "platform/KeyCodes.h"

#include "platform/web/DomKeys.h"

namespace tessary::platform {
namespace {

struct Key {
    const char* code;  // KeyboardEvent.code
    int vk;
};

// Besides the letters and digits.
constexpr Key kCodes[] = {
    {"Backspace", 0x08},
    {"Tab", 0x09},
    {"Enter", 0x0D},
    {"NumpadEnter", 0x0E},
    {"Pause", 0x13},
    {"CapsLock", 0x14},
    {"Escape", 0x1B},
    {"Space", 0x20},
    {"PageUp", 0x21},
    {"PageDown", 0x22},
    {"End", 0x23},
    {"Home", 0x24},
    {"ArrowLeft", 0x25},
    {"ArrowUp", 0x26},
    {"ArrowRight", 0x27},
    {"ArrowDown", 0x28},
    {"PrintScreen", 0x2C},
    {"Insert", 0x2D},
    {"Delete", 0x2E},
    {"MetaLeft", 0x5B},
    {"MetaRight", 0x5C},
    {"ContextMenu", 0x5D},
    {"Numpad0", 0x60},
    {"Numpad1", 0x61},
    {"Numpad2", 0x62},
    {"Numpad3", 0x63},
    {"Numpad4", 0x64},
    {"Numpad5", 0x65},
    {"Numpad6", 0x66},
    {"Numpad7", 0x67},
    {"Numpad8", 0x68},
    {"Numpad9", 0x69},
    {"NumpadMultiply", 0x6A},
    {"NumpadAdd", 0x6B},
    {"NumpadSubtract", 0x6D},
    {"NumpadDecimal", 0x6E},
    {"NumpadDivide", 0x6F},
    {"F1", 0x70},
    {"F2", 0x71},
    {"F3", 0x72},
    {"F4", 0x73},
    {"F5", 0x74},
    {"F6", 0x75},
    {"F7", 0x76},
    {"F8", 0x77},
    {"F9", 0x78},
    {"F10", 0x79},
    {"F11", 0x7A},
    {"F12", 0x7B},
    {"NumLock", 0x90},
    {"ScrollLock", 0x91},
    {"ShiftLeft", 0xA0},
    {"ShiftRight", 0xA1},
    {"ControlLeft", 0xA2},
    {"ControlRight", 0xA3},
    {"AltLeft", 0xA4},
    {"AltRight", 0xA5},
    {"Semicolon", 0xBA},
    {"Equal", 0xBB},
    {"Comma", 0xBC},
    {"Minus", 0xBD},
    {"Period", 0xBE},
    {"Slash", 0xBF},
    {"Backquote", 0xC0},
    {"BracketLeft", 0xDB},
    {"Backslash", 0xDC},
    {"BracketRight", 0xDD},
    {"Quote", 0xDE},
};

}  // namespace

int vkFromDomCode(std::string_view code) {
    // "KeyA" to "KeyZ", "Digit0" to "Digit9".
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return code[3];
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return code[5];
    for (const Key& key : kCodes)
        if (code == key.code) return key.vk;
    return 0;
}

// The browser reports key codes, not SDL scancodes.
int vkFromScancode(int) { return 0; }

// The page is told key places (KeyboardEvent.code) only; their labels would need an
// asynchronous question to the browser.
std::string keyLabelOfVk(int vk) { return keyNameOfVk(vk); }

}  // namespace tessary::platform
