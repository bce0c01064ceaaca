// The same scenes drawn by the software rasteriser and by the GL back-end must agree: only
// filtering, 5-6-5 against 5-5-5 colour and rasterisation rules may tell them apart.

#include <cmath>
#include <functional>

#include "support/Gl.h"
#include "render/Overlay.h"
#include "render/SoftRasterTarget.h"
#include "render/TextureLoader.h"

namespace tessary {
namespace {

using test::drawPolygon;
using test::vertex;

constexpr std::uint32_t kBackground = 0x03102030;

struct Scene {
    const char* name;
    std::function<void(RenderDevice&, const std::vector<TextureHandle>&)> draw;
};

// Smooth pictures: nearest and linear filtering give nearly the same texels.
std::vector<TextureHandle> makeTextures(RenderDevice& device) {
    return {test::makeTexture(device, 64, 64,
                              [](int x, int y) {
                                  return std::uint32_t(x * 4) << 16 | std::uint32_t(y * 4) << 8 |
                                         std::uint32_t(255 - x * 2);
                              }),
            test::makeTexture(device, 256, 256, [](int x, int y) {
                const float s = std::sin(float(x) * 0.05f) * std::cos(float(y) * 0.04f);
                const auto c = std::uint32_t(128 + 100 * s);
                return c << 16 | (255 - c) << 8 | 0x60;
            })};
}

const Scene kScenes[] = {
    {"gouraud with depth",
     [](RenderDevice& d, const std::vector<TextureHandle>&) {
         drawPolygon(d,
                     {vertex(50, 40, 0xFF0000, 0, 0, 0.3f), vertex(400, 60, 0x00FF00, 0, 0, 0.3f),
                      vertex(200, 300, 0x0000FF, 0, 0, 0.3f)});
         // Partly behind the first one, partly in front (it crosses it in depth). Its colours
         // lie in one plane: the software back-end shades a polygon scanline by scanline, the
         // GL one triangle by triangle, which agree only then.
         auto planar = [](float x, float y, float z) {
             const auto r = std::uint32_t(x * 0.4f), g = std::uint32_t(y * 0.7f),
                        b = std::uint32_t(255 - x * 0.3f);
             return vertex(x, y, r << 16 | g << 8 | b, 0, 0, z);
         };
         drawPolygon(d, {planar(150, 100, 0.1f), planar(600, 120, 0.1f), planar(620, 340, 0.6f),
                         planar(120, 330, 0.6f)});
     }},
    {"perspective floor",
     [](RenderDevice& d, const std::vector<TextureHandle>& t) {
         // Near edge at the bottom (rhw 1), far edge at the top (rhw 0.2).
         drawPolygon(d,
                     {vertex(260, 60, 0xFFC0C0C0, 0, 0, 0.9f, 0.2f),
                      vertex(380, 60, 0xFFC0C0C0, 1, 0, 0.9f, 0.2f),
                      vertex(630, 350, 0xFFC0C0C0, 1, 1, 0.1f, 1.0f),
                      vertex(10, 350, 0xFFC0C0C0, 0, 1, 0.1f, 1.0f)},
                     0, t[1]);
     }},
    {"texture only and modulated",
     [](RenderDevice& d, const std::vector<TextureHandle>& t) {
         drawPolygon(d,
                     {vertex(20, 20, 0xFF000000, 0, 0), vertex(300, 20, 0xFF000000, 1, 0),
                      vertex(300, 300, 0xFF000000, 1, 1), vertex(20, 300, 0xFF000000, 0, 1)},
                     PF_TEXTURE_ONLY, t[0]);
         drawPolygon(d,
                     {vertex(340, 20, 0xFFFF8040, 0, 0), vertex(620, 20, 0xFF40FF80, 1, 0),
                      vertex(620, 300, 0xFF8040FF, 1, 1), vertex(340, 300, 0xFFFFFFFF, 0, 1)},
                     0, t[0]);
     }},
    {"mesh of small polygons",
     [](RenderDevice& d, const std::vector<TextureHandle>& t) {
         // A bulging grid, like a model: many shared edges, textured and untextured cells.
         constexpr int N = 24;
         auto at = [](int i, int j) {
             const float u = float(i) / N, v = float(j) / N;
             const float bulge = std::sin(u * 3.14159f) * std::sin(v * 3.14159f);
             const auto c = std::uint32_t(80 + 170 * bulge);
             return vertex(120 + 400 * u + 30 * bulge * (u - 0.5f), 20 + 320 * v,
                           0xFF000000u | c << 16 | c << 8 | c, u, v, 0.5f - 0.3f * bulge,
                           1.0f / (1.0f + bulge));
         };
         for (int j = 0; j < N; ++j)
             for (int i = 0; i < N; ++i)
                 drawPolygon(d, {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, 0,
                             (i + j) % 5 ? t[0] : 0);
     }},
};

// Both back-ends at 640 x 360: OpenGL in a hidden window and the software rasteriser.
class D3DRendererCompareTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = test::makeWindow();
        ASSERT_TRUE(window);
        ASSERT_EQ(gl.initialise("Window 640 360 16", window.get()), D3DRenderer::kOk);
        ASSERT_TRUE(soft.setSize(640, 360));
    }

    std::unique_ptr<platform::Window> window;
    D3DRenderer gl;
    SoftRasterTarget soft;
};

TEST_F(D3DRendererCompareTest, BothBackEndsDrawTheSameScenes) {
    const auto glTextures = makeTextures(gl);
    const auto softTextures = makeTextures(soft);

    for (const Scene& scene : kScenes) {
        for (RenderDevice* device :
             {static_cast<RenderDevice*>(&gl), static_cast<RenderDevice*>(&soft)}) {
            // Three clears: the software depth scheme needs them to reach every depth value.
            for (int i = 0; i < 3; ++i) device->clear(kBackground);
            device->beginFrame();
            scene.draw(*device, device == &gl ? glTextures : softTextures);
            device->endFrame();
            device->present();
        }
        const auto a = test::readBack(gl), b = test::readBack(soft);
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        const test::Difference d = test::compare(a, b, kBackground);
        // Within one step of the software back-end's 5-bit channels, which it also loses
        // to truncation when it modulates texels.
        for (int c = 0; c < 3; ++c) EXPECT_LT(d.meanAbs[c], 8.0) << scene.name << " channel " << c;
        EXPECT_EQ(d.missingRegions, 0) << scene.name;
        std::printf("%-28s mean abs difference r %.2f g %.2f b %.2f\n", scene.name, d.meanAbs[0],
                    d.meanAbs[1], d.meanAbs[2]);
    }
}

// Screen text and panels cover exactly the same pixels in both back-ends.
TEST_F(D3DRendererCompareTest, OverlayCoversTheSamePixels) {
    // A font whose every glyph is a checker of single pixels and short runs.
    DecodedImagePtr sheet = makeImage(128, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 128; ++x)
            if ((x + y) % 3 == 0 || x % 8 == 2) {
                std::uint8_t* p = sheet->pixels.data() + y * sheet->image.pitch + x * 3;
                p[0] = p[1] = p[2] = 255;
            }
    BitmapFont font;
    ASSERT_TRUE(font.build(sheet->image));
    for (RenderDevice* device :
         {static_cast<RenderDevice*>(&gl), static_cast<RenderDevice*>(&soft)}) {
        for (int i = 0; i < 3; ++i) device->clear(CLEAR_COLOUR | CLEAR_DEPTH);
        device->beginFrame();
        Overlay o(*device, &font);
        o.rect(0, 0, 640, 8, 0xFFFFFFFF);
        o.frame(20, 30, 200, 100, 3, 0xFFFFFFFF);
        o.rect(639, 100, 5, 50, 0xFFFFFFFF);
        o.text(30, 150, "TESSARY 0123", 1, 0xFFFFFFFF);
        o.text(30, 170, "ROUND!", 3, 0xFFFFFFFF);
        o.text(300, 200, "K.O.", 5, 0xFFFFFFFF);
        device->endFrame();
        device->present();
    }
    const auto a = test::readBack(gl), b = test::readBack(soft);
    ASSERT_EQ(a.width, b.width);
    int lit = 0, differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i += 3) {
        const bool inA = a.pixels[i] > 128, inB = b.pixels[i] > 128;
        lit += inB;
        differing += inA != inB;
    }
    EXPECT_GT(lit, 5000);
    EXPECT_EQ(differing, 0);
}

// The check itself must see a missing polygon.
TEST_F(D3DRendererCompareTest, MissingGeometryIsSeen) {
    gl.clear(kBackground);
    gl.present();
    soft.clear(kBackground);
    drawPolygon(
        soft, {vertex(100, 100, 0xFFFFFF), vertex(110, 100, 0xFFFFFF), vertex(110, 110, 0xFFFFFF)});
    const test::Difference d = test::compare(test::readBack(gl), test::readBack(soft), kBackground);
    EXPECT_GT(d.missingRegions, 0);
}

}  // namespace
}  // namespace tessary
