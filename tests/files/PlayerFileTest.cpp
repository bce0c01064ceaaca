// The files a player keeps: read with a cap, written whole, through links, never over a device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Log.h"
#include "files/PlayerFile.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

class PlayerFile : public ::testing::Test {
protected:
    // The folder name combines the process id and the test name, so concurrent runs and tests do
    // not share files. TearDown removes it again.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tessary-playerfile-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string slurp(const fs::path& p) {
        std::stringstream s;
        s << std::ifstream(p, std::ios::binary).rdbuf();
        return s.str();
    }
    fs::path dir;
};

TEST_F(PlayerFile, ReadsSmallFilesAndRefusesFoldersLargeFilesAndEndlessDevices) {
    std::ofstream(dir / "small.txt") << "a = 1\n";
    std::ofstream(dir / "large.txt") << std::string(kPlayerFileCap + 1, 'x');
    std::ofstream(dir / "exact.txt") << std::string(kPlayerFileCap, 'x');
    fs::create_directories(dir / "folder");
    const struct {
        std::string path;
        PlayerFileRead outcome;
        const char* error;
    } cases[] = {
        {(dir / "small.txt").string(), PlayerFileRead::Read, ""},
        {(dir / "exact.txt").string(), PlayerFileRead::Read, ""},
        {(dir / "missing.txt").string(), PlayerFileRead::Missing, ""},
        {(dir / "folder").string(), PlayerFileRead::Failed, "is a folder"},
        {(dir / "large.txt").string(), PlayerFileRead::Failed, "larger than 64 KB"},
        {"/dev/zero", PlayerFileRead::Failed, "larger than 64 KB"},
    };
    // An empty expected error always matches through find, so those cases accept any error text.
    for (const auto& c : cases) {
        std::string text, error;
        EXPECT_EQ(readPlayerFile(c.path, text, error), c.outcome) << c.path;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
        if (c.outcome == PlayerFileRead::Read) EXPECT_EQ(text, slurp(c.path));
    }
}

TEST_F(PlayerFile, WritesWholeThroughLinksAndNeverOverOtherThanARegularFile) {
    std::string error;
    // A new file in a folder yet to be made.
    const fs::path file = dir / "sub" / "settings.txt";
    // The missing "sub" folder is created by the write itself.
    ASSERT_TRUE(writePlayerFile(file.string(), "one\n", error)) << error;
    EXPECT_EQ(slurp(file), "one\n");
    ASSERT_TRUE(writePlayerFile(file.string(), "two\n", error)) << error;
    EXPECT_EQ(slurp(file), "two\n");

    // A link stays a link and its target gets the text.
    fs::create_symlink(file, dir / "link.txt");
    ASSERT_TRUE(writePlayerFile((dir / "link.txt").string(), "three\n", error)) << error;
    // Writing through the link must replace the target's content without turning the link into a
    // regular file.
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(slurp(file), "three\n");

    // Neither a folder nor a device is replaced; the write fails and says so.
    fs::create_directories(dir / "folder");
    // A folder and a character device are both refused with "not a regular file", and neither is
    // touched.
    for (const std::string path : {(dir / "folder").string(), std::string("/dev/null")}) {
        error.clear();
        EXPECT_FALSE(writePlayerFile(path, "x\n", error)) << path;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // Nothing left behind but the files themselves.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "sub"), fs::directory_iterator{}), 1);
}

TEST_F(PlayerFile, AFailedWriteLeavesTheOldFile) {
    const fs::path file = dir / "settings.txt";
    std::string error;
    ASSERT_TRUE(writePlayerFile(file.string(), "old\n", error)) << error;
    // The temporary file cannot be made where a folder stands in its place.
    fs::create_directories(file.string() + ".tmp" + std::to_string(::getpid()));
    EXPECT_FALSE(writePlayerFile(file.string(), "new\n", error));
    // The error must name the file it failed to write.
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_EQ(slurp(file), "old\n");
}

TEST(PlayerFileProblems, AFewAreNamedThenHowManyMore) {
    const int before = warningCount();
    warnProblems({"f:1: a", "f:2: b"}, "f");
    EXPECT_EQ(warningCount() - before, 2);
    std::vector<std::string> many(1000, "f:n: bad");
    warnProblems(many, "f");
    // 1000 problems produce six warnings: five named ones and one that gives the count of the
    // rest.
    EXPECT_EQ(warningCount() - before, 2 + 6) << "five named and one count";
}

}  // namespace
}  // namespace tessary
