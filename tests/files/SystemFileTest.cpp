/*
 * Checks the system file layer with non-ASCII UTF-8 names. pathOf and utf8Of convert between UTF-8
 * strings and filesystem paths. openForReading reports Opened, Missing or Unreadable, with a
 * reason for the last. readFileAt reads at an explicit offset, with no shared file position.
 */
#include "files/SystemFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/TempFolder.h"

namespace tessary {
namespace {

using test::TempFolder;
using test::writeFile;

// Names with letters beyond ASCII, given as UTF-8, reach the same file as the system's path.
TEST(SystemFileTest, OpensReadsAtOffsetsAndTellsMissingFromUnreadable) {
    TempFolder dir;
    const std::string folder = utf8Of(dir.path() / pathOf("Spiel Ünïcødé"));
    std::filesystem::create_directories(pathOf(folder));
    const std::string name = folder + "/daten ß.bin";
    writeFile(pathOf(name), "0123456789");

    FileHandle handle = 0;
    std::int64_t size = 0;
    std::string reason;
    ASSERT_EQ(openForReading(name, handle, size, reason), OpenStatus::Opened);
    EXPECT_EQ(size, 10);
    char out[8] = {};
    // Asking for 8 bytes at offset 6 of a 10-byte file gives the 4 that remain.
    EXPECT_EQ(readFileAt(handle, 6, out, 8), 4);
    EXPECT_EQ(std::string(out, 4), "6789");
    EXPECT_EQ(readFileAt(handle, 2, out, 3), 3);  // an earlier offset: no shared position
    EXPECT_EQ(std::string(out, 3), "234");
    EXPECT_EQ(readFileAt(handle, 10, out, 8), 0);
    closeFile(handle);

    EXPECT_EQ(openForReading(folder + "/none.bin", handle, size, reason), OpenStatus::Missing);
    // A path below a regular file counts as Missing, not Unreadable.
    EXPECT_EQ(openForReading(name + "/below", handle, size, reason), OpenStatus::Missing);
    EXPECT_EQ(openForReading(folder, handle, size, reason), OpenStatus::Unreadable);
    EXPECT_EQ(reason, "not a regular file");

    EXPECT_TRUE(pathExists(name));
    EXPECT_TRUE(pathExists(folder));
    EXPECT_FALSE(pathExists(folder + "/none.bin"));
}

TEST(SystemFileTest, StdioFilesKeepTheirBytes) {
    TempFolder dir;
    const std::string name = utf8Of(dir.path() / pathOf("Bild ü.bin"));
    std::FILE* file = openStdioFile(name, "wb");
    ASSERT_NE(file, nullptr);
    // The literal is split so that the \x1a escape does not absorb the following 'c'. The bytes
    // include \r\n and 0x1a, which a text-mode file could alter.
    const char bytes[] =
        "a\nb\r\n\x1a"
        "c";
    std::fwrite(bytes, 1, sizeof bytes - 1, file);
    std::fclose(file);
    // The count excludes the terminating zero, so the file must hold exactly the six bytes
    // written.
    EXPECT_EQ(std::filesystem::file_size(pathOf(name)), sizeof bytes - 1);
}

TEST(SystemFileTest, Utf8NamesSurviveTheRoundTrip) {
    for (const std::string name : {"plain.txt", "Spiel Ünïcødé/ß.txt", "日本/ファイル"})
        EXPECT_EQ(utf8Of(pathOf(name)), name);
}

TEST(SystemFileTest, AbsolutePaths) {
    EXPECT_TRUE(isAbsolutePath("/usr/share"));
    EXPECT_FALSE(isAbsolutePath("gfx.bin"));
    // A leading "./" still counts as relative, and an empty string is not absolute.
    EXPECT_FALSE(isAbsolutePath("./gfx.bin"));
    EXPECT_FALSE(isAbsolutePath(""));
}

}  // namespace
}  // namespace tessary
