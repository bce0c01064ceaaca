// The real program on the generated data: the title, then a round, without one warning.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(GameRun, TitleAndARoundRunWithoutWarnings) {
    const fs::path dir =
        fs::temp_directory_path() / ("tessary-gamerun-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Everyone joins and space starts the round; after the countdown every player walks and
    // player 0 headbutts, and P pauses and resumes.
    std::ofstream(dir / "keys.txt")
        << "2 down down\n3 down up\n4 s down\n5 s up\n6 g down\n7 g up\n8 k down\n"
           "9 k up\n10 space down\n11 space up\n110 up down\n110 w down\n110 t down\n"
           "110 i down\n130 up up\n132 down down\n134 down up\n140 p down\n141 p up\n"
           "145 p down\n146 p up\n";
    const std::string bin = TESSARY_BINARY_DIR;
    const std::string command =
        bin + "/tessary --headless --renderer soft --step 33 --frames 160 --data " + bin +
        " --input " + (dir / "keys.txt").string() + " 2> " + (dir / "err.txt").string();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream err(dir / "err.txt");
    std::stringstream text;
    text << err.rdbuf();
    EXPECT_EQ(text.str(), "") << "the program printed to standard error";
    fs::remove_all(dir);
}

}  // namespace
