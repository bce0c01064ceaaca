// Runs the real program, headless, on small data directories written here.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/Program.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
namespace test = tessary::test;

// A ZIP archive of stored entries.
std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    // Builds the archive in two strings: out gets each entry's local header, name and raw data in
    // turn, while directory collects the matching central-directory records, which are appended
    // only after every entry so the end record can point at them.
    std::string out, directory;
    // Appends the low 16 bits little-endian, low byte first; for example 20 becomes the bytes
    // 0x14, 0x00, and any higher bits of v are dropped by the masks.
    const auto u16 = [](std::string& s, std::uint32_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    };
    // Two u16 calls, low half first, so the signature 0x04034B50 lands in the file as 50 4B 03 04,
    // the "PK" signature of a local header.
    const auto u32 = [&](std::string& s, std::uint32_t v) {
        u16(s, v & 0xFFFF);
        u16(s, v >> 16);
    };
    for (const auto& [name, data] : entries) {
        // Where this entry's local header starts; the central-directory record for the same entry
        // stores it so a reader can jump back here.
        const auto offset = static_cast<std::uint32_t>(out.size());
        // zlib's crc32 started from 0 gives the CRC-32 the ZIP headers carry; an empty entry gets
        // 0.
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        // Stored entries are not compressed, so the compressed and uncompressed sizes written
        // below are both this value.
        const auto size = static_cast<std::uint32_t>(data.size());
        u32(out, 0x04034B50);
        // Version needed 20, then general flags, method 0 (stored), modification time and date,
        // all zero.
        u16(out, 20), u16(out, 0), u16(out, 0), u16(out, 0), u16(out, 0);
        u32(out, crc), u32(out, size), u32(out, size);
        // Name length, then an extra-field length of 0, so the name is followed directly by the
        // data.
        u16(out, static_cast<std::uint32_t>(name.size())), u16(out, 0);
        out += name;
        out += data;
        // Central-directory record for the same entry: versions made by and needed 20, then flags,
        // method, time and date zero, and the same CRC and sizes as the local header.
        u32(directory, 0x02014B50);
        u16(directory, 20), u16(directory, 20), u16(directory, 0), u16(directory, 0);
        u16(directory, 0), u16(directory, 0);
        u32(directory, crc), u32(directory, size), u32(directory, size);
        u16(directory, static_cast<std::uint32_t>(name.size()));
        // Extra-field length, comment length, starting disk and internal attributes, all zero.
        u16(directory, 0), u16(directory, 0), u16(directory, 0), u16(directory, 0);
        // External attributes 0, then the offset of the local header saved above, which ties the
        // two records together.
        u32(directory, 0), u32(directory, offset);
        directory += name;
    }
    // The central directory begins right after the last entry's data.
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    out += directory;
    // End-of-central-directory record: both disk numbers 0, the entry count on this disk and in
    // total, the directory's size and offset, and a zero comment length; with no entries this
    // 22-byte record is the whole archive.
    u32(out, 0x06054B50);
    u16(out, 0), u16(out, 0);
    u16(out, static_cast<std::uint32_t>(entries.size()));
    u16(out, static_cast<std::uint32_t>(entries.size()));
    u32(out, static_cast<std::uint32_t>(directory.size()));
    u32(out, directoryOffset);
    u16(out, 0);
    return out;
}

using test::readFile;
using test::writeFile;

class EndToEndTest : public ::testing::Test {
protected:
    test::RunResult tessary(const std::string& args) { return test::runProgram(args, dir); }

    // Counts matches by restarting the search one past each hit, so overlapping matches count too:
    // "aa" is found twice in "aaa".
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    // A folder inside the temporary one; the tests create it themselves when they need it to
    // exist.
    fs::path data() const { return dir / "data"; }

    test::TempFolder dir;
};

// Unknown class keywords are reported with the script's name, which shows which script ran.
const std::string archivedScript = "[title ]\nCreateObject fromarchive \"*pos 0 0 0\"\n";
// The two scripts differ only in the unknown class keyword, so the warning on standard error shows
// which one ran.
const std::string looseScript = "[title ]\nCreateObject fromloose \"*pos 0 0 0\"\n";

TEST_F(EndToEndTest, RunsTenFramesFromTheArchivedScript) {
    fs::create_directories(data());
    writeFile(data() / "gfx.bin", storedZip({{"startup.txt", archivedScript}}));
    // An empty but well-formed archive, so the run has no missing-archive warning and the only
    // line on standard error is the script's.
    writeFile(data() / "sfx.bin", storedZip({}));
    const test::RunResult run = tessary("--headless --frames 10 --stats --data " + data().string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(count(run.err, "fromarchive"), 1) << run.err;
    EXPECT_EQ(count(run.out, "frames 10,"), 1) << run.out;
    // The --stats report is a single line, and it names a real renderer even though the run is
    // headless.
    EXPECT_EQ(count(run.out, "\n"), 1) << run.out;
    EXPECT_EQ(count(run.out, "renderer none"), 0) << run.out;
}

TEST_F(EndToEndTest, LooseScriptOverridesTheArchivedOne) {
    fs::create_directories(data());
    writeFile(data() / "gfx.bin", storedZip({{"startup.txt", archivedScript}}));
    writeFile(data() / "sfx.bin", storedZip({}));
    // A loose startup.txt in the data folder sits beside the archived one; only the loose one may
    // run.
    writeFile(data() / "startup.txt", looseScript);
    const test::RunResult run = tessary("--headless --frames 10 --data " + data().string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(count(run.err, "fromloose"), 1) << run.err;
    EXPECT_EQ(count(run.err, "fromarchive"), 0) << run.err;
}

TEST_F(EndToEndTest, BadOptionIsAUsageError) {
    const test::RunResult run = tessary("--bogus");
    EXPECT_NE(run.status, 0);
    // A bad option gives exactly one line, naming the option and pointing at --help.
    EXPECT_EQ(count(run.err, "\n"), 1) << run.err;
    EXPECT_EQ(count(run.err, "--bogus"), 1) << run.err;
    EXPECT_EQ(count(run.err, "--help"), 1) << run.err;
}

TEST_F(EndToEndTest, MissingArchivesAreNamedOnceEachAndTheRunGoesOn) {
    fs::create_directories(data());
    writeFile(data() / "startup.txt", "[ title ]\n");
    const test::RunResult run = tessary("--headless --frames 3 --data " + data().string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(count(run.err, (data() / "gfx.bin").string()), 1) << run.err;
    EXPECT_EQ(count(run.err, (data() / "sfx.bin").string()), 1) << run.err;
    // No archives at all: one warning for each of the two, and nothing else, yet status 0.
    EXPECT_EQ(count(run.err, "\n"), 2) << run.err;
}

// Without a scene there is nothing to show: one line naming the folder, status 1.
TEST_F(EndToEndTest, NothingToStartIsOneLineNamingTheFolder) {
    const struct {
        const char* name;
        const char* script;  // null: no startup.txt
        bool makeFolder;
    } cases[] = {
        {"missing folder", nullptr, false},
        {"empty folder", nullptr, true},
        {"no title section", "[ game ]\nResetObject\n", true},
    };
    for (const auto& c : cases) {
        // Cleared on every pass so one case's folder or script cannot carry into the next.
        fs::remove_all(data());
        if (c.makeFolder) fs::create_directories(data());
        if (c.script) writeFile(data() / "startup.txt", c.script);
        const test::RunResult run = tessary("--headless --frames 3 --data " + data().string());
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(count(run.err, "\n"), 1) << c.name << ": " << run.err;
        EXPECT_EQ(count(run.err, data().string()), 1) << c.name << ": " << run.err;
        // "title" appears only when there is a script but it has no title section; with no script
        // the line just names the folder.
        EXPECT_EQ(count(run.err, "title"), c.script ? 1 : 0) << c.name << ": " << run.err;
    }
}

// Escape in the game goes back to the title section; on the title it ends the run (status 0).
TEST_F(EndToEndTest, EscapeLeavesTheGameForTheTitleAndTheTitleForGood) {
    fs::create_directories(data());
    writeFile(data() / "startup.txt",
              "[ title ]\nCreateObject menu \"*target game\"\nCreateObject ontitle \"\"\n"
              "[ game ]\nResetObject\nCreateObject ingame \"\"\n");
    // Space on frame 2 picks the menu's game target, escape on frame 6 returns to the title, where
    // ontitle is created a second time, and escape on frame 10 ends the run long before frame 100;
    // --stats then counts 11 frames, frame 0 included.
    writeFile(dir / "keys.txt",
              "2 space down\n3 space up\n6 escape down\n7 escape up\n10 escape down\n");
    const test::RunResult run = tessary("--headless --step 16 --frames 100 --stats --input " +
                                        (dir / "keys.txt").string() + " --data " + data().string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(count(run.err, "\"ontitle\""), 2) << run.err;
    EXPECT_EQ(count(run.err, "\"ingame\""), 1) << run.err;
    EXPECT_EQ(count(run.out, "frames 11,"), 1) << run.out;
}

TEST_F(EndToEndTest, BadInputScriptStopsBeforeStarting) {
    writeFile(dir / "keys.txt", "0 space down\n3 f1 down\n");
    const test::RunResult run =
        tessary("--headless --frames 3 --input " + (dir / "keys.txt").string());
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(count(run.err, "keys.txt:2:"), 1) << run.err;
}

TEST_F(EndToEndTest, ScreenshotOfTheLastFrameIsAPngOfTheClientSize) {
    const fs::path png = dir / "shot.png";
    writeFile(dir / "startup.txt", "[ title ]\n");
    const test::RunResult run = tessary("--headless --renderer soft --frames 3 --step 16 --data " +
                                        dir.string() + " --screenshot " + png.string());
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string bytes = readFile(png);
    // Enough for the 8-byte signature, the IHDR chunk's length and type, and its width and height
    // fields.
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // Reads a big-endian unsigned 32-bit value, as PNG stores them; IHDR's width is at byte 16 and
    // its height at 20.
    const auto be32 = [&](std::size_t at) {
        return (std::uint32_t(std::uint8_t(bytes[at])) << 24) |
               (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint8_t(bytes[at + 3]);
    };
    EXPECT_EQ(be32(16), 640u);
    EXPECT_EQ(be32(20), 360u);
}

// The real data made by the build: the title, the space bar, then a player walking, on both
// back-ends, without a single warning.
TEST_F(EndToEndTest, RealDataPlaysFromTitleIntoTheGame) {
    writeFile(dir / "keys.txt", "5 space down\n6 space up\n10 up down\n");
    // The same keys drive both back-ends, and neither may print anything at all to standard error.
    for (const char* renderer : {"soft", "gl"}) {
        const test::RunResult run =
            tessary(std::string("--headless --step 16 --frames 30 --stats --renderer ") + renderer +
                    " --input " + (dir / "keys.txt").string() + " --data " + TESSARY_BINARY_DIR);
        EXPECT_EQ(run.status, 0) << renderer << ": " << run.err;
        EXPECT_EQ(run.err, "") << renderer;
        EXPECT_EQ(count(run.out, std::string("frames 30,")), 1) << run.out;
        EXPECT_EQ(count(run.out, std::string("renderer ") + renderer), 1) << run.out;
    }
}

// Drawing on two threads gives the very picture one thread draws: a round with all four
// players moving, captured after the frame is done.
TEST_F(EndToEndTest, SoftRendererOnTwoThreadsDrawsTheSameFrame) {
    writeFile(dir / "keys.txt",
              "2 k down\n3 k up\n4 g down\n5 g up\n6 s down\n7 s up\n8 down down\n9 down up\n"
              "12 space down\n13 space up\n20 up down\n20 w down\n20 t down\n20 i down\n"
              "30 a down\n30 right down\n");
    std::string shots[2];
    // Each thread count writes its own screenshot, so the two files can be compared afterwards.
    for (int threads : {1, 2}) {
        const fs::path png = dir / ("shot" + std::to_string(threads) + ".png");
        const test::RunResult run =
            tessary("--headless --renderer soft --step 16 --frames 300 --threads " +
                    std::to_string(threads) + " --input " + (dir / "keys.txt").string() +
                    " --data " + TESSARY_BINARY_DIR + " --screenshot " + png.string());
        EXPECT_EQ(run.status, 0) << run.err;
        shots[threads - 1] = readFile(png);
    }
    // A file this large rules out both shots being empty or trivially small, which would compare
    // equal.
    ASSERT_GT(shots[0].size(), 1000u);
    // Equal PNG bytes, not just similar pictures: the two-thread drawing must match exactly.
    EXPECT_TRUE(shots[0] == shots[1]);
}

// --stats says which renderer the automatic choice took and why; a named renderer needs no
// such line.
TEST_F(EndToEndTest, StatsSayWhichRendererAutoChoseAndWhy) {
    test::RunResult run = tessary("--headless --step 16 --frames 2 --stats --data " +
                                  std::string(TESSARY_BINARY_DIR));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(count(run.out, "\n"), 1) << run.out;
    // Exactly one of the two explanations must appear, naming the renderer the run then reports.
    const bool soft = count(run.out, ", auto chose soft: ") == 1;
    const bool gl = count(run.out, ", auto chose gl: ") == 1;
    EXPECT_NE(soft, gl) << run.out;
    EXPECT_EQ(count(run.out, soft ? "renderer soft" : "renderer gl"), 1) << run.out;
    run = tessary("--headless --step 16 --frames 2 --stats --renderer soft --data " +
                  std::string(TESSARY_BINARY_DIR));
    EXPECT_EQ(run.status, 0) << run.err;
    // With a named renderer the report leaves out the automatic choice.
    EXPECT_EQ(count(run.out, "auto chose"), 0) << run.out;
}

TEST_F(EndToEndTest, HelpAndVersion) {
    test::RunResult run = tessary("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(count(run.out, "--renderer auto|gl|soft"), 1);
    // The keys as the game has them: players numbered as in the bindings file, and the pause.
    for (const char* key : {"player 0 (red)", "player 3 (yellow)", "P, Pause"})
        EXPECT_EQ(count(run.out, key), 1) << key;
    run = tessary("--version");
    EXPECT_EQ(run.status, 0);
    // rfind from position 0 only matches at the start, so this checks that the output begins with
    // "tessary ".
    EXPECT_EQ(run.out.rfind("tessary ", 0), 0u);
}

}  // namespace
