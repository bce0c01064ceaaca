#pragma once
#include <string>
#include <string_view>

namespace tessary {

// A key name as a join slot shows it: SDL's longer names shortened ("Keypad 8" -> "KP8",
// "Left Shift" -> "LShift"), the arrow keys and letters as they are.
std::string shortKeyName(std::string_view name);

// One line of a join slot, at most `width` pixels of the overlay font at scale 1: the words
// with their leading label ("MOVE") when they fit, without it when only that fits, and cut
// short otherwise, so a line never reaches into the next slot.
std::string fitSlotLine(std::string_view label, std::string_view words, float width);

}  // namespace tessary
