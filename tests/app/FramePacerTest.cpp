#include "app/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessary {
namespace {

std::vector<std::uint32_t> updatesFor(FramePacer& pacer, const std::vector<std::uint32_t>& gaps) {
    std::vector<std::uint32_t> updates;
    for (std::uint32_t gap : gaps) updates.push_back(pacer.updatesDue(gap));
    return updates;
}

// A 60 Hz display measured in whole milliseconds: frames 17, 16 and 17 ms apart.
std::vector<std::uint32_t> displayGaps(std::size_t frames) {
    std::vector<std::uint32_t> gaps;
    for (std::size_t i = 0; i < frames; ++i) gaps.push_back(i % 3 == 1 ? 16 : 17);
    return gaps;
}

TEST(FramePacerTest, DisplayPacedFramesRunOneUpdateEachWhereTheClockAloneWouldJudder) {
    FramePacer clockOnly;
    const auto byClock = updatesFor(clockOnly, displayGaps(30));
    EXPECT_NE(byClock, std::vector<std::uint32_t>(30, 1));  // some frames 0, some 2

    FramePacer paced;
    paced.setDisplayPaced(true);
    EXPECT_EQ(updatesFor(paced, displayGaps(30)), std::vector<std::uint32_t>(30, 1));
    EXPECT_TRUE(paced.displayPaced());
}

TEST(FramePacerTest, DisplayPacedFramesStillKeepToTheClock) {
    // A 58.8 Hz display: 17 ms frames. The third of a millisecond each frame is short of is
    // paid back as one more update every 50 frames.
    FramePacer paced;
    paced.setDisplayPaced(true);
    const auto updates = updatesFor(paced, std::vector<std::uint32_t>(100, 17));
    std::uint32_t total = 0;
    for (std::uint32_t u : updates) {
        EXPECT_GE(u, 1u);
        EXPECT_LE(u, 2u);
        total += u;
    }
    EXPECT_EQ(total, 102u);  // 1.7 s
}

TEST(FramePacerTest, ADisplayThatDoesNotWaitHandsPacingBackToTheClock) {
    FramePacer pacer;
    pacer.setDisplayPaced(true);
    updatesFor(pacer, std::vector<std::uint32_t>(9, 1));
    pacer.updatesDue(16);  // one frame at the display's rate: the quick ones were a burst
    updatesFor(pacer, std::vector<std::uint32_t>(9, 1));
    EXPECT_TRUE(pacer.displayPaced());
    pacer.updatesDue(1);  // ten in a row
    EXPECT_FALSE(pacer.displayPaced());
}

}  // namespace
}  // namespace tessary
