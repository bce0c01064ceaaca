/*
 * Checks the stream layer: MemoryStream seek and read rules at and past both ends, skipping
 * redundant source seeks, FileStream reads against a random file, and how openFile and
 * loadFileToMemory resolve names. Names are first tried as loose files under the data directory,
 * then in registered archives. Tests that set the data directory or register archives reset both
 * before returning.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>

#include "support/TempFolder.h"
#include "support/ZipWriter.h"
#include "files/Archive.h"
#include "files/Stream.h"

namespace tessary {
namespace {

using test::TempFolder;
using test::writeFile;

TEST(StreamTest, ReadSeekAndReadByteAtTheEdges) {
    const char bytes[] = "abcd";
    MemoryStream s(bytes, 4);
    struct Case {
        int origin;
        std::int32_t offset;
        std::int32_t position;
        std::int32_t readResult;  // read of 8 bytes from there
        int byte;                 // readByte from there
    };
    // Past the end, read returns size minus position, for example 4 - 6 = -2, and readByte gives
    // -1. Exactly at the end, or at a negative position, both give 0.
    const Case cases[] = {
        {SeekStart, 0, 0, 4, 'a'}, {SeekStart, 3, 3, 1, 'd'}, {SeekEnd, 0, 4, 0, 0},
        {SeekEnd, 2, 6, -2, -1},   {SeekEnd, -1, 3, 1, 'd'},  {SeekStart, -3, -3, 0, 0},
        {7, 1, 1, 3, 'b'},  // an unknown origin counts from the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin << " offset " << c.offset);
        s.seek(c.origin, c.offset);
        ASSERT_EQ(s.position(), c.position);
        char out[8] = {};
        const std::int32_t got = s.read(out, 8);
        EXPECT_EQ(got, c.readResult);
        // A negative read result must not move the position backwards, so only counts of 0 or more
        // are added.
        EXPECT_EQ(s.position(), c.position + std::max(got, 0));
        if (got > 0) {
            EXPECT_EQ(std::string(out, got), std::string(bytes + c.position, got));
        }
        s.seek(SeekStart, c.position);
        EXPECT_EQ(s.readByte(), c.byte);
    }
    s.seek(SeekStart, 1);
    // SeekCurrent adds to the position, so 1 + 2 = 3.
    s.seek(SeekCurrent, 2);
    EXPECT_EQ(s.position(), 3);
}

// Counts how often the source is moved.
class CountingStream : public MemoryStream {
public:
    using MemoryStream::MemoryStream;
    int seeks = 0;

protected:
    // Counts the calls instead of moving anything, so the test sees exactly when seek reaches the
    // source.
    void seekRaw(std::int32_t) override { ++seeks; }
};

TEST(StreamTest, SeekToTheCurrentPositionLeavesTheSourceAlone) {
    CountingStream s("0123456789", 10);
    s.seek(SeekStart, 0);
    s.seek(SeekCurrent, 0);
    EXPECT_EQ(s.seeks, 0);
    s.seek(SeekStart, 5);
    // SeekEnd -5 on 10 bytes is position 5 again, so this second seek must not reach the source.
    s.seek(SeekEnd, -5);
    EXPECT_EQ(s.seeks, 1);
}

TEST(StreamFileTest, MatchesTheFileUnderEveryReadPattern) {
    TempFolder dir;
    std::string bytes(200000, '\0');
    std::mt19937 random(7);
    for (char& c : bytes) c = static_cast<char>(random());
    writeFile(dir.path() / "data.bin", bytes);
    setDataDirectory(dir.path().string());
    StreamPtr s = openFile("data.bin");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->size(), 200000);

    std::string scanned;
    for (int i = 0; i < 70000; ++i) scanned += static_cast<char>(s->readByte());
    EXPECT_EQ(scanned, bytes.substr(0, 70000));

    // Random jumps and lengths, crossing the read-ahead window in both directions.
    std::vector<char> out(100000);
    for (int i = 0; i < 300; ++i) {
        const auto at = static_cast<std::int32_t>(random() % 200000);
        // Every third read asks for up to 100000 bytes and the others for under 300, so reads both
        // fit inside and cross the buffered range.
        const auto count = static_cast<std::int32_t>(random() % (i % 3 == 0 ? 100000 : 300));
        s->seek(SeekStart, at);
        const std::int32_t got = s->read(out.data(), count);
        // Reads near the end are cut short, for example at = 199990 with count 50 gives 10 bytes.
        ASSERT_EQ(got, std::min(count, 200000 - at));
        ASSERT_EQ(std::string(out.data(), got), bytes.substr(at, got)) << "at " << at;
        ASSERT_EQ(s->position(), at + got);
    }
    setDataDirectory("");
}

TEST(StreamFileTest, AFailedReadReadsNothingAndKeepsThePosition) {
    TempFolder dir;
    const int fd = ::open(dir.path().c_str(), O_RDONLY);  // reading a directory fails
    ASSERT_GE(fd, 0);
    // The stream is given a size of 100, but the directory descriptor fails every read, which must
    // return 0 and keep position 10.
    FileStream s(fd, 100);
    s.seek(SeekStart, 10);
    char out[4];
    EXPECT_EQ(s.read(out, 4), 0);
    EXPECT_EQ(s.readByte(), 0);
    EXPECT_EQ(s.position(), 10);
}

TEST(StreamOpenFileTest, LooseFilesResolveAgainstTheDataDirectoryThenTheArchives) {
    TempFolder dir;
    resetArchives();
    writeFile(dir.path() / "gfx.bin",
              test::makeZip({{"startup.txt", "archived"}, {"only.txt", "in archive"}}).bytes);
    writeFile(dir.path() / "startup.txt", "loose");
    setDataDirectory(dir.path().string());
    ASSERT_TRUE(registerArchiveFile("gfx.bin"));

    const auto text = [](std::string_view name) {
        std::unique_ptr<MemoryStream> s = loadFileToMemory(name);
        return s ? std::string(reinterpret_cast<const char*>(s->data()), s->size()) : "<null>";
    };
    // The loose startup.txt takes precedence over the copy inside gfx.bin.
    EXPECT_EQ(text("startup.txt"), "loose");
    EXPECT_EQ(text("ONLY.txt"), "in archive");                        // archive names ignore case
    EXPECT_EQ(text((dir.path() / "startup.txt").string()), "loose");  // absolute names stay
    EXPECT_EQ(text("missing.txt"), "<null>");
    EXPECT_EQ(openFile(""), nullptr);
    // "." resolves to the data directory itself, which is a folder and not a file.
    EXPECT_EQ(openFile("."), nullptr);  // the data directory itself is not a file

    resetArchives();
    setDataDirectory("");
}

}  // namespace
}  // namespace tessary
