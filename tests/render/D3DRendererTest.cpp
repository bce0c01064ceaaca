// The GL back-end on its own: initialisation results, depth format choice, clear, fans,
// texturing rules, batching, scaled back buffers and the texture table.

#include <cmath>

#include "support/Gl.h"

namespace tessary {
namespace {

using platform::D3D8Failure;
using platform::D3DFormat;
using test::drawPolygon;
using test::readBack;
using test::vertex;

// Asks for a 640 × 360 window; the fixture and most checks rely on that back-buffer size.
constexpr char kLine[] = "Window 640 360 16";

// Gives each test a window and a renderer initialised from kLine. frame() clears, draws between
// beginFrame and endFrame and presents, so readBack then sees the finished picture. The clear
// word's top byte holds the clear flags, 0x03 clearing colour and depth, and the default word
// paints grey 128.
class D3DRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = test::makeWindow();
        ASSERT_TRUE(window);
        ASSERT_EQ(renderer.initialise(kLine, window.get()), D3DRenderer::kOk)
            << "no OpenGL 3.3 core context on SDL's offscreen driver (packages libegl1, "
               "libegl-mesa0, libgl1, libgl1-mesa-dri)";
    }
    void frame(auto draw, std::uint32_t clearWord = 0x03808080) {
        renderer.clear(clearWord);
        renderer.beginFrame();
        draw();
        renderer.endFrame();
        renderer.present();
    }
    test::HookGuard guard;
    // The window is declared before the renderer, so the renderer is destroyed first.
    std::unique_ptr<platform::Window> window;
    D3DRenderer renderer;
};

// Each case sets the hook's failAt and builds a new renderer; the result is 0 with no failure and
// 1 to 4 for Create through CreateDevice.
TEST(D3DRendererInitialiseTest, EachFailingStepGivesItsCode) {
    test::HookGuard guard;
    auto window = test::makeWindow();
    ASSERT_TRUE(window);
    const struct {
        D3D8Failure step;
        std::int32_t code;
    } cases[] = {{D3D8Failure::None, 0},
                 {D3D8Failure::Create, 1},
                 {D3D8Failure::WindowedCaps, 2},
                 {D3D8Failure::DisplayMode, 3},
                 {D3D8Failure::CreateDevice, 4}};
    for (const auto& c : cases) {
        platform::d3d8TestHooks().failAt = c.step;
        D3DRenderer renderer;
        EXPECT_EQ(renderer.initialise(kLine, window.get()), c.code) << int(c.step);
    }
}

TEST(D3DRendererInitialiseTest, NeedsAWindowWithOpenGL) {
    D3DRenderer renderer;
    // A null window gives kNoDevice rather than any failing step's code.
    EXPECT_EQ(renderer.initialise(kLine, nullptr), D3DRenderer::kNoDevice);
}

TEST(D3DRendererInitialiseTest, LineWithoutWindowStillRunsWindowed) {
    auto window = test::makeWindow();
    ASSERT_TRUE(window);
    D3DRenderer renderer;
    // A Fullscreen line still gives a 640-wide back buffer that clears and reads back.
    ASSERT_EQ(renderer.initialise("Fullscreen 640 360 16", window.get()), D3DRenderer::kOk);
    renderer.clear(0x03FF0000);
    renderer.present();
    const auto f = readBack(renderer);
    ASSERT_EQ(f.width, 640);
    EXPECT_EQ(f.at(320, 180), (std::array<int, 3>{255, 0, 0}));
}

TEST(D3DRendererInitialiseTest, DepthFormatIsTheFirstThatMatches) {
    test::HookGuard guard;
    auto window = test::makeWindow();
    ASSERT_TRUE(window);
    {
        D3DRenderer renderer;
        ASSERT_EQ(renderer.initialise(kLine, window.get()), 0);
        EXPECT_EQ(renderer.depthFormat(), D3DFormat::D24S8);  // no 32-bit integer depth in GL 3.3
    }
    const struct {
        bool (*accepts)(D3DFormat);
        D3DFormat chosen;
    } cases[] = {
        {[](D3DFormat f) { return f == D3DFormat::D16 || f == D3DFormat::D15S1; }, D3DFormat::D16},
        {[](D3DFormat) { return false; }, D3DFormat::D16},
    };
    // D16 wins when both D16 and D15S1 are accepted, so it is tried first, and it is also what is
    // kept when no format is accepted.
    for (const auto& c : cases) {
        platform::d3d8TestHooks().acceptsDepthFormat = c.accepts;
        D3DRenderer renderer;
        ASSERT_EQ(renderer.initialise(kLine, window.get()), 0);
        EXPECT_EQ(renderer.depthFormat(), c.chosen);
        // The chosen depth buffer works: the nearer of two overlapping polygons wins.
        renderer.clear(0x03000000);
        renderer.beginFrame();
        drawPolygon(renderer,
                    {vertex(10, 10, 0xFF0000, 0, 0, 0.2f), vertex(100, 10, 0xFF0000, 0, 0, 0.2f),
                     vertex(100, 100, 0xFF0000, 0, 0, 0.2f)});
        drawPolygon(renderer,
                    {vertex(10, 10, 0x00FF00, 0, 0, 0.6f), vertex(100, 10, 0x00FF00, 0, 0, 0.6f),
                     vertex(100, 100, 0x00FF00, 0, 0, 0.6f)});
        renderer.endFrame();
        renderer.present();
        // Red at depth 0.2 is drawn before green at 0.6 over the same triangle; (80, 30) lies
        // inside it since y < x, and stays red because the nearer polygon wins the depth test.
        EXPECT_EQ(readBack(renderer).at(80, 30), (std::array<int, 3>{255, 0, 0}));
    }
}

TEST_F(D3DRendererTest, ClearGivesGreyAtFarDepth) {
    frame([] {});
    const auto f = readBack(renderer);
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 360);
    for (int y = 0; y < f.height; y += 7)
        for (int x = 0; x < f.width; x += 7)
            ASSERT_EQ(f.at(x, y), (std::array<int, 3>{128, 128, 128}));
    // Depth was reset to 1.0: a polygon at the far plane still shows.
    frame([&] {
        drawPolygon(renderer, {vertex(0, 0, 0xFF, 0, 0, 1.0f), vertex(50, 0, 0xFF, 0, 0, 1.0f),
                               vertex(50, 50, 0xFF, 0, 0, 1.0f)});
    });
    // Vertex colour 0xFF is pure blue.
    EXPECT_EQ(readBack(renderer).at(40, 10), (std::array<int, 3>{0, 0, 255}));
    // Neither flag: nothing is cleared.
    frame([] {}, 0x00FFFFFF);
    // The pixel keeps the previous frame's blue.
    EXPECT_EQ(readBack(renderer).at(40, 10), (std::array<int, 3>{0, 0, 255}));
}

TEST_F(D3DRendererTest, FanOfNVerticesFillsTheWholePolygon) {
    for (int n : {3, 4, 7, 31}) {
        std::vector<ScreenVertex> vs;
        for (int i = 0; i < n; ++i) {
            const float a = 6.2831853f * float(i) / float(n);
            vs.push_back(vertex(320 + 150 * std::cos(a), 180 + 150 * std::sin(a), 0xFFFFFF));
        }
        frame([&] { drawPolygon(renderer, vs); }, 0x03000000);
        const auto f = readBack(renderer);
        // The centroid of each of the n - 2 fan triangles is lit; outside stays black.
        for (int i = 1; i + 1 < n; ++i) {
            const float cx = (vs[0].x + vs[i].x + vs[i + 1].x) / 3;
            const float cy = (vs[0].y + vs[i].y + vs[i + 1].y) / 3;
            EXPECT_EQ(f.at(int(cx), int(cy)), (std::array<int, 3>{255, 255, 255})) << n << " " << i;
        }
        // The rightmost vertex is at x = 470, so x = 480 lies outside every polygon.
        EXPECT_EQ(f.at(320 + 160, 180), (std::array<int, 3>{0, 0, 0}));
    }
}

TEST_F(D3DRendererTest, TexturingRules) {
    const TextureHandle red = test::makeTexture(renderer, 4, 4, [](int, int) { return 0xFF0000u; });
    // Handles start at 1; 0 stands for no texture in drawPolygon.
    ASSERT_EQ(red, 1);
    const auto quad = [](float x, std::uint32_t colour) {
        return std::vector<ScreenVertex>{
            vertex(x, 10, colour, 0, 0), vertex(x + 50, 10, colour, 1, 0),
            vertex(x + 50, 60, colour, 1, 1), vertex(x, 60, colour, 0, 1)};
    };
    frame(
        [&] {
            drawPolygon(renderer, quad(0, 0xFF808080), 0, red);  // modulated by grey
            drawPolygon(renderer, quad(100, 0xFF00FF00), 0, 0);  // untextured after textured
            drawPolygon(renderer, quad(200, 0xFF202020), PF_TEXTURE_ONLY,
                        red);                                                  // texels unmodulated
            drawPolygon(renderer, quad(300, 0xFF0000FF), PF_TEXTURE_ONLY, 0);  // nothing to show
        },
        0x03000000);
    const auto f = readBack(renderer);
    const auto modulated = f.at(25, 35);
    // Red texel 255 times grey 0x80 gives about 128, within 2 for rounding; the texel has no
    // green.
    EXPECT_NEAR(modulated[0], 128, 2);
    EXPECT_EQ(modulated[1], 0);
    // The untextured quad keeps its vertex green though the quad before it was textured.
    EXPECT_EQ(f.at(125, 35), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(f.at(225, 35), (std::array<int, 3>{255, 0, 0}));
    // Texture-only with no texture leaves the black background.
    EXPECT_EQ(f.at(325, 35), (std::array<int, 3>{0, 0, 0}));
}

// Vertices may lie up to the frame's last half pixel; there the polygon keeps its colours
// (clipping at the picture's edge once turned screen-space colours black).
TEST_F(D3DRendererTest, PolygonsReachingTheFrameEdgeKeepTheirColours) {
    // Fixes texture coordinates at 0 and depth at 0.95; only rhw varies per vertex.
    const auto v = [](float x, float y, std::uint32_t c, float rhw) {
        return vertex(x, y, c, 0, 0, 0.95f, rhw);
    };
    frame([&] {
        // Vertices at 0.499, 359.501 and 639.501 lie within the last half pixel on each side.
        drawPolygon(
            renderer,
            {v(591.3f, 0.499f, 0xC04020, 0.155f), v(562.5f, 0.499f, 0xC04020, 0.151f),
             v(546.5f, 354.9f, 0xC04020, 0.141f), v(566.9f, 359.501f, 0xC04020, 0.144f),
             v(639.501f, 359.501f, 0xC04020, 0.154f), v(639.501f, 315.1f, 0xC04020, 0.155f)});
        drawPolygon(renderer, {v(639.9f, 0.2f, 0x20C040, 1.0f), v(600, 0.2f, 0x20C040, 1.0f),
                               v(639.9f, 300, 0x20C040, 1.0f)});
    });
    const auto f = readBack(renderer);
    for (int y = 20; y < 350; y += 3) {
        EXPECT_EQ(f.at(575, y), (std::array<int, 3>{0xC0, 0x40, 0x20})) << y;
        // The green triangle narrows to its tip at (639.9, 300), so column 639 is checked only
        // well above it.
        if (y < 280) {
            EXPECT_EQ(f.at(639, y), (std::array<int, 3>{0x20, 0xC0, 0x40})) << y;
        }
    }
    // The bottom-right pixel belongs to the first polygon, whose corner is at (639.501, 359.501).
    EXPECT_EQ(f.at(639, 358), (std::array<int, 3>{0xC0, 0x40, 0x20}));
}

TEST_F(D3DRendererTest, TextureTableHands2047Handles) {
    std::vector<TextureHandle> handles;
    for (int i = 0; i < 2048; ++i)
        handles.push_back(test::makeTexture(renderer, 1, 1, [](int, int) { return 0u; }));
    // Handles run from 1 to 2047; the 2048th request gets 0.
    for (int i = 0; i < 2047; ++i) ASSERT_EQ(handles[i], i + 1);
    EXPECT_EQ(handles[2047], 0);
    TextureImage bad;  // no pixels
    bad.width = 4;
    bad.height = 4;
    // An image with no pixels also gets 0, though here the table is already full.
    EXPECT_EQ(renderer.createTexture(bad), 0);
}

// Many small polygons with a few texture switches: same picture, far fewer GL draws.
TEST_F(D3DRendererTest, BatchingKeepsThePicture) {
    const TextureHandle a = test::makeTexture(
        renderer, 8, 8, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0x4060A0u; });
    const TextureHandle b =
        test::makeTexture(renderer, 8, 8, [](int x, int) { return x * 0x200000u; });
    const auto scene = [&] {
        for (int i = 0; i < 200; ++i) {
            const float x = float(i % 20) * 30 + 10, y = float(i / 20) * 30 + 10;
            // The texture changes twice over the 200 polygons, a for 0 to 59, none for 60 to 119
            // and b for the rest, making three runs: hence 3 batched draws against 200 unbatched
            // ones.
            const TextureHandle t = i < 60 ? a : (i < 120 ? 0 : b);
            const std::uint32_t c = 0xFF000000u | std::uint32_t(i * 0x010305);
            drawPolygon(renderer,
                        {vertex(x, y, c, 0, 0, 0.1f + i * 0.001f), vertex(x + 40, y, c, 1, 0),
                         vertex(x + 40, y + 40, c, 1, 1), vertex(x, y + 40, c, 0, 1)},
                        0, t);
        }
    };
    renderer.setBatching(false);
    auto before = renderer.drawStats();
    frame(scene);
    // Draw calls are counted as the rise of the renderer's running total across one frame.
    const auto unbatchedCalls = renderer.drawStats().glDrawCalls - before.glDrawCalls;
    const auto unbatched = readBack(renderer);

    renderer.setBatching(true);
    before = renderer.drawStats();
    frame(scene);
    const auto batchedCalls = renderer.drawStats().glDrawCalls - before.glDrawCalls;
    const auto batched = readBack(renderer);

    EXPECT_EQ(unbatchedCalls, 200u);
    EXPECT_EQ(batchedCalls, 3u);
    // Batching must not change a single byte of the picture.
    EXPECT_EQ(batched.pixels, unbatched.pixels);
}

TEST(D3DRendererScaledTest, BackBufferTakesTheWindowsPixels) {
    // makeWindow(2) yields a 1280 × 720 back buffer, as checked below, for the 640 × 360 picture
    // kLine asks for.
    auto window = test::makeWindow(2);
    ASSERT_TRUE(window);
    D3DRenderer renderer;
    ASSERT_EQ(renderer.initialise(kLine, window.get()), 0);
    renderer.clear(0x03000000);
    renderer.beginFrame();
    drawPolygon(renderer, {vertex(0, 0, 0xFFFFFF), vertex(320, 0, 0xFFFFFF),
                           vertex(320, 180, 0xFFFFFF), vertex(0, 180, 0xFFFFFF)});
    renderer.endFrame();
    renderer.present();
    const auto f = readBack(renderer);
    ASSERT_EQ(f.width, 1280);
    ASSERT_EQ(f.height, 720);
    // The game's 320 x 180 pixels cover 640 x 360 real ones, edges included.
    EXPECT_EQ(f.at(0, 0), (std::array<int, 3>{255, 255, 255}));
    // Pixel (639, 359) is the last the 320 × 180 quad covers; column 640 and row 360 are the first
    // outside it.
    EXPECT_EQ(f.at(639, 359), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(f.at(640, 100), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(f.at(100, 360), (std::array<int, 3>{0, 0, 0}));
}

}  // namespace
}  // namespace tessary
