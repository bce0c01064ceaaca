// The real program on the real data: the hardware and the software back-end show the same
// scene, at the game's size and, for the hardware one, at twice that size.

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "gl_Support.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

bool readPng(const fs::path& path, gltest::Frame& frame) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    frame.width = int(image.width);
    frame.height = int(image.height);
    frame.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, frame.rgb.data(), 0, nullptr) != 0;
}

// Averages scale x scale blocks: a picture rendered at a multiple of the game's size,
// brought back to it.
gltest::Frame shrink(const gltest::Frame& f, int scale) {
    gltest::Frame out;
    out.width = f.width / scale;
    out.height = f.height / scale;
    out.rgb.resize(std::size_t(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        sum += f.at(x * scale + dx, y * scale + dy)[c];
                out.rgb[(std::size_t(y) * out.width + x) * 3 + c] =
                    std::uint8_t(sum / (scale * scale));
            }
    return out;
}

class GlGameScene : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tessary-gl-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        ASSERT_TRUE(fs::exists(fs::path(TESSARY_BINARY_DIR) / "gfx.bin")) << "build the game first";
    }
    void TearDown() override { fs::remove_all(dir); }

    gltest::Frame shot(const std::string& renderer, const std::string& extra) {
        const fs::path png = dir / (renderer + ".png");
        const std::string command = std::string(TESSARY_BINARY_DIR) +
                                    "/tessary --headless --step 16 " + extra + " --renderer " +
                                    renderer + " --data " + TESSARY_BINARY_DIR + " --screenshot " +
                                    png.string() + " >" + (dir / "log.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        gltest::Frame frame;
        EXPECT_TRUE(readPng(png, frame)) << png;
        return frame;
    }

    fs::path dir;
};

TEST_F(GlGameScene, BothBackEndsShowTheSameFrames) {
    // The title (also at twice the size), and the game a moment after the space bar with a
    // player walking.
    std::ofstream(dir / "keys.txt") << "2 space down\n3 space up\n10 up down\n";
    const struct {
        std::string options;
        bool scaled;
    } scenes[] = {{"--frames 20", true},
                  {"--frames 40 --input " + (dir / "keys.txt").string(), false}};
    for (const auto& scene : scenes) {
        const auto soft = shot("soft", scene.options);
        ASSERT_EQ(soft.width, 640);
        std::vector<std::pair<std::string, gltest::Frame>> pictures{
            {"gl", shot("gl", scene.options)}};
        if (scene.scaled) {
            const auto scaled = shot("gl", scene.options + " --scale 2");
            ASSERT_EQ(scaled.width, 1280);
            ASSERT_EQ(scaled.height, 720);
            pictures.emplace_back("gl --scale 2", shrink(scaled, 2));
        }
        for (const auto& [name, picture] : pictures) {
            ASSERT_EQ(picture.width, 640) << name;
            const auto d = gltest::compare(picture, soft, 0);
            const std::string label = scene.options + ", " + name;
            // The game's textures are finer than the test scenes': nearest against linear
            // filtering and the software back-end's texel mapping show more.
            for (int c = 0; c < 3; ++c) EXPECT_LT(d.meanAbs[c], 10.0) << label;
            // Nothing missing or out of place: a missing crate alone would be a hundred blocks.
            EXPECT_LT(d.blocksApart, d.blocks / 250) << label;
            std::printf("%s: mean abs %.2f %.2f %.2f, 4x4 blocks apart %d of %d\n", label.c_str(),
                        d.meanAbs[0], d.meanAbs[1], d.meanAbs[2], d.blocksApart, d.blocks);
        }
    }
}

// A display without OpenGL (SDL's dummy driver): by default the game falls back to the
// software renderer; asked for gl it stops with one clear line.
TEST_F(GlGameScene, WithoutOpenGLAutoFallsBackAndGlFails) {
    const auto run = [&](const std::string& renderer) {
        const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                    std::string(TESSARY_BINARY_DIR) +
                                    "/tessary --mute --frames 2 --stats --renderer " + renderer +
                                    " --data " + TESSARY_BINARY_DIR + " >" +
                                    (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
        const int status = std::system(command.c_str());
        std::ifstream out(dir / "out.txt"), err(dir / "err.txt");
        return std::tuple{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                          std::string(std::istreambuf_iterator<char>(out), {}),
                          std::string(std::istreambuf_iterator<char>(err), {})};
    };
    const auto [autoStatus, autoOut, autoErr] = run("auto");
    EXPECT_EQ(autoStatus, 0) << autoErr;
    EXPECT_NE(autoOut.find("renderer soft"), std::string::npos) << autoOut;
    const auto [glStatus, glOut, glErr] = run("gl");
    EXPECT_NE(glStatus, 0);
    EXPECT_NE(glErr.find("OpenGL 3.3"), std::string::npos) << glErr;
    EXPECT_EQ(std::count(glErr.begin(), glErr.end(), '\n'), 1) << glErr;
}

}  // namespace
}  // namespace tessary
