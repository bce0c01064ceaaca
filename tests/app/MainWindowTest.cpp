/*
 * Tests MainWindow's start-up and frame loop with a subclass that sets its own flags and client
 * size in startUp and quits after a set number of frames. run() drives the loop to its end and
 * returns 0, or returns -1 when startUp refuses. start() followed by pumpOnce() advances the same
 * loop one step at a time. Each test calls configureDrivers(true) before it makes a window.
 */
#include "app/MainWindow.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

// A real (offscreen) window whose start-up and frames are under test control.
class CountingWindow : public MainWindow {
public:
    bool startResult = true;
    // WF_CONTINUOUS makes each pump run a frame. Without it a pump only handles events, as the
    // idle window below shows.
    std::uint32_t flags = WF_CAPTURE_MOUSE | WF_CONTINUOUS;
    int frames = 0;
    int stopAfter = 3;

protected:
    bool startUp() override {
        setWindowFlags(flags);
        setClientSize(640, 360);
        return startResult;
    }
    void frame(int) override {
        // Quitting on frame number stopAfter makes run() return 0 and makes that pumpOnce() call
        // return false.
        if (++frames == stopAfter) quit();
    }
};

TEST(MainWindowTest, FramesRunWhileActiveUntilQuit) {
    platform::configureDrivers(true);
    CountingWindow w;
    EXPECT_EQ(w.run("test", {}), 0);
    EXPECT_EQ(w.frames, 3);
    EXPECT_TRUE(w.active());
    ASSERT_NE(w.window(), nullptr);
    EXPECT_EQ(w.window()->clientWidth(), 640);
    EXPECT_EQ(w.window()->clientHeight(), 360);
}

// The browser's way: one pump step per call, each running at most one frame.
TEST(MainWindowTest, StepsRunOneFrameEachUntilQuit) {
    platform::configureDrivers(true);
    CountingWindow w;
    ASSERT_TRUE(w.start("test", {}));
    EXPECT_TRUE(w.pumpOnce());
    EXPECT_EQ(w.frames, 1);
    EXPECT_TRUE(w.pumpOnce());
    // The third step runs the third frame, which quits, so the step returns false.
    EXPECT_FALSE(w.pumpOnce());
    EXPECT_EQ(w.frames, 3);

    CountingWindow idle;  // without continuous frames a step only handles events
    idle.flags = WF_CAPTURE_MOUSE;
    ASSERT_TRUE(idle.start("test", {}));
    EXPECT_TRUE(idle.pumpOnce());
    EXPECT_EQ(idle.frames, 0);

    CountingWindow refused;
    refused.startResult = false;
    EXPECT_FALSE(refused.start("test", {}));
}

TEST(MainWindowTest, FailedStartUpNeverPumps) {
    platform::configureDrivers(true);
    CountingWindow w;
    w.startResult = false;
    EXPECT_EQ(w.run("test", {}), -1);
    EXPECT_EQ(w.frames, 0);

    MainWindow bare;  // the base start-up refuses
    EXPECT_EQ(bare.run("test", {}), -1);
}

TEST(MainWindowTest, ScaleSizesTheWindowNotTheClientArea) {
    platform::configureDrivers(true);
    CountingWindow w;
    w.stopAfter = 1;
    platform::WindowConfig config;
    // With scale 2, the 640x360 client area set in startUp gets a 1280x720 window.
    config.scale = 2;
    ASSERT_EQ(w.run("test", config), 0);
    int width = 0, height = 0;
    w.window()->pixelSize(width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    EXPECT_EQ(w.clientWidth(), 640);
}

}  // namespace
}  // namespace tessary
