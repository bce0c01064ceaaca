/*
 * Shortens SDL key names by swapping a known prefix for a brief form, and fits a join slot's line
 * to a pixel width by first dropping the label, then trailing characters.
 */
#include "scene/SlotLabel.h"

#include <array>
#include <utility>

#include "render/Overlay.h"

namespace tessary {

std::string shortKeyName(std::string_view name) {
    // Prefixes of SDL's key names that make a label long; the part after them stays.
    constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kShort{
        {{"Keypad ", "KP"}, {"Left ", "L"}, {"Right ", "R"}}};
    // The name must be longer than the prefix, so a bare prefix stays whole; "Right Ctrl" becomes
    // "R" + "Ctrl", giving "RCtrl".
    for (const auto& [prefix, brief] : kShort)
        if (name.size() > prefix.size() && name.starts_with(prefix))
            return std::string(brief) + std::string(name.substr(prefix.size()));
    return std::string(name);
}

std::string fitSlotLine(std::string_view label, std::string_view words, float width) {
    std::string line = std::string(label) + " " + std::string(words);
    // An empty label would leave a stray leading space, so the words go alone then.
    if (label.empty() || Overlay::textWidth(line, 1) > width) line = std::string(words);
    while (!line.empty() && Overlay::textWidth(line, 1) > width) line.pop_back();
    return line;
}

}  // namespace tessary
