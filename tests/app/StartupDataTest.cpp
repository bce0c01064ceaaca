#include "app/StartupData.h"

#include "app/Log.h"
#include "files/Archive.h"
#include "files/Stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tessary {
namespace {

namespace fs = std::filesystem;

class WindowIcon : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tessary-icon-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        resetArchives();
        resetFileWarnings();
        setDataDirectory(dir.string());
    }
    void TearDown() override {
        setDataDirectory("");
        fs::remove_all(dir);
    }
    void writeIcon(const std::string& bytes) { std::ofstream(dir / "icon.bmp", std::ios::binary) << bytes; }

    fs::path dir;
};

// A 2x2 24-bit BMP: rows bottom first, blue-green-red, each padded to 8 bytes.
std::string twoByTwoBmp() {
    std::string b(54, '\0');
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(10, 54), put32(14, 40), put32(18, 2), put32(22, 2);
    b[26] = 1, b[28] = 24;
    b += std::string("\x00\x00\xFF" "\x00\xFF\x00" "\0\0", 8);  // bottom: red, green
    b += std::string("\xFF\x00\x00" "\xFF\xFF\xFF" "\0\0", 8);  // top: blue, white
    put32(2, std::uint32_t(b.size()));
    return b;
}

TEST_F(WindowIcon, ComesFromTheDataTopRowFirst) {
    writeIcon(twoByTwoBmp());
    std::vector<std::uint32_t> argb;
    int w = 0, h = 0;
    ASSERT_TRUE(loadIcon(argb, w, h));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(argb, (std::vector<std::uint32_t>{0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00}));
}

// 2x1, 32 bits with an alpha mask in a version 4 info header, as the asset generator writes.
std::string alphaBmp() {
    std::string b(14 + 108, '\0');
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(10, 14 + 108), put32(14, 108), put32(18, 2), put32(22, 1);
    b[26] = 1, b[28] = 32, b[30] = 3;
    put32(54, 0x00FF0000), put32(58, 0x0000FF00), put32(62, 0x000000FF), put32(66, 0xFF000000);
    b += std::string("\x30\x20\x10\x80" "\x00\x00\x00\x00", 8);  // half-seen, transparent
    put32(2, std::uint32_t(b.size()));
    return b;
}

TEST_F(WindowIcon, KeepsTheAlphaOfA32BitIcon) {
    writeIcon(alphaBmp());
    std::vector<std::uint32_t> argb;
    int w = 0, h = 0;
    ASSERT_TRUE(loadIcon(argb, w, h));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(argb, (std::vector<std::uint32_t>{0x80102030, 0x00000000}));
}

TEST_F(WindowIcon, AbsentIsSilentAndDamagedIsOneWarning) {
    std::vector<std::uint32_t> argb;
    int w = 0, h = 0;
    int warnings = warningCount();
    EXPECT_FALSE(loadIcon(argb, w, h));
    EXPECT_EQ(warningCount(), warnings);

    writeIcon(twoByTwoBmp().substr(0, 30));
    EXPECT_FALSE(loadIcon(argb, w, h));
    EXPECT_EQ(warningCount(), warnings + 1);
}

}  // namespace
}  // namespace tessary
