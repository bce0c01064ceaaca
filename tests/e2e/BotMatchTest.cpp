// Headless matches between computer players: the figures the --rounds lines give.
#include <gtest/gtest.h>

#include <string>

#include "support/Program.h"
#include "support/TempFolder.h"

namespace tessary::test {
namespace {

TEST(BotMatchTest, SeededRoundsPlayTheSameAndEachPrintsItsLine) {
    TempFolder folder;
    const struct {
        const char* args;
        const char* line;  // the start of the round's line
    } cases[] = {
        // A hard bot knocks an idle player off five times, never falling by itself.
        {"--bots hard,idle --rounds 1 --seed 2", "round=1 seed=2 winner=0 scores=5,0 "},
        // A bot alone on the stage never walks off in two minutes (the round cannot end).
        {"--bots hard --rounds 1 --seed 3 --frames 7400", "round=1 seed=3 winner=none scores=0 "},
    };
    for (const auto& c : cases) {
        const std::string args = std::string("--headless --step 16 --mute ") + c.args;
        const RunResult first = runProgram(args, folder.path());
        ASSERT_EQ(first.status, 0) << c.args << ": " << first.err;
        EXPECT_EQ(first.out.rfind(c.line, 0), 0u) << c.args << ": " << first.out;
        EXPECT_NE(first.out.find(" selfko=0"), std::string::npos) << first.out;
        EXPECT_EQ(runProgram(args, folder.path()).out, first.out) << "same seed, same round";
    }
}

TEST(BotMatchTest, BadBotListsAndRoundsWithoutBotsAreRefused) {
    TempFolder folder;
    for (const char* args : {"--bots hard,nobody", "--bots easy,easy,easy,easy,easy", "--rounds 3",
                             "--bots hard --rounds 0"}) {
        const RunResult r = runProgram(std::string("--headless --step 16 ") + args, folder.path());
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("tessary: option"), std::string::npos) << args << ": " << r.err;
    }
}

}  // namespace
}  // namespace tessary::test
