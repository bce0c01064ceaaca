/*
 * Keeps the held and tapped state of 256 virtual-key codes, and parses the input script that
 * replays key and virtual-pad events by frame. keyEvent and scancodeEvent write a key's slot from
 * window or script events. keyState reads the slot and clears its tap, so a press between two
 * reads reaches only the next read of that key. parseInputScript turns text into frame-sorted key
 * and pad lists, and loadInputScript supplies that text from a file.
 */
#include "platform/Keyboard.h"

#include "files/SystemFile.h"
#include "platform/KeyCodes.h"
#include "platform/VirtualPads.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

namespace tessary::platform {
namespace {

// Strips blanks, tabs and the carriage returns of CRLF text from both ends; an all-blank line
// becomes empty and is skipped.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Splits on blanks and tabs.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

}  // namespace

// Codes outside 0 to 255 read 0. A key pressed and released between two reads gives 0x0001 once,
// then 0; a key pressed and still held gives 0x8001, then 0x8000.
int Keyboard::keyState(int vk) {
    if (vk < 0 || vk >= static_cast<int>(keys_.size())) return 0;
    KeySlot& k = keys_[static_cast<std::size_t>(vk)];
    const int state = (k.held ? 0x8000 : 0) | (k.tapped ? 0x0001 : 0);
    k.tapped = false;
    return state;
}

// Code 0, which vkFromScancode gives for keys without a code, is dropped. A tap is marked only on
// the change from up to down, so repeated downs while the key is held add none; an up leaves a
// pending tap in place.
void Keyboard::keyEvent(int vk, bool down) {
    if (vk <= 0 || vk >= static_cast<int>(keys_.size())) return;
    KeySlot& k = keys_[static_cast<std::size_t>(vk)];
    if (down && !k.held) k.tapped = true;
    k.held = down;
}

void Keyboard::scancodeEvent(int scancode, bool down) { keyEvent(vkFromScancode(scancode), down); }

int keyCodeFromName(std::string_view name) {
    if (name == "space") return VK_SPACE;
    if (name == "pause") return VK_PAUSE;
    if (name == "left") return VK_LEFT;
    if (name == "up") return VK_UP;
    if (name == "right") return VK_RIGHT;
    if (name == "down") return VK_DOWN;
    if (name == "escape") return VK_ESCAPE;
    if (name == "return") return VK_RETURN;
    if (name == "backspace") return VK_BACK;
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return 'A' + (name[0] - 'a');
    return 0;
}

bool parseInputScript(std::string_view text, std::string_view name, InputScript& script,
                      std::string& error) {
    std::vector<ScriptedKey> parsed;
    std::vector<PadEvent> padEvents;
    int lineNumber = 0;
    const auto fail = [&](std::string_view reason) {
        error = std::string(name) + ":" + std::to_string(lineNumber) + ": " + std::string(reason);
        return false;
    };
    while (!text.empty()) {
        ++lineNumber;
        const auto end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;

        const auto w = words(line);
        // A pad name as the second word makes it a pad line whatever its length, and parsePadEvent
        // checks it; key lines need exactly three words.
        const bool pad = w.size() >= 2 && isPadWord(w[1]);
        if (w.size() != 3 && !pad) return fail("expected 'FRAME KEY down|up'");
        std::uint64_t frame = 0;
        // The frame must be only the digits of an unsigned 64-bit number: a sign, trailing letters
        // or an overflow fail.
        const auto [ptr, ec] = std::from_chars(w[0].data(), w[0].data() + w[0].size(), frame);
        if (ec != std::errc{} || ptr != w[0].data() + w[0].size())
            return fail("frame '" + std::string(w[0]) + "' is not a frame number");
        if (pad) {
            std::string reason;
            if (!parsePadEvent(w, frame, padEvents.emplace_back(), reason)) return fail(reason);
            continue;
        }
        const int vk = keyCodeFromName(w[1]);
        if (vk == 0)
            return fail("unknown key '" + std::string(w[1]) +
                        "' (use space, up, down, left, right, escape, return, backspace or a-z)");
        if (w[2] != "down" && w[2] != "up")
            return fail("expected 'down' or 'up', not '" + std::string(w[2]) + "'");
        parsed.push_back({frame, vk, w[2] == "down"});
    }
    // Stable sorts keep file order within a frame, so a down and an up written for one frame
    // replay in that order. script is replaced only after every line has parsed, so a failure
    // leaves it unchanged.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const ScriptedKey& a, const ScriptedKey& b) { return a.frame < b.frame; });
    std::stable_sort(padEvents.begin(), padEvents.end(),
                     [](const PadEvent& a, const PadEvent& b) { return a.frame < b.frame; });
    script.keys = std::move(parsed);
    script.pads = std::move(padEvents);
    return true;
}

bool loadInputScript(const std::string& path, InputScript& script, std::string& error) {
    std::ifstream in(pathOf(path), std::ios::binary);
    if (!in) {
        error = path + ": cannot open the input script";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseInputScript(text.str(), path, script, error);
}

}  // namespace tessary::platform
