// The real program on the real data: the hardware and the software back-end show the same
// scene, at the game's size and, for the hardware one, at twice that size.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "support/Gl.h"
#include "support/Program.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

// Averages scale x scale blocks: a picture rendered at a multiple of the game's size,
// brought back to it.
test::Picture shrink(const test::Picture& f, int scale) {
    test::Picture out;
    out.width = f.width / scale;
    out.height = f.height / scale;
    out.pixels.resize(std::size_t(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        sum += f.at(x * scale + dx, y * scale + dy)[c];
                out.pixels[(std::size_t(y) * out.width + x) * 3 + c] =
                    std::uint8_t(sum / (scale * scale));
            }
    return out;
}

class RenderersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(fs::path(TESSARY_BINARY_DIR) / "gfx.bin")) << "build the game first";
    }

    test::Picture shot(const std::string& renderer, const std::string& extra) {
        const fs::path png = dir / (renderer + ".png");
        const std::string args = "--headless --step 16 " + extra + " --renderer " + renderer +
                                 " --data " + TESSARY_BINARY_DIR + " --screenshot " + png.string();
        const test::RunResult run = test::runProgram(args, dir);
        EXPECT_EQ(run.status, 0) << args << "\n" << run.err;
        test::Picture frame;
        EXPECT_TRUE(test::readPng(png, frame)) << png;
        return frame;
    }

    test::TempFolder dir;
};

TEST_F(RenderersTest, BothBackEndsShowTheSameFrames) {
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
        std::vector<std::pair<std::string, test::Picture>> pictures{
            {"gl", shot("gl", scene.options)}};
        if (scene.scaled) {
            const auto scaled = shot("gl", scene.options + " --scale 2");
            ASSERT_EQ(scaled.width, 1280);
            ASSERT_EQ(scaled.height, 720);
            pictures.emplace_back("gl --scale 2", shrink(scaled, 2));
        }
        for (const auto& [name, picture] : pictures) {
            ASSERT_EQ(picture.width, 640) << name;
            const auto d = test::compare(picture, soft, 0);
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
TEST_F(RenderersTest, WithoutOpenGLAutoFallsBackAndGlFails) {
    const auto run = [&](const std::string& renderer) {
        const test::RunResult r = test::runProgram(
            "--mute --frames 2 --stats --renderer " + renderer + " --data " + TESSARY_BINARY_DIR,
            dir, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
        return std::tuple{r.status, r.out, r.err};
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
