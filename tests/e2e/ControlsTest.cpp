// The controls of the real program: the key bindings file it writes and reads, and
// controllers scripted in its input file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Program.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
namespace test = tessary::test;

using test::readFile;

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The bindings file and controller mappings are looked for here, not in the real home.
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    }

    // Runs the program on the generated data; status, and what it printed.
    int run(const std::string& args) {
        const test::RunResult r =
            test::runProgram("--data " + std::string(TESSARY_BINARY_DIR) + " " + args, dir);
        out = r.out;
        err = r.err;
        return r.status;
    }

    test::TempFolder dir;
    std::string out;
    std::string err;
};

TEST_F(ControlsTest, WrittenDefaultsAreReadAndAnEditedBadLineIsNamedOnce) {
    ASSERT_EQ(run("--write-controls"), 0) << err;
    const fs::path file = dir / "tessary" / "controls.txt";
    EXPECT_NE(out.find(file.string()), std::string::npos) << out;
    const std::string text = readFile(file);
    EXPECT_NE(text.find("player 3 walk=I left=J right=L butt=K\n"), std::string::npos) << text;
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));

    std::ofstream(file, std::ios::app) << "player 1 walk=W left=A right=D butt=Nokey\n";
    std::ofstream(dir / "pads.txt") << "5 pad0 connect\n10 pad0 start down\n12 pad0 start up\n"
                                       "20 pad0 lefty -1\n";
    EXPECT_EQ(run("--headless --renderer soft --step 16 --frames 30 --input " +
                  (dir / "pads.txt").string()),
              0);
    EXPECT_EQ(err, "tessary: warning: " + file.string() + ":" + std::to_string(lines + 1) +
                       ": unknown key name 'Nokey'; line ignored\n");
}

TEST_F(ControlsTest, ANamedControlsFileMustExist) {
    EXPECT_EQ(run("--headless --frames 1 --controls " + (dir / "none.txt").string()), 1);
    EXPECT_NE(err.find((dir / "none.txt").string()), std::string::npos) << err;
}

TEST_F(ControlsTest, ABadControllerLineInTheInputStopsBeforeStarting) {
    std::ofstream(dir / "pads.txt") << "1 pad0 connect\n2 pad0 trigger down\n";
    EXPECT_EQ(run("--headless --frames 1 --input " + (dir / "pads.txt").string()), 2);
    EXPECT_NE(err.find("pads.txt:2: unknown button or axis 'trigger'"), std::string::npos) << err;
}

// Pixels of a screenshot's band of rows [top, bottom) and columns [left, right) brighter than
// the pause panel: its text.
int lightPixels(const fs::path& png, int top, int bottom, int left, int right) {
    test::Picture grey;
    if (!test::readPng(png, grey, true)) return -1;
    int light = 0;
    for (int y = top; y < bottom; ++y)
        light += int(std::count_if(grey.pixels.begin() + y * grey.width + left,
                                   grey.pixels.begin() + y * grey.width + right,
                                   [](unsigned char v) { return v > 160; }));
    return light;
}

// A round paused from a controller says which of its buttons resume and leave; paused from the
// keyboard with no controller about, the line under the keys stays empty.
TEST_F(ControlsTest, ThePauseNamesTheControllerButtonsWhenThereIsAController) {
    // Two join (a round needs two) and start.
    const std::string join =
        "7 down down\n8 down up\n8 s down\n9 s up\n10 space down\n11 space up\n";
    const struct {
        const char* name;
        std::string input;
        bool hint;
    } cases[] = {
        {"keys", join + "250 p down\n251 p up\n", false},
        {"pad",
         "5 pad0 connect\n7 pad0 a down\n8 pad0 a up\n8 s down\n9 s up\n10 pad0 start down\n"
         "11 pad0 start up\n"
         "250 pad0 start down\n251 pad0 start up\n",
         true},
    };
    for (const auto& c : cases) {
        std::ofstream(dir / "input.txt") << c.input;
        ASSERT_EQ(
            run("--headless --renderer soft --step 16 --frames 260 --input " +
                (dir / "input.txt").string() + " --screenshot " + (dir / "shot.png").string()),
            0)
            << err;
        // Inside the pause's panel (x 140 to 500): its title (84 to 112) and the buttons' line
        // under its menu (230 to 244).
        EXPECT_GT(lightPixels(dir / "shot.png", 84, 112, 140, 500), 100)
            << c.name << ": not paused";
        const int hint = lightPixels(dir / "shot.png", 230, 244, 140, 500);
        if (c.hint)
            EXPECT_GT(hint, 50) << c.name;
        else
            EXPECT_EQ(hint, 0) << c.name;
    }
}

TEST_F(ControlsTest, HelpShowsTheControllerLayout) {
    ASSERT_EQ(run("--help"), 0);
    for (const char* line : {"A, B or X                       headbutt", "--no-rumble",
                             "--write-controls", "FRAME padN connect|disconnect"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
}

}  // namespace
