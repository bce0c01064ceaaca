#include "platform/Controllers.h"

#include "app/Log.h"
#include "platform/Keyboard.h"
#include "platform/PlayerInput.h"
#include "platform/VirtualPads.h"

#include <SDL_gamecontroller.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tessary::platform {
namespace {

constexpr unsigned AllActions[] = {ActionWalk, ActionTurnLeft, ActionTurnRight,
                                   ActionButt, ActionStart,    ActionBack};

// The actions the player holds now (taps not counted).
unsigned held(int player) {
    unsigned out = 0;
    for (unsigned a : AllActions)
        if (playerAction(player, a) & 0x8000) out |= a;
    return out;
}

class ControllersTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetKeyboard();
        ASSERT_TRUE(startControllers({.rumble = true, .background = true, .mappingFiles = {}}));
    }
    void TearDown() override {
        resetVirtualPads();
        stopControllers();
        resetKeyboard();
    }
};

TEST_F(ControllersTest, EachButtonAndStickPositionGivesItsAction) {
    ASSERT_TRUE(connectVirtualPad(0));
    ASSERT_TRUE(playerHasController(0));
    const struct {
        const char* control;  // an SDL button or axis name
        float value;          // button: 1 down; axis: its position
        unsigned actions;
    } cases[] = {
        {"a", 1, ActionButt},          {"b", 1, ActionButt},
        {"x", 1, ActionButt},          {"y", 1, 0},
        {"start", 1, ActionStart},     {"back", 1, ActionBack},
        {"dpup", 1, ActionWalk},       {"dpdown", 1, 0},
        {"dpleft", 1, ActionTurnLeft}, {"dpright", 1, ActionTurnRight},
        {"leftshoulder", 1, 0},
        {"lefty", -1, ActionWalk},     {"lefty", -0.36f, ActionWalk},
        {"lefty", -0.35f, 0},          {"lefty", 1, 0},
        {"leftx", -1, ActionTurnLeft}, {"leftx", -0.36f, ActionTurnLeft},
        {"leftx", -0.34f, 0},          {"leftx", 0.35f, 0},
        {"leftx", 0.36f, ActionTurnRight}, {"rightx", -1, 0},
        {"righty", -1, 0},
    };
    for (const auto& c : cases) {
        const int button = SDL_GameControllerGetButtonFromString(c.control);
        const auto set = [&](float v) {
            if (button != SDL_CONTROLLER_BUTTON_INVALID)
                setVirtualPadButton(0, button, v != 0);
            else
                setVirtualPadAxis(0, SDL_GameControllerGetAxisFromString(c.control), v);
        };
        set(c.value);
        EXPECT_EQ(held(0), c.actions) << c.control << " " << c.value;
        EXPECT_EQ(held(1), 0u) << "another player's actions";
        // Start and Back also play the space bar's and Escape's roles.
        EXPECT_EQ(keyState(VK_SPACE) != 0, c.actions == ActionStart) << c.control;
        EXPECT_EQ(keyState(0x1B) != 0, c.actions == ActionBack) << c.control;
        set(0);
        EXPECT_EQ(held(0), 0u) << c.control << " released";
    }
}

TEST_F(ControllersTest, APressBetweenTwoQueriesIsSeenOnceLikeAKeyTap) {
    ASSERT_TRUE(connectVirtualPad(0));
    std::string error;
    ASSERT_TRUE(parseInputScript("2 pad0 a down\n2 pad0 a up\n3 pad0 start down\n3 pad0 start up\n",
                                 "pads.txt", error))
        << error;
    applyScriptedKeys(2);
    applyScriptedPads(2);
    EXPECT_EQ(playerAction(0, ActionButt), 0x0001);
    EXPECT_EQ(playerAction(0, ActionButt), 0);
    applyScriptedPads(3);
    EXPECT_EQ(keyState(VK_SPACE), 0x0001);  // the menu's key sees the tap
    EXPECT_EQ(keyState(VK_SPACE), 0);
    EXPECT_EQ(playerAction(0, ActionStart), 0x0001);  // and so does the player's own query
}

TEST_F(ControllersTest, ConnectingTakesTheLowestFreePlayerAndDisconnectingReleasesIt) {
    ASSERT_TRUE(connectVirtualPad(0));
    ASSERT_TRUE(connectVirtualPad(1));
    ASSERT_TRUE(connectVirtualPad(2));
    EXPECT_TRUE(playerHasController(0) && playerHasController(1) && playerHasController(2));
    EXPECT_FALSE(playerHasController(3));
    setVirtualPadButton(1, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    setVirtualPadButton(2, SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(held(1), ActionWalk);
    EXPECT_EQ(held(2), ActionButt);

    disconnectVirtualPad(1);  // mid-walk
    EXPECT_FALSE(playerHasController(1));
    EXPECT_EQ(playerAction(1, ActionWalk), 0) << "nothing held, no press left over";
    EXPECT_EQ(held(2), ActionButt) << "the others keep theirs";

    ASSERT_TRUE(connectVirtualPad(3));  // takes the freed number, not the next one
    EXPECT_TRUE(playerHasController(1));
    EXPECT_FALSE(playerHasController(3));
    setVirtualPadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, -1);
    EXPECT_EQ(held(1), ActionTurnLeft);

    disconnectVirtualPad(0);
    ASSERT_TRUE(connectVirtualPad(1));  // back again: player 0 is the lowest free one
    EXPECT_TRUE(playerHasController(0));
    EXPECT_EQ(held(0), 0u);
    setVirtualPadButton(1, SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_EQ(held(0), ActionButt);
}

TEST_F(ControllersTest, RumbleReachesThePlayersControllerUnlessTurnedOff) {
    ASSERT_TRUE(connectVirtualPad(0));
    ASSERT_TRUE(connectVirtualPad(1));
    rumblePlayer(1, Rumble::Strong);
    rumblePlayer(0, Rumble::Light);
    rumblePlayer(3, Rumble::Strong);  // no controller: nothing
    EXPECT_EQ(virtualPadRumble(1).requests, 1);
    EXPECT_EQ(virtualPadRumble(1).low, 0xFFFF);
    EXPECT_EQ(virtualPadRumble(0).requests, 1);
    EXPECT_EQ(virtualPadRumble(0).low, 0);
    EXPECT_GT(virtualPadRumble(0).high, 0);

    resetVirtualPads();
    ASSERT_TRUE(startControllers({.rumble = false, .background = true, .mappingFiles = {}}));
    ASSERT_TRUE(connectVirtualPad(0));
    rumblePlayer(0, Rumble::Strong);
    EXPECT_EQ(virtualPadRumble(0).requests, 0);
}

TEST_F(ControllersTest, ScriptedPadLinesAreCheckedLikeKeyLines) {
    const struct {
        const char* text;
        const char* mentions;
    } cases[] = {
        {"1 space down\n2 pad4 connect\n", "pads.txt:2: 'pad4'"},
        {"1 pad0 plug\n", "'plug'"},
        {"1 pad0 z down\n", "'z'"},
        {"1 pad0 a pressed\n", "'pressed'"},
        {"1 pad0 leftx 1.5\n", "'1.5'"},
        {"1 pad0 leftx left\n", "'left'"},
        {"1 pad0\n", "pads.txt:1:"},
        {"x pad0 connect\n", "'x'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseInputScript(c.text, "pads.txt", error)) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    std::string error;
    EXPECT_TRUE(parseInputScript("0 pad3 connect\n1 pad3 lefty -0.5\n1 pad3 dpright down\n"
                                 "2 pad3 disconnect\n",
                                 "pads.txt", error))
        << error;
    EXPECT_TRUE(hasPadScript());
}

TEST_F(ControllersTest, MappingFileAddsGoodLinesAndNamesEachBadOne) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tessary_mappings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "gamecontrollerdb.txt").string();
    std::ofstream(path) << "# controllers\n"
                           "\n"
                           "03000000aaaa0000bbbb000000000000,Test Pad,a:b0,b:b1,leftx:a0,platform:Linux,\n"
                           "this is not a mapping\n"
                           "03000000cccc0000dddd000000000000,Other Pad,a:b0,platform:Windows,\n"
                           "03000000eeee0000ffff000000000000,No Bindings\n";
    resetFileWarnings();
    EXPECT_EQ(loadControllerMappings(path), 1);
    EXPECT_EQ(warningCount(), 2) << "lines 4 and 6";
    char* mapping = SDL_GameControllerMappingForGUID(
        SDL_JoystickGetGUIDFromString("03000000aaaa0000bbbb000000000000"));
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find("Test Pad"), std::string::npos);
    SDL_free(mapping);
    EXPECT_EQ(loadControllerMappings((dir / "missing.txt").string()), 0);
    EXPECT_EQ(warningCount(), 2) << "a missing file is no problem";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tessary::platform
