// The real program on the generated data: the title, then a round, without one warning.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/Program.h"
#include "support/TempFolder.h"

namespace {

namespace test = tessary::test;

TEST(GameRunTest, TitleAndARoundRunWithoutWarnings) {
    const test::TempFolder dir;
    // Everyone joins and space starts the round; after the countdown every player walks and
    // player 0 headbutts, and P pauses and resumes.
    std::ofstream(dir / "keys.txt")
        << "2 down down\n3 down up\n4 s down\n5 s up\n6 g down\n7 g up\n8 k down\n"
           "9 k up\n10 space down\n11 space up\n110 up down\n110 w down\n110 t down\n"
           "110 i down\n130 up up\n132 down down\n134 down up\n140 p down\n141 p up\n"
           "145 p down\n146 p up\n";
    const std::string bin = TESSARY_BINARY_DIR;
    const std::string args = "--headless --renderer soft --step 33 --frames 160 --data " + bin +
                             " --input " + (dir / "keys.txt").string();
    const test::RunResult run = test::runProgram(args, dir);
    EXPECT_EQ(run.status, 0) << args;
    EXPECT_EQ(run.err, "") << "the program printed to standard error";
}

}  // namespace
