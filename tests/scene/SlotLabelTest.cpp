/*
 * Tests the label text for key-binding slots. shortKeyName turns "Keypad 8" into "KP8" and "Left
 * Shift" or "Right Ctrl" into "LShift" or "RCtrl", leaving single words as they are. fitSlotLine
 * builds a line from a label and key words that fits a width in pixels, measured by
 * Overlay::textWidth at scale 1.
 */
#include <gtest/gtest.h>

#include "render/Overlay.h"
#include "scene/SlotLabel.h"

namespace tessary {
namespace {

TEST(SlotLabelTest, ShortKeyNames) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"Up", "Up"},        {"Left", "Left"},         {"Right", "Right"},      {"W", "W"},
        {"Keypad 8", "KP8"}, {"Left Shift", "LShift"}, {"Right Ctrl", "RCtrl"}, {"Space", "Space"}};
    for (const auto& c : cases) EXPECT_EQ(shortKeyName(c.name), c.shown) << c.name;
}

// A join slot leaves 108 pixels inside its frame.
TEST(SlotLabelTest, LinesFitTheirSlot) {
    const struct {
        const char* label;
        const char* words;
        const char* line;
    } cases[] = {
        {"MOVE", "Up Left Right", "MOVE Up Left Right"},  // the default keys, as always
        {"MOVE", "KP8 KP4 KP6", "MOVE KP8 KP4 KP6"},
        {"MOVE", "LShift LCtrl LAlt", "LShift LCtrl LAlt"},  // the words alone fit
        {"PRESS", "Application Menu", "Application Menu"},
        {"MOVE", "Application Application", "Application Applic"},  // cut to the slot
    };
    // Fitting falls back in steps: label and words, then the words without the label, then the
    // words cut at the width.
    for (const auto& c : cases) {
        const std::string line = fitSlotLine(c.label, c.words, 108);
        EXPECT_EQ(line, c.line) << c.words;
        // Measures each result directly, so an expected string that is too wide for the font still
        // fails.
        EXPECT_LE(Overlay::textWidth(line, 1), 108.0f) << c.words;
    }
}

}  // namespace
}  // namespace tessary
