// A script that uses none of the round's classes and keys plays exactly as the game did
// before them: the same last frame and the same sound, to the bit.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

unsigned long crc(const void* data, std::size_t size) {
    return crc32(0, static_cast<const Bytef*>(data), static_cast<uInt>(size));
}

TEST(ClassicScript, PlaysFrameForFrameAndSampleForSampleAsBefore) {
    const fs::path fixture = fs::path(TESSARY_SOURCE_DIR) / "tests/e2e/classic";
    const fs::path dir =
        fs::temp_directory_path() / ("tessary-classic-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(fixture / "startup.txt", dir / "startup.txt");
    fs::create_symlink(fs::path(TESSARY_BINARY_DIR) / "gfx.bin", dir / "gfx.bin");
    fs::create_symlink(fs::path(TESSARY_BINARY_DIR) / "sfx.bin", dir / "sfx.bin");
    const std::string command =
        std::string(TESSARY_BINARY_DIR) +
        "/tessary --headless --renderer soft --step 16 --frames 240 --data " + dir.string() +
        " --input " + (fixture / "keys.txt").string() + " --screenshot " +
        (dir / "shot.png").string() + " --record-audio " + (dir / "sound.wav").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::istringstream golden(readFile(fixture / "golden.txt"));
    unsigned long pixelsCrc = 0, audioCrc = 0;
    std::size_t audioBytes = 0;
    for (std::string line; std::getline(golden, line);) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "pixels") words >> std::hex >> pixelsCrc;
        if (key == "audio") words >> audioBytes >> std::hex >> audioCrc;
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir / "shot.png").c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 360u);
    EXPECT_EQ(crc(rgb.data(), rgb.size()), pixelsCrc) << "the last frame differs from before";

    const std::string wav = readFile(dir / "sound.wav");
    const std::size_t data = wav.find("data");
    ASSERT_NE(data, std::string::npos);
    const std::string samples = wav.substr(data + 8);
    EXPECT_EQ(samples.size(), audioBytes);
    EXPECT_EQ(crc(samples.data(), samples.size()), audioCrc) << "the sound differs from before";
    fs::remove_all(dir);
}

}  // namespace
