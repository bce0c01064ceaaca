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
    const fs::path dir = fs::temp_directory_path() / ("tessary-gamerun-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Space starts the round; then every player walks and player 0 headbutts.
    std::ofstream(dir / "keys.txt") << "5 space down\n7 space up\n12 up down\n12 w down\n12 t down\n"
                                       "12 i down\n30 up up\n32 down down\n34 down up\n";
    const std::string bin = TESSARY_BINARY_DIR;
    const std::string command = bin + "/tessary --headless --renderer soft --step 33 --frames 60 --data " + bin +
                                " --input " + (dir / "keys.txt").string() + " 2> " + (dir / "err.txt").string();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream err(dir / "err.txt");
    std::stringstream text;
    text << err.rdbuf();
    EXPECT_EQ(text.str(), "") << "the program printed to standard error";
    fs::remove_all(dir);
}

}  // namespace
