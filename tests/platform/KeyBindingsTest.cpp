/*
 * Tests how a controls file sets each of four players' key sets. applyControlsText parses "player
 * N name=key ..." lines into a Bindings array and records one problem per bad line, prefixed with
 * file and line, while good lines around it still apply. writeDefaultControls writes the defaults
 * as such lines. loadControls reads a file back, and defaultControlsPath places it by
 * XDG_CONFIG_HOME, then HOME. The last test sends key events to an Input with new bindings and
 * reads each player's actions.
 */
#include "platform/KeyBindings.h"

#include "platform/Input.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tessary::platform {
namespace {

namespace fs = std::filesystem;

// Keys may be listed in any order, but a KeySet holds them as walk, left, right, butt; names may
// contain spaces, as in Keypad 4, and in walk== the first = separates, so the key named is =.
TEST(KeyBindingsTest, EachLineOfAControlsFileIsAppliedOrNamedAndIgnored) {
    const struct {
        const char* line;
        int player;   // whose keys the line sets; -1 when it is a bad line
        KeySet keys;  // what that player then has
        const char* problem;
    } cases[] = {
        {"player 1 walk=Q left=Keypad 4 right=right shift butt=Space",
         1,
         {'Q', 0x64, 0xA1, 0x20},
         ""},
        {"  player 3   butt=Return walk=up  left=A right=D  ", 3, {0x26, 'A', 'D', 0x0D}, ""},
        {"player 0 walk== left=Keypad + right=, butt=Keypad Enter",
         0,
         {0xBB, 0x6B, 0xBC, 0x0E},
         ""},
        {"player 7 walk=W left=A right=D butt=S", -1, {}, "player 7 is not 0 to 3"},
        {"player 2 walk=Nosuchkey left=A right=D butt=S", -1, {}, "unknown key name 'Nosuchkey'"},
        {"player 2 walk=T left=F right=H", -1, {}, "butt= is missing"},
        {"player 2 walk=T walk=T left=F right=H butt=G", -1, {}, "walk= is given twice"},
        {"player 2 jump=T left=F right=H butt=G", -1, {}, "'jump' is not one of"},
        {"player 2 walk= left=F right=H butt=G", -1, {}, "no key after walk="},
        {"player two walk=T left=F right=H butt=G", -1, {}, "'two' is not a player number"},
        {"players 2 walk=T left=F right=H butt=G", -1, {}, "expected 'player N"},
        {"player", -1, {}, "expected 'player N"},
    };
    for (const auto& c : cases) {
        Bindings b = DefaultBindings;
        std::vector<std::string> problems;
        // The comment and blank line make the tested line the third, so a problem must start with
        // controls.txt:3:, and a bad line must leave every binding at its default.
        applyControlsText(std::string("# my keys\n\n") + c.line + "\n", "controls.txt", b,
                          problems);
        if (c.player < 0) {
            ASSERT_EQ(problems.size(), 1u) << c.line;
            EXPECT_EQ(problems[0].rfind("controls.txt:3: ", 0), 0u) << problems[0];
            EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
            EXPECT_EQ(b, DefaultBindings) << c.line;
        } else {
            EXPECT_TRUE(problems.empty()) << c.line << ": " << problems[0];
            Bindings expected = DefaultBindings;
            expected[static_cast<std::size_t>(c.player)] = c.keys;
            EXPECT_EQ(b, expected) << c.line;
        }
    }
}

TEST(KeyBindingsTest, GoodLinesApplyAroundABadOne) {
    Bindings b = DefaultBindings;
    std::vector<std::string> problems;
    applyControlsText(
        "player 0 walk=Keypad 8 left=Keypad 4 right=Keypad 6 butt=Keypad 5\n"
        "player 9 walk=W left=A right=D butt=S\n"
        "player 1 walk=Up left=Left right=Right butt=Down\n",
        "c.txt", b, problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind("c.txt:2: ", 0), 0u) << problems[0];
    EXPECT_EQ(b[0], (KeySet{0x68, 0x64, 0x66, 0x65}));
    EXPECT_EQ(b[1], (KeySet{0x26, 0x25, 0x27, 0x28}));
    EXPECT_EQ(b[2], DefaultBindings[2]);
}

TEST(KeyBindingsTest, WrittenDefaultsReadBackAsTheFourKeySets) {
    const test::TempFolder dir;
    const fs::path path = dir / "tessary" / "controls.txt";
    std::string error;
    // The tessary folder does not exist yet, so this write must create it.
    ASSERT_TRUE(writeDefaultControls(path.string(), error)) << error;
    std::ofstream(path, std::ios::app) << "player 0 walk=W left=A right=D butt=S\n";  // edited
    // The appended edit must be gone after this, or reading back would give player 0 W, A, D, S
    // instead of the defaults.
    ASSERT_TRUE(writeDefaultControls(path.string(), error)) << error;  // and written over
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator{}),
              1)
        << "no temporary file is left";
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    EXPECT_NE(text.str().find("player 0 walk=Up left=Left right=Right butt=Down\n"),
              std::string::npos);
    // b starts value-initialized, so matching the defaults afterwards comes from the file's lines.
    Bindings b{};
    std::vector<std::string> problems;
    applyControlsText(text.str(), "controls.txt", b, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(b, DefaultBindings);

    // A folder where the file should be cannot be written over.
    fs::create_directories(dir / "blocked");
    // The path names an existing folder; the write fails and the error names it.
    EXPECT_FALSE(writeDefaultControls((dir / "blocked").string(), error));
    EXPECT_NE(error.find("blocked"), std::string::npos);
}

TEST(KeyBindingsTest, MissingFileKeepsTheDefaultsUnlessItWasNamed) {
    Bindings b{};
    std::string error;
    // A missing file that was not named succeeds and fills in the defaults; one that was named
    // fails with its path.
    EXPECT_TRUE(loadControls("/nonexistent/controls.txt", false, b, error));
    EXPECT_EQ(b, DefaultBindings);
    EXPECT_FALSE(loadControls("/nonexistent/controls.txt", true, b, error));
    EXPECT_NE(error.find("/nonexistent/controls.txt"), std::string::npos);
}

TEST(KeyBindingsTest, ConfigFolderFollowsXdgConfigHomeThenHome) {
    // HOME and XDG_CONFIG_HOME are saved and put back at the end, because setenv changes them for
    // the whole process.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(defaultControlsPath(), "/cfg/tessary/controls.txt");
    setenv("XDG_CONFIG_HOME", "relative", 1);  // to be ignored, say the XDG rules
    EXPECT_EQ(defaultControlsPath(), "/home/someone/.config/tessary/controls.txt");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(configDirectory(), "/home/someone/.config/tessary");
    unsetenv("HOME");
    // With neither variable set there is no config folder and the path is empty.
    EXPECT_EQ(defaultControlsPath(), "");
    setenv("HOME", home.c_str(), 1);
    if (xdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
}

TEST(KeyBindingsTest, PlayersReadTheirBoundKeys) {
    Input input;
    const auto keyEvent = [&input](int vk, bool down) { input.keyboard().keyEvent(vk, down); };
    const auto playerAction = [&input](int player, unsigned action) {
        return input.playerAction(player, action);
    };
    Bindings b = DefaultBindings;
    // Player 0 gets new keys in walk, left, right, butt order; the other players keep
    // DefaultBindings.
    b[0] = {'Q', 0x64, 0xA1, 0x20};
    input.setBindings(b);
    keyEvent(VK_UP, true);
    EXPECT_EQ(playerAction(0, ActionWalk), 0) << "the arrow is no longer player 0's";
    keyEvent('Q', true);
    EXPECT_NE(playerAction(0, ActionWalk), 0);
    keyEvent('S', true);
    EXPECT_NE(playerAction(1, ActionButt), 0) << "player 1 keeps its default keys";
    EXPECT_EQ(playerAction(1, ActionWalk), 0);
    // Player 4 is past the four players and reads no action.
    EXPECT_EQ(playerAction(4, ActionWalk), 0);
}

}  // namespace
}  // namespace tessary::platform
