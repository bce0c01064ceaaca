// Key codes in the browser: the keys are known by the browser's key codes (their place on the
// keyboard) and named as on the desktop ("Up", "W", "Keypad 8", "Right Shift"), so a controls
// file means the same in both builds.
#include "platform/KeyCodes.h"

#include "platform/web/DomKeys.h"

#include <array>
#include <string>

namespace tessary::platform {
namespace {

struct Key {
    const char* code;  // KeyboardEvent.code
    const char* name;  // as the desktop names it
    int vk;
};

// Besides the letters and digits.
constexpr Key kNamed[] = {
    {"Backspace", "Backspace", 0x08},
    {"Tab", "Tab", 0x09},
    {"Enter", "Return", 0x0D},
    {"NumpadEnter", "Keypad Enter", 0x0E},
    {"Pause", "Pause", 0x13},
    {"CapsLock", "CapsLock", 0x14},
    {"Escape", "Escape", 0x1B},
    {"Space", "Space", 0x20},
    {"PageUp", "PageUp", 0x21},
    {"PageDown", "PageDown", 0x22},
    {"End", "End", 0x23},
    {"Home", "Home", 0x24},
    {"ArrowLeft", "Left", 0x25},
    {"ArrowUp", "Up", 0x26},
    {"ArrowRight", "Right", 0x27},
    {"ArrowDown", "Down", 0x28},
    {"PrintScreen", "PrintScreen", 0x2C},
    {"Insert", "Insert", 0x2D},
    {"Delete", "Delete", 0x2E},
    {"MetaLeft", "Left GUI", 0x5B},
    {"MetaRight", "Right GUI", 0x5C},
    {"ContextMenu", "Menu", 0x5D},
    {"Numpad0", "Keypad 0", 0x60},
    {"Numpad1", "Keypad 1", 0x61},
    {"Numpad2", "Keypad 2", 0x62},
    {"Numpad3", "Keypad 3", 0x63},
    {"Numpad4", "Keypad 4", 0x64},
    {"Numpad5", "Keypad 5", 0x65},
    {"Numpad6", "Keypad 6", 0x66},
    {"Numpad7", "Keypad 7", 0x67},
    {"Numpad8", "Keypad 8", 0x68},
    {"Numpad9", "Keypad 9", 0x69},
    {"NumpadMultiply", "Keypad *", 0x6A},
    {"NumpadAdd", "Keypad +", 0x6B},
    {"NumpadSubtract", "Keypad -", 0x6D},
    {"NumpadDecimal", "Keypad .", 0x6E},
    {"NumpadDivide", "Keypad /", 0x6F},
    {"F1", "F1", 0x70},
    {"F2", "F2", 0x71},
    {"F3", "F3", 0x72},
    {"F4", "F4", 0x73},
    {"F5", "F5", 0x74},
    {"F6", "F6", 0x75},
    {"F7", "F7", 0x76},
    {"F8", "F8", 0x77},
    {"F9", "F9", 0x78},
    {"F10", "F10", 0x79},
    {"F11", "F11", 0x7A},
    {"F12", "F12", 0x7B},
    {"NumLock", "Numlock", 0x90},
    {"ScrollLock", "ScrollLock", 0x91},
    {"ShiftLeft", "Left Shift", 0xA0},
    {"ShiftRight", "Right Shift", 0xA1},
    {"ControlLeft", "Left Ctrl", 0xA2},
    {"ControlRight", "Right Ctrl", 0xA3},
    {"AltLeft", "Left Alt", 0xA4},
    {"AltRight", "Right Alt", 0xA5},
    {"Semicolon", ";", 0xBA},
    {"Equal", "=", 0xBB},
    {"Comma", ",", 0xBC},
    {"Minus", "-", 0xBD},
    {"Period", ".", 0xBE},
    {"Slash", "/", 0xBF},
    {"Backquote", "`", 0xC0},
    {"BracketLeft", "[", 0xDB},
    {"Backslash", "\\", 0xDC},
    {"BracketRight", "]", 0xDD},
    {"Quote", "'", 0xDE},
};

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool isLetterOrDigit(int vk) { return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'); }

}  // namespace

int vkFromDomCode(std::string_view code) {
    // "KeyA" to "KeyZ", "Digit0" to "Digit9".
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return code[3];
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return code[5];
    for (const Key& key : kNamed)
        if (code == key.code) return key.vk;
    return 0;
}

// The browser reports key codes, not SDL scancodes.
int vkFromScancode(int) { return 0; }

int vkFromKeyName(std::string_view name) {
    if (name.size() == 1) {
        const int vk = name[0] >= 'a' && name[0] <= 'z' ? name[0] - 'a' + 'A' : name[0];
        if (isLetterOrDigit(vk)) return vk;
    }
    for (const Key& key : kNamed)
        if (sameLetters(name, key.name)) return key.vk;
    return 0;
}

std::string keyNameOfVk(int vk) {
    if (isLetterOrDigit(vk)) return std::string(1, static_cast<char>(vk));
    for (const Key& key : kNamed)
        if (key.vk == vk) return key.name;
    return {};
}

// The page is told key places (KeyboardEvent.code) only; their labels would need an
// asynchronous question to the browser.
std::string keyLabelOfVk(int vk) { return keyNameOfVk(vk); }

}  // namespace tessary::platform
