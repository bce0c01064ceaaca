// Key names where SDL does not name them (the browser and headless builds): the desktop's
// names ("Up", "W", "Keypad 8", "Right Shift"), so a controls file means the same in every
// build.
#include "platform/KeyCodes.h"

#include <string>

namespace tessary::platform {
namespace {

// One entry of the name table, searched by name in vkFromKeyName and by code in keyNameOfVk; the
// first match wins.
struct Key {
    const char* name;  // as the desktop names it
    int vk;
};

// Besides the letters and digits.
constexpr Key kNamed[] = {
    {"Backspace", 0x08},   {"Tab", 0x09},       {"Return", 0x0D},     {"Keypad Enter", 0x0E},
    {"Pause", 0x13},       {"CapsLock", 0x14},  {"Escape", 0x1B},     {"Space", 0x20},
    {"PageUp", 0x21},      {"PageDown", 0x22},  {"End", 0x23},        {"Home", 0x24},
    {"Left", 0x25},        {"Up", 0x26},        {"Right", 0x27},      {"Down", 0x28},
    {"PrintScreen", 0x2C}, {"Insert", 0x2D},    {"Delete", 0x2E},     {"Left GUI", 0x5B},
    {"Right GUI", 0x5C},   {"Menu", 0x5D},      {"Keypad 0", 0x60},   {"Keypad 1", 0x61},
    {"Keypad 2", 0x62},    {"Keypad 3", 0x63},  {"Keypad 4", 0x64},   {"Keypad 5", 0x65},
    {"Keypad 6", 0x66},    {"Keypad 7", 0x67},  {"Keypad 8", 0x68},   {"Keypad 9", 0x69},
    {"Keypad *", 0x6A},    {"Keypad +", 0x6B},  {"Keypad -", 0x6D},   {"Keypad .", 0x6E},
    {"Keypad /", 0x6F},    {"F1", 0x70},        {"F2", 0x71},         {"F3", 0x72},
    {"F4", 0x73},          {"F5", 0x74},        {"F6", 0x75},         {"F7", 0x76},
    {"F8", 0x77},          {"F9", 0x78},        {"F10", 0x79},        {"F11", 0x7A},
    {"F12", 0x7B},         {"Numlock", 0x90},   {"ScrollLock", 0x91}, {"Left Shift", 0xA0},
    {"Right Shift", 0xA1}, {"Left Ctrl", 0xA2}, {"Right Ctrl", 0xA3}, {"Left Alt", 0xA4},
    {"Right Alt", 0xA5},   {";", 0xBA},         {"=", 0xBB},          {",", 0xBC},
    {"-", 0xBD},           {".", 0xBE},         {"/", 0xBF},          {"`", 0xC0},
    {"[", 0xDB},           {"\\", 0xDC},        {"]", 0xDD},          {"'", 0xDE},
};

// Letters and digits are not in kNamed because their code is their own upper-case ASCII character,
// so the name 'W' and the code 0x57 convert directly.
bool isLetterOrDigit(int vk) { return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'); }

// Case-insensitive comparison that folds only A to Z, so 'keypad 8' matches 'Keypad 8'. Other
// bytes must match exactly, and the lengths must agree.
bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

// A single character is tried as a letter or digit first, with lower case folded up ('w' gives
// 0x57). Other single characters such as ';' fall through to the table. An empty or unknown name
// gives 0.
int vkFromKeyName(std::string_view name) {
    if (name.size() == 1) {
        const int vk = name[0] >= 'a' && name[0] <= 'z' ? name[0] - 'a' + 'A' : name[0];
        if (isLetterOrDigit(vk)) return vk;
    }
    for (const Key& key : kNamed)
        if (sameLetters(name, key.name)) return key.vk;
    return 0;
}

// Letters come back upper case, so a name read in any case is written back in one spelling. A code
// that neither path knows, such as 0 or 0xFF, gives an empty string.
std::string keyNameOfVk(int vk) {
    if (isLetterOrDigit(vk)) return std::string(1, static_cast<char>(vk));
    for (const Key& key : kNamed)
        if (key.vk == vk) return key.name;
    return {};
}

}  // namespace tessary::platform
