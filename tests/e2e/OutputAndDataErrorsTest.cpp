// The real program, headless: outputs that cannot be written end the run with status 1 and one
// line; an archive that is there but unusable says why; names leaving the data folder are
// refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/Program.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
namespace test = tessary::test;

class OutputAndDataErrorsTest : public ::testing::Test {
protected:
    // Binary mode writes the text byte for byte, which the archive bytes in the cases below rely
    // on.
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
    }

    test::RunResult tessary(const std::string& args) const {
        // Every run gets the same headless prefix: software renderer, 3 frames of 16 ms each.
        return test::runProgram("--headless --renderer soft --frames 3 --step 16 " + args, dir);
    }

    test::TempFolder dir;
};

TEST_F(OutputAndDataErrorsTest, OutputsThatCannotBeWrittenEndTheRunWithStatusOne) {
    write("startup.txt", "[ title ]\n");
    for (const char* option : {"--record-audio", "--screenshot"}) {
        // /dev/full can be opened but every write fails with no space left, while /nonexistent/out
        // cannot be created at all, so both a late and an early failure are covered.
        for (const std::string target : {"/dev/full", "/nonexistent/out"}) {
            const test::RunResult run =
                tessary(std::string(option) + " " + target + " --data " + dir.string());
            EXPECT_EQ(run.status, 1) << option << " " << target << ": " << run.err;
            // One line says so (beside the warnings of the missing archives, when it got that far).
            const auto at = run.err.find(
                "tessary: cannot write the " +
                std::string(option == std::string("--screenshot") ? "screenshot " : "recording ") +
                target);
            EXPECT_NE(at, std::string::npos) << run.err;
            // The target may appear only once in all of standard error, so no second message
            // repeats it.
            EXPECT_EQ(run.err.find(target, run.err.find(target) + 1), std::string::npos) << run.err;
        }
    }
}

TEST_F(OutputAndDataErrorsTest, ArchiveThatIsThereButUnusableSaysWhy) {
    write("startup.txt", "[ title ]\n");
    // sfx.bin is there in every case, so only gfx.bin changes from one case to the next.
    write("sfx.bin", "");
    struct Case {
        const char* what;
        bool directory;
        std::string content;
        const char* reason;
    };
    const Case cases[] = {
        {"a directory", true, "", "not a regular file"},
        {"text", false, "just some text, no archive at all", "not a ZIP archive"},
        {"a cut directory", false,
         std::string("PK\x05\x06", 4) + std::string(8, '\0') +
             std::string("\x10\0\0\0\x00\x10\0\0\0\0", 10),
         "central directory runs past the end"},
    };
    for (const Case& c : cases) {
        // Removes whatever the previous case left, a directory or a file, before this case's
        // gfx.bin is made.
        fs::remove_all(dir / "gfx.bin");
        if (c.directory)
            fs::create_directories(dir / "gfx.bin");
        else
            write("gfx.bin", c.content);
        const test::RunResult run = tessary("--data " + dir.string());
        // An unusable archive is only a warning; the run goes on and ends with status 0.
        EXPECT_EQ(run.status, 0) << c.what;
        EXPECT_NE(run.err.find("gfx.bin"), std::string::npos) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.what << ": " << run.err;
        // The reason given must be the specific one, not the message for an absent archive.
        EXPECT_EQ(run.err.find("gfx.bin: archive not found"), std::string::npos)
            << c.what << ": " << run.err;
    }
}

TEST_F(OutputAndDataErrorsTest, ScriptNamesOutsideTheDataFolderAreRefusedOnceEach) {
    // An absolute name and names climbing out with "..", one of them given twice, for both objects
    // and streamed music.
    write("startup.txt",
          "[ title ]\n"
          "CreateObject decoration \"*fname /etc/passwd\"\n"
          "CreateObject decoration \"*fname ../up.ase\"\n"
          "CreateObject decoration \"*fname ../up.ase\"\n"
          "PlayStreamLoop /etc/music.wav\n"
          "PlayStream sub/../../music.wav\n");
    const test::RunResult run = tessary("--data " + dir.string());
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* name :
         {"/etc/passwd:", "../up.ase:", "/etc/music.wav:", "sub/../../music.wav:"}) {
        const auto at = run.err.find(std::string(name) + " names a file outside the data folder");
        EXPECT_NE(at, std::string::npos) << name << "\n" << run.err;
        // Searching on from the first match finds no second one, so the repeated ../up.ase is
        // reported only once.
        EXPECT_EQ(run.err.find(name, at + 1), std::string::npos) << name << " twice\n" << run.err;
    }
}

}  // namespace
