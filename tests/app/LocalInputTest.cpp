/*
 * Checks that sampleLocalInput turns the key and controller state of a platform::Input into
 * actions for each seat plus a set of shared actions. The fixture starts virtual controllers only.
 * script() parses input-script lines and applies them at time 0, as the frame loop does before an
 * update, so each sample() sees the lines just applied.
 */
#include "app/LocalInput.h"

#include "platform/Input.h"

#include <gtest/gtest.h>

#include <string>

namespace tessary {
namespace {

class LocalInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // virtualOnly limits the controllers to the scripted pads, so no real device can change
        // the results.
        ASSERT_TRUE(input.controllers().start({.background = true, .virtualOnly = true}));
    }
    // Applies input script lines as the frame loop does before an update.
    void script(const std::string& lines) {
        std::string error;
        platform::InputScript parsed;
        // A parse failure stops the test and prints the parser's message; "test" is the name given
        // to the script.
        ASSERT_TRUE(platform::parseInputScript(lines, "test", parsed, error)) << error;
        input.setScript(std::move(parsed));
        input.applyScript(0);
    }
    InputFrame sample() { return sampleLocalInput(input); }

    platform::Input input;
};

TEST_F(LocalInputTest, KeysAndControllersBecomeTheActionsOfTheirSeat) {
    const struct {
        const char* lines;  // down, then sampled; then up again
        int seat;           // 4: the shared keys
        std::uint32_t actions;
    } cases[] = {
        {"0 t down", 2, act::Walk},
        {"0 a down", 1, act::TurnLeft},
        {"0 h down", 2, act::TurnRight},
        {"0 k down", 3, act::Butt},
        {"0 space down", 4, act::Start},
        {"0 escape down", 4, act::Back},
        {"0 p down", 4, act::Pause},
        {"0 r down", 4, act::Restart},
        {"0 q down", 4, act::Title},
        {"0 pad1 start down", 0, act::Start | act::Pause},
        {"0 pad1 back down", 0, act::Back | act::Title},
        {"0 pad1 a down", 0, act::Butt | act::Confirm},
        {"0 pad1 dpup down", 0, act::Walk | act::Up},
        {"0 pad1 dpdown down", 0, act::Down},
    };
    script("0 pad1 connect\n");
    for (const auto& c : cases) {
        script(c.lines);
        const InputFrame frame = sample();
        // A fresh press sets the same action in both fields of SeatInput, held and newly pressed.
        const SeatInput want{c.actions, c.actions};
        // Index kSeats stands for the shared keys, which the table marks as seat 4.
        for (int seat = 0; seat <= InputFrame::kSeats; ++seat) {
            const SeatInput got = seat < InputFrame::kSeats ? frame.seat(seat) : frame.shared;
            EXPECT_EQ(got, seat == c.seat ? want : SeatInput{}) << c.lines << ", seat " << seat;
        }
        EXPECT_EQ(frame.controllers, 0x1) << "pad 1 connected first: seat 0";
        std::string up = c.lines;
        // Changes the last "down" into "up", giving the line that releases the same key or button.
        up.replace(up.rfind("down"), 4, "up");
        script(up);
        // Once released, only the connected pad is left: bit 0, for seat 0.
        EXPECT_EQ(sample(), (InputFrame{.controllers = 0x1})) << up;
    }
}

TEST_F(LocalInputTest, ATapIsPressedInOneFrameOnlyAndAnArrowIsAlsoAMenuKey) {
    // Pressed and released within one script, the key shows as pressed with nothing held. On seat
    // 0 it is Butt, and on the shared keys it is Down.
    script("0 down down\n0 down up\n");
    const InputFrame tapped = sample();
    EXPECT_EQ(tapped.seat(0), (SeatInput{0, act::Butt}));
    EXPECT_EQ(tapped.shared, (SeatInput{0, act::Down}));
    EXPECT_TRUE(tapped.seat(0).active(act::Butt));
    // The next sample has no press left.
    EXPECT_EQ(sample(), InputFrame{});

    script("0 w down\n");
    EXPECT_EQ(sample().seat(1), (SeatInput{act::Walk, act::Walk}));
    EXPECT_EQ(sample().seat(1), (SeatInput{act::Walk, 0})) << "held, no new press";
}

}  // namespace
}  // namespace tessary
