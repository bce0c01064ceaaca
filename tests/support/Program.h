#pragma once
// Runs the game program built beside the tests, the way a player's shell would.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempFolder.h"

namespace tessary::test {

struct RunResult {
    int status = -1;  // the exit status; -1 when the program did not exit by itself
    std::string out;  // what it printed
    std::string err;  // and its errors
};

// The command line of the program with the given arguments.
inline std::string programCommand(const std::string& args) {
    return std::string(TESSARY_BINARY_DIR) + "/tessary " + args;
}

// Runs the program with args, after the environment settings given ("NAME=value ..."); what it
// prints goes through files in folder.
inline RunResult runProgram(const std::string& args, const std::filesystem::path& folder,
                            const std::string& environment = "") {
    const std::filesystem::path out = folder / "program-out.txt", err = folder / "program-err.txt";
    const std::string command = (environment.empty() ? "" : environment + " ") +
                                programCommand(args) + " >" + out.string() + " 2>" + err.string();
    const int raw = std::system(command.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = readFile(out);
    result.err = readFile(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return result;
}

}  // namespace tessary::test
