// A script that uses none of the round's classes and keys plays exactly as the game did
// before them: the same last frame and the same sound, to the bit.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Program.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
namespace test = tessary::test;

using test::readFile;

// A standard zlib CRC-32 seeded with 0; the size is narrowed to uInt, zlib's length type.
unsigned long crc(const void* data, std::size_t size) {
    return crc32(0, static_cast<const Bytef*>(data), static_cast<uInt>(size));
}

TEST(ClassicScriptTest, PlaysFrameForFrameAndSampleForSampleAsBefore) {
    const fs::path fixture = fs::path(TESSARY_SOURCE_DIR) / "tests/e2e/classic";
    const test::TempFolder dir;
    // The script is copied while the large data archives are symlinked from the build folder, so
    // the run reads them without duplicating them.
    fs::copy_file(fixture / "startup.txt", dir / "startup.txt");
    fs::create_symlink(fs::path(TESSARY_BINARY_DIR) / "gfx.bin", dir / "gfx.bin");
    fs::create_symlink(fs::path(TESSARY_BINARY_DIR) / "sfx.bin", dir / "sfx.bin");
    // A fixed 16 ms step over 240 frames with recorded key input keeps the run deterministic, so
    // its last frame and its sound can be compared by checksum.
    const std::string args = "--headless --renderer soft --step 16 --frames 240 --data " +
                             dir.string() + " --input " + (fixture / "keys.txt").string() +
                             " --screenshot " + (dir / "shot.png").string() + " --record-audio " +
                             (dir / "sound.wav").string();
    const test::RunResult run = test::runProgram(args, dir);
    ASSERT_EQ(run.status, 0) << args << "\n" << run.err;

    // Golden lines read "pixels <hex crc>" and "audio <decimal byte count> <hex crc>"; other keys
    // are ignored, and a missing line leaves its values at 0.
    std::istringstream golden(readFile(fixture / "golden.txt"));
    unsigned long pixelsCrc = 0, audioCrc = 0;
    std::size_t audioBytes = 0;
    for (std::string line; std::getline(golden, line);) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "pixels") words >> std::hex >> pixelsCrc;
        // The byte count is read before std::hex is applied, so it parses as decimal.
        if (key == "audio") words >> audioBytes >> std::hex >> audioCrc;
    }

    test::Picture shot;
    ASSERT_TRUE(test::readPng(dir / "shot.png", shot));
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 360);
    EXPECT_EQ(crc(shot.pixels.data(), shot.pixels.size()), pixelsCrc)
        << "the last frame differs from before";

    const std::string wav = readFile(dir / "sound.wav");
    const std::size_t data = wav.find("data");
    ASSERT_NE(data, std::string::npos);
    // The sample bytes start 8 bytes after the first "data" id, past the chunk id and its size,
    // and run to the end of the file.
    const std::string samples = wav.substr(data + 8);
    EXPECT_EQ(samples.size(), audioBytes);
    EXPECT_EQ(crc(samples.data(), samples.size()), audioCrc) << "the sound differs from before";
}

}  // namespace
