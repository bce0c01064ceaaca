/*
 * Tests how Input handles controllers using virtual pads only. Pads are connected, pressed and
 * moved either directly through VirtualPads or through scripted "padN" lines. The results are read
 * back as per-player actions and key states. A pad change reaches Input only after something
 * delivers it, whether controllers().pump(), applyScript or the window's event loop, so the tests
 * change a pad and then deliver before checking. Seats go to the lowest free player not held from
 * the keyboard, which the tests trace through connects and disconnects. Rumble requests, script
 * errors and the mapping file are checked against the counts and messages the virtual pads and the
 * log record.
 */
#include "platform/Controllers.h"

#include "base/Log.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tessary::platform {
namespace {

// Every action bit the tests look at; held() ORs together only those listed here, so an action
// left out would never appear in a comparison.
constexpr unsigned AllActions[] = {ActionWalk, ActionTurnLeft, ActionTurnRight,
                                   ActionButt, ActionStart,    ActionBack,
                                   ActionDown, ActionConfirm,  ActionCancel};

class ControllersTest : public ::testing::Test {
protected:
    // The virtualOnly option keeps the tests to pads made through VirtualPads, and rumble is on so
    // the rumble test has requests to count.
    void SetUp() override {
        ASSERT_TRUE(
            input.controllers().start({.rumble = true, .background = true, .virtualOnly = true}));
    }

    // The actions the player holds now (taps not counted).
    unsigned held(int player) {
        unsigned out = 0;
        // playerAction sets 0x8000 while an action is held and returns 0x0001 for a tap not yet
        // read, as the tap test shows; masking with 0x8000 keeps taps out.
        for (unsigned a : AllActions)
            if (input.playerAction(player, a) & 0x8000) out |= a;
        return out;
    }

    // Applies one scripted controller line, "padN ...", as the frame loop does.
    void script(const std::string& line) {
        std::string error;
        InputScript parsed;
        // Frame number 0 and the newline make a complete one-line script; applyScript(0) applies
        // it at once, and each call replaces the previous script.
        ASSERT_TRUE(parseInputScript("0 " + line + "\n", "test", parsed, error)) << error;
        input.setScript(std::move(parsed));
        input.applyScript(0);
    }

    Input input;
    // A reference into input, so it must stay declared after input, because members are
    // initialised in declaration order.
    VirtualPads& pads = input.virtualPads();
};

TEST_F(ControllersTest, EachButtonAndStickPositionGivesItsAction) {
    script("pad0 connect");
    ASSERT_TRUE(input.playerHasController(0));
    // Each case presses, checks what is held, then releases and checks that nothing is left, so
    // one case cannot leak into the next.
    const struct {
        const char* press;
        const char* release;
        unsigned actions;
    } cases[] = {
        {"a down", "a up", ActionButt | ActionConfirm},
        {"b down", "b up", ActionButt | ActionCancel},
        {"x down", "x up", ActionButt},
        {"y down", "y up", 0},
        {"start down", "start up", ActionStart},
        {"back down", "back up", ActionBack},
        {"dpup down", "dpup up", ActionWalk},
        {"dpdown down", "dpdown up", ActionDown},
        {"dpleft down", "dpleft up", ActionTurnLeft},
        {"dpright down", "dpright up", ActionTurnRight},
        {"leftshoulder down", "leftshoulder up", 0},
        {"lefty -1", "lefty 0", ActionWalk},
        {"lefty -0.36", "lefty 0", ActionWalk},
        {"lefty -0.35", "lefty 0", 0},  // the dead zone
        {"lefty 1", "lefty 0", ActionDown},
        {"lefty 0.35", "lefty 0", 0},
        {"leftx -1", "leftx 0", ActionTurnLeft},
        {"leftx -0.36", "leftx 0", ActionTurnLeft},
        {"leftx -0.34", "leftx 0", 0},
        {"leftx 0.35", "leftx 0", 0},
        {"leftx 0.36", "leftx 0", ActionTurnRight},
        {"rightx -1", "rightx 0", 0},
        {"righty -1", "righty 0", 0},
    };
    // The stick cases pin the dead zone from both sides: 0.35 in either direction gives nothing
    // and 0.36 gives the action, on both left axes; the right stick, Y and the left shoulder map
    // to nothing.
    for (const auto& c : cases) {
        script(std::string("pad0 ") + c.press);
        EXPECT_EQ(held(0), c.actions) << c.press;
        EXPECT_EQ(held(1), 0u) << "another player's actions";
        // Start and Back also play the space bar's and Escape's roles.
        EXPECT_EQ(input.keyState(VK_SPACE) != 0, c.actions == ActionStart) << c.press;
        EXPECT_EQ(input.keyState(0x1B) != 0, c.actions == ActionBack) << c.press;
        script(std::string("pad0 ") + c.release);
        EXPECT_EQ(held(0), 0u) << c.release;
    }
}

// Frame 2 holds both a down and a up, so by the query the button is released and only the tap
// 0x0001 remains, read once; in frame 3 the space key reading start's tap does not use up the
// player's own ActionStart tap, so the two are tracked apart.
TEST_F(ControllersTest, APressBetweenTwoQueriesIsSeenOnceLikeAKeyTap) {
    ASSERT_TRUE(pads.connect(0));
    std::string error;
    InputScript parsed;
    ASSERT_TRUE(parseInputScript("2 pad0 a down\n2 pad0 a up\n3 pad0 start down\n3 pad0 start up\n",
                                 "pads.txt", parsed, error))
        << error;
    input.setScript(std::move(parsed));
    input.applyScript(2);
    EXPECT_EQ(input.playerAction(0, ActionButt), 0x0001);
    EXPECT_EQ(input.playerAction(0, ActionButt), 0);
    input.applyScript(3);
    EXPECT_EQ(input.keyState(VK_SPACE), 0x0001);  // the menu's key sees the tap
    EXPECT_EQ(input.keyState(VK_SPACE), 0);
    EXPECT_EQ(input.playerAction(0, ActionStart), 0x0001);  // and so does the player's own query
}

// Pads 0, 1 and 2 connect in order and take players 0, 1 and 2, so pad and player numbers match
// until pad 1 leaves.
TEST_F(ControllersTest, ConnectingTakesTheLowestFreePlayerAndDisconnectingReleasesIt) {
    ASSERT_TRUE(pads.connect(0));
    ASSERT_TRUE(pads.connect(1));
    ASSERT_TRUE(pads.connect(2));
    EXPECT_FALSE(input.playerHasController(0)) << "not before the events are read";
    input.controllers().pump();
    EXPECT_TRUE(input.playerHasController(0) && input.playerHasController(1) &&
                input.playerHasController(2));
    EXPECT_FALSE(input.playerHasController(3));
    pads.setButton(1, PadUp, true);
    pads.setButton(2, PadX, true);
    input.controllers().pump();
    EXPECT_EQ(held(1), ActionWalk);
    EXPECT_EQ(held(2), ActionButt);

    // Player 1 is freed while its pad holds up; the walk must end with it, leaving neither a held
    // bit nor a pending tap.
    pads.disconnect(1);  // mid-walk
    input.controllers().pump();
    EXPECT_FALSE(input.playerHasController(1));
    EXPECT_EQ(input.playerAction(1, ActionWalk), 0) << "nothing held, no press left over";
    EXPECT_EQ(held(2), ActionButt) << "the others keep theirs";

    ASSERT_TRUE(pads.connect(3));  // takes the freed number, not the next one
    input.controllers().pump();
    EXPECT_TRUE(input.playerHasController(1));
    EXPECT_FALSE(input.playerHasController(3));
    // Pad 3 now drives player 1, so its stick shows up in held(1).
    pads.setAxis(3, PadLeftX, -1);
    input.controllers().pump();
    EXPECT_EQ(held(1), ActionTurnLeft);

    // Pad 0 leaves and pad 1 returns within one pump; the returning pad takes player 0, the lowest
    // free, not its old player 1 that pad 3 holds, and starts with nothing held.
    pads.disconnect(0);
    ASSERT_TRUE(pads.connect(1));  // back again: player 0 is the lowest free one
    input.controllers().pump();
    EXPECT_TRUE(input.playerHasController(0));
    EXPECT_EQ(held(0), 0u);
    // setButton addresses the pad, 1, while held() reads the player it sits in, 0.
    pads.setButton(1, PadX, true);
    input.controllers().pump();
    EXPECT_EQ(held(0), ActionButt);
}

// A controller that connects after a player joined from the keyboard leaves that seat alone;
// with every seat held it waits, and takes the first one let go.
TEST_F(ControllersTest, KeyboardPlayersKeepTheirSeats) {
    // Bit n of the mask holds seat n for a keyboard player; 0b0001 holds seat 0, so pad 0 takes
    // seat 1.
    input.holdKeyboardSeats(0b0001);
    ASSERT_TRUE(pads.connect(0));
    input.controllers().pump();
    EXPECT_FALSE(input.playerHasController(0)) << "red joined from the keyboard";
    EXPECT_TRUE(input.playerHasController(1));
    // 0b1101 holds seats 0, 2 and 3, and pad 0 has seat 1, so pad 1 finds no seat and waits.
    input.holdKeyboardSeats(0b1101);
    ASSERT_TRUE(pads.connect(1));
    input.controllers().pump();
    for (int seat : {0, 2, 3}) EXPECT_FALSE(input.playerHasController(seat)) << seat;
    input.holdKeyboardSeats(0b0101);  // yellow left
    // No pump comes between: changing the held seats alone hands seat 3 to the waiting pad.
    EXPECT_TRUE(input.playerHasController(3)) << "the waiting controller takes the seat let go";
}

// Connecting and disconnecting a pad over and over leaves no trace behind: the controller
// mappings do not grow with each connect (when they did, every connect searched them all, so
// thousands of hot-plug events in a frame took ever longer), and the pad still works.
TEST_F(ControllersTest, ReconnectingAPadLeavesNothingBehind) {
    // One connect and disconnect before counting puts whatever a first connect adds into the
    // baseline, so the comparison sees only growth from the repeats.
    script("pad0 connect");
    script("pad0 disconnect");
    const int mappings = SDL_GameControllerNumMappings();
    for (int i = 0; i < 50; ++i) {
        script("pad0 connect");
        ASSERT_TRUE(input.playerHasController(0));
        script("pad0 disconnect");
        ASSERT_FALSE(input.playerHasController(0));
    }
    EXPECT_EQ(SDL_GameControllerNumMappings(), mappings);
    // After 50 cycles pad 0 still reaches player 0, and its X button still gives ActionButt.
    script("pad0 connect");
    script("pad0 x down");
    EXPECT_EQ(held(0), ActionButt);
}

// A real controller's events arrive through the window's event pump, not through a pump of
// our own: the window hands them on while it reads its events.
TEST_F(ControllersTest, TheWindowsEventPumpHandsControllerEventsOn) {
    std::string error;
    auto window = Window::create("pads", {.headless = true}, error);
    ASSERT_TRUE(window) << error;
    window->setInput(&input);
    // Reads events until none is pending, so each check sees everything the pads have sent by
    // then.
    const auto pump = [&] {
        while (window->eventPending()) window->waitEvent();
    };
    ASSERT_TRUE(pads.connect(0));
    pump();
    EXPECT_TRUE(input.playerHasController(0));
    pads.setButton(0, PadUp, true);
    EXPECT_EQ(held(0), 0u) << "nothing before the pump";
    pump();
    EXPECT_EQ(held(0), ActionWalk);
    pads.disconnect(0);
    pump();
    EXPECT_FALSE(input.playerHasController(0));
    EXPECT_EQ(held(0), 0u);
}

TEST_F(ControllersTest, RumbleReachesThePlayersControllerUnlessTurnedOff) {
    ASSERT_TRUE(pads.connect(0));
    ASSERT_TRUE(pads.connect(1));
    input.controllers().pump();
    // Strong sets the pad's low field to 0xFFFF; Light leaves low at 0 with high above 0; each
    // call counts as one request on that pad.
    input.rumblePlayer(1, Rumble::Strong);
    input.rumblePlayer(0, Rumble::Light);
    input.rumblePlayer(3, Rumble::Strong);  // no controller: nothing
    EXPECT_EQ(pads.rumble(1).requests, 1);
    EXPECT_EQ(pads.rumble(1).low, 0xFFFF);
    EXPECT_EQ(pads.rumble(0).requests, 1);
    EXPECT_EQ(pads.rumble(0).low, 0);
    EXPECT_GT(pads.rumble(0).high, 0);

    // reset clears the virtual pads and start runs again with rumble off; the pad must be
    // connected and pumped again before it has a player.
    pads.reset();
    ASSERT_TRUE(
        input.controllers().start({.rumble = false, .background = true, .virtualOnly = true}));
    ASSERT_TRUE(pads.connect(0));
    input.controllers().pump();
    ASSERT_TRUE(input.playerHasController(0));
    input.rumblePlayer(0, Rumble::Strong);
    EXPECT_EQ(pads.rumble(0).requests, 0);
}

// Each bad script names the offending token or, where there is none, file and line: pad4 is past
// pad3, plug, z and pressed are no command, button or state, 1.5 is outside -1 to 1 and left is
// not a number.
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
        InputScript parsed;
        EXPECT_FALSE(parseInputScript(c.text, "pads.txt", parsed, error)) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    std::string error;
    InputScript parsed;
    EXPECT_TRUE(
        parseInputScript("0 pad3 connect\n1 pad3 lefty -0.5\n1 pad3 dpright down\n"
                         "2 pad3 disconnect\n",
                         "pads.txt", parsed, error))
        << error;
    // Each of the four lines becomes one pad event, two of them in frame 1.
    EXPECT_EQ(parsed.pads.size(), 4u);
    input.setScript(std::move(parsed));
    EXPECT_TRUE(pads.hasScript());
}

TEST_F(ControllersTest, MappingFileAddsGoodLinesAndNamesEachBadOne) {
    const test::TempFolder dir;
    const std::string path = (dir / "gamecontrollerdb.txt").string();
    std::ofstream(path)
        << "# controllers\n"
           "\n"
           "03000000aaaa0000bbbb000000000000,Test Pad,a:b0,b:b1,leftx:a0,platform:Linux,\n"
           "this is not a mapping\n"
           "03000000cccc0000dddd000000000000,Other Pad,a:b0,platform:Windows,\n"
           "03000000eeee0000ffff000000000000,No Bindings\n";
    resetFileWarnings();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(input.controllers().loadMappings(path), 1)
        << "the Linux line; the Windows one is not ours";
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(warningCount(), 2);
    EXPECT_NE(err.find(path + ":4: not a controller mapping"), std::string::npos) << err;
    EXPECT_NE(err.find(path + ":6: not a controller mapping"), std::string::npos) << err;
    EXPECT_EQ(input.controllers().loadMappings((dir / "missing.txt").string()), 0);
    EXPECT_EQ(warningCount(), 2) << "a missing file is no problem";
}

}  // namespace
}  // namespace tessary::platform
