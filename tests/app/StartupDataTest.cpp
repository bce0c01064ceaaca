/*
 * Tests loadIcon, which reads icon.bmp from the data folder and gives back its pixels as ARGB
 * words, top row first, together with its width and height. The fixture resets archives and the
 * warning count and points the data directory at a temporary folder, so each test starts with no
 * icon and counts only its own warnings. bmp() builds the files byte by byte so that both the
 * 40-byte and the 108-byte info headers can be tried.
 */
#include "app/StartupData.h"

#include "base/Log.h"
#include "files/Archive.h"
#include "files/Stream.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tessary {
namespace {

namespace fs = std::filesystem;

class StartupDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetArchives();
        resetFileWarnings();
        setDataDirectory(dir.string());
    }
    void TearDown() override { setDataDirectory(""); }
    void writeIcon(const std::string& bytes) {
        std::ofstream(dir / "icon.bmp", std::ios::binary) << bytes;
    }

    test::TempFolder dir;
};

// A BMP file with an info header of infoSize bytes (40; or 108, version 4, with the colour and
// alpha masks of 32-bit pixels, as the asset generator writes) and the given pixel rows.
std::string bmp(std::uint32_t infoSize, std::uint32_t width, std::uint32_t height, int bits,
                const std::string& rows) {
    // The 14-byte file header followed by the info header, zeroed so that any field not set below
    // reads as 0.
    std::string b(14 + infoSize, '\0');
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    // Pixel data begins right after the two headers. All fields are little-endian.
    put32(10, 14 + infoSize), put32(14, infoSize), put32(18, width), put32(22, height);
    b[26] = 1, b[28] = char(bits);
    if (bits == 32) {
        // Compression value 3 tells the reader to use the four masks written at offsets 54 to 66,
        // inside the 108-byte header.
        b[30] = 3;
        put32(54, 0x00FF0000), put32(58, 0x0000FF00), put32(62, 0x000000FF), put32(66, 0xFF000000);
    }
    b += rows;
    // The file size is written last, once the rows have been appended.
    put32(2, std::uint32_t(b.size()));
    return b;
}

// A 2x2 24-bit BMP: rows bottom first, blue-green-red, each padded to 8 bytes.
std::string twoByTwoBmp() {
    return bmp(40, 2, 2, 24,
               std::string("\x00\x00\xFF"
                           "\x00\xFF\x00"
                           "\0\0",
                           8)  // bottom: red, green
                   + std::string("\xFF\x00\x00"
                                 "\xFF\xFF\xFF"
                                 "\0\0",
                                 8));  // top: blue, white
}

TEST_F(StartupDataTest, ComesFromTheDataTopRowFirstWithItsAlpha) {
    const struct {
        const char* what;
        std::string file;
        int width, height;
        std::vector<std::uint32_t> argb;
    } cases[] = {
        {"24 bits", twoByTwoBmp(), 2, 2, {0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00}},
        {"32 bits with alpha",
         bmp(108, 2, 1, 32,
             std::string("\x30\x20\x10\x80"
                         "\x00\x00\x00\x00",
                         8)),
         2,
         1,
         {0x80102030, 0x00000000}},  // half-seen, transparent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeIcon(c.file);
        std::vector<std::uint32_t> argb;
        int w = 0, h = 0;
        ASSERT_TRUE(loadIcon(argb, w, h));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        // 24-bit pixels come back fully opaque, while the 32-bit pixels keep their own alpha.
        EXPECT_EQ(argb, c.argb);
    }
}

TEST_F(StartupDataTest, AbsentIsSilentAndDamagedIsOneWarning) {
    std::vector<std::uint32_t> argb;
    int w = 0, h = 0;
    int warnings = warningCount();
    EXPECT_FALSE(loadIcon(argb, w, h));
    // A missing icon fails without any warning.
    EXPECT_EQ(warningCount(), warnings);

    // Cutting the file to 30 bytes ends it inside the info header, so loading fails and this time
    // adds exactly one warning.
    writeIcon(twoByTwoBmp().substr(0, 30));
    EXPECT_FALSE(loadIcon(argb, w, h));
    EXPECT_EQ(warningCount(), warnings + 1);
}

}  // namespace
}  // namespace tessary
