/*
 * Tests the Keyboard state behind Input. A key event sets a held state that keyState reports until
 * release. A press released before any query is kept as a tap that the next query reports once.
 * Input scripts parsed from text apply their key lines at the start of their frame through
 * applyScript, and parse errors name the file, line or offending token.
 */
#include "platform/Keyboard.h"

#include "platform/Input.h"

#include <gtest/gtest.h>

namespace tessary::platform {
namespace {

TEST(KeyboardTest, HeldKeysAndTapsBetweenQueries) {
    Keyboard keyboard;
    const auto keyState = [&keyboard](int vk) { return keyboard.keyState(vk); };
    const auto keyEvent = [&keyboard](int vk, bool down) { keyboard.keyEvent(vk, down); };
    EXPECT_EQ(keyState('W'), 0);
    keyEvent('W', true);
    EXPECT_NE(keyState('W'), 0);
    EXPECT_NE(keyState('W'), 0);  // still held
    keyEvent('W', false);
    EXPECT_EQ(keyState('W'), 0);

    // Pressed and released between two queries: seen by the next query, and only once.
    keyEvent(VK_SPACE, true);
    keyEvent(VK_SPACE, false);
    EXPECT_NE(keyState(VK_SPACE), 0);
    EXPECT_EQ(keyState(VK_SPACE), 0);
    // Each key keeps its own tap.
    keyEvent(VK_UP, true);
    keyEvent(VK_UP, false);
    EXPECT_EQ(keyState(VK_DOWN), 0);
    EXPECT_NE(keyState(VK_UP), 0);
    // Codes below 0 or far above the key range read as 0.
    EXPECT_EQ(keyState(-1), 0);
    EXPECT_EQ(keyState(100000), 0);

    // A lost focus lets every key go; a tap not yet read is still seen.
    keyEvent('W', true);
    keyEvent('A', true);
    EXPECT_NE(keyState('A'), 0);
    keyboard.releaseAll();
    EXPECT_EQ(keyState('A'), 0);
    EXPECT_EQ(keyState('W'), 0x0001);
    EXPECT_EQ(keyState('W'), 0);
}

TEST(KeyboardTest, EachInputHasItsOwnKeys) {
    Input first;
    Input second;
    first.keyboard().keyEvent('W', true);
    EXPECT_NE(first.keyState('W'), 0);
    EXPECT_EQ(second.keyState('W'), 0);
}

TEST(KeyboardTest, ScriptedEventsApplyAtTheStartOfTheirFrame) {
    std::string error;
    InputScript script;
    ASSERT_TRUE(
        parseInputScript("# title, then walk\n"
                         "2 space down\n"
                         "  2 space up  \r\n"
                         "\n"
                         "5 up down\n"
                         "1 a down\n"
                         "7 up up\n"
                         "9 pause down\n"
                         "9 escape down\n",
                         "keys.txt", script, error))
        << error;
    // The script allows a comment, leading spaces, a trailing CR and blank lines, and lines need
    // not be in frame order: frame 1's a down comes after frame 5.
    Input input;
    input.setScript(std::move(script));
    // Applies one frame's events and then queries, so a state read here is the one at the start of
    // that frame.
    const auto frameState = [&input](std::uint64_t frame, int vk) {
        input.applyScript(frame);
        return input.keyState(vk) != 0;
    };
    EXPECT_FALSE(frameState(0, VK_SPACE));
    EXPECT_TRUE(frameState(1, 'A'));
    EXPECT_TRUE(frameState(2, VK_SPACE));  // down and up in one frame: a tap
    EXPECT_FALSE(frameState(3, VK_SPACE));
    EXPECT_TRUE(frameState(5, VK_UP));
    // Frame 6 has no line, so up stays held from frame 5 until frame 7 releases it.
    EXPECT_TRUE(frameState(6, VK_UP));
    EXPECT_FALSE(frameState(7, VK_UP));
    EXPECT_TRUE(frameState(8, 'A'));  // never released
    // Pause arrives only at frame 9.
    EXPECT_FALSE(frameState(8, VK_PAUSE));
    EXPECT_TRUE(frameState(9, VK_PAUSE));
    EXPECT_TRUE(frameState(9, VK_ESCAPE));
}

TEST(KeyboardTest, BadScriptLinesNameFileAndLine) {
    const struct {
        const char* text;
        const char* mentions;
    } cases[] = {
        {"1 space down\nspace 1 down\n", "keys.txt:2:"},
        {"1 enter down\n", "'enter'"},
        {"1 A down\n", "'A'"},
        {"1 space pressed\n", "'pressed'"},
        {"1 space\n", "keys.txt:1:"},
        {"1 space down extra\n", "keys.txt:1:"},
        {"-1 space down\n", "'-1'"},
        {"99999999999999999999999 space down\n", "frame"},
    };
    // Swapped frame and key, unknown names including uppercase A, a bad or missing state, an extra
    // word, a negative frame and a too-long frame number each fail with the file, line or token
    // named.
    for (const auto& c : cases) {
        std::string error;
        InputScript script;
        EXPECT_FALSE(parseInputScript(c.text, "keys.txt", script, error)) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    std::string error;
    InputScript script;
    // A missing script file fails, and the error names its path.
    EXPECT_FALSE(loadInputScript("/nonexistent/keys.txt", script, error));
    EXPECT_NE(error.find("/nonexistent/keys.txt"), std::string::npos);
}

}  // namespace
}  // namespace tessary::platform
