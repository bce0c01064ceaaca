#include <algorithm>
#include <functional>

#include "support/SoftRaster.h"
#include "render/SoftRenderer.h"

namespace tessary {
namespace {

using namespace test;

TEST(SoftRendererTest, PresentsTheFrameOfTheLastEndFrame) {
    SoftRenderer r(nullptr);  // no window: nothing is shown, the frame is still kept
    ASSERT_TRUE(r.setSize(640, 360));
    EXPECT_EQ(r.name(), "soft");
    std::vector<std::uint8_t> rgb;
    int w = 0, h = 0;
    EXPECT_FALSE(r.readFrame(rgb, w, h));  // nothing presented yet

    r.clear(0x03808080);
    r.beginFrame();
    draw(r, {sv(10, 20, 0xFF0000), sv(30, 20, 0xFF0000), sv(30, 40, 0xFF0000)});
    r.endFrame();
    r.clear(0x03000000);  // the next frame does not disturb what is shown
    r.present();
    ASSERT_TRUE(r.readFrame(rgb, w, h));
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 360);
    ASSERT_EQ(rgb.size(), 640u * 360 * 3);
    // 0x4210: each channel 16 -> 16 << 3 | 16 >> 2 = 132.
    EXPECT_EQ(std::count(rgb.begin(), rgb.begin() + 640 * 3 * 20, 132), 640 * 3 * 20);
    const std::uint8_t* red = &rgb[(25 * 640 + 28) * 3];
    EXPECT_EQ(red[0], 255);
    EXPECT_EQ(red[1], 0);
    EXPECT_EQ(red[2], 0);
}

// A frame that does not start with a colour clear draws over the frame before, as if that
// frame had stayed in the colour buffer, whatever comes first: a draw, a depth-only clear or a
// line. Three frames in a row, so the buffers have changed places more than once.
TEST(SoftRendererTest, FramesWithoutAColourClearDrawOverThePreviousFrame) {
    const std::function<void(RenderDevice&)> firsts[] = {
        [](RenderDevice& r) {
            draw(r, {sv(50, 2, 0x0000FF), sv(60, 2, 0x0000FF), sv(60, 12, 0x0000FF)});
        },
        [](RenderDevice& r) { r.clear(CLEAR_DEPTH); },
        [](RenderDevice& r) {
            const ScreenVertex a = sv(55, 1, 0x0000FF), b = sv(55, 15, 0x0000FF);
            r.drawLine(&a, &b, 0);
        },
    };
    for (const auto& first : firsts) {
        SoftRenderer r(nullptr);
        ASSERT_TRUE(r.setSize(64, 32));
        std::vector<std::vector<std::uint8_t>> shown;
        for (int frame = 0; frame < 3; ++frame) {
            if (frame == 0)
                r.clear(0x03808080);
            else
                first(r);
            const float x = 4.0f + 12.0f * static_cast<float>(frame);
            draw(r, {sv(x, 4, 0xFF0000), sv(x + 8, 4, 0xFF0000), sv(x + 8, 20, 0xFF0000)});
            r.endFrame();
            r.present();
            std::vector<std::uint8_t> rgb;
            int w = 0, h = 0;
            ASSERT_TRUE(r.readFrame(rgb, w, h));
            shown.push_back(rgb);
        }
        // Each frame keeps the triangles of the frames before it and the grey background.
        for (int frame = 0; frame < 3; ++frame) {
            const std::vector<std::uint8_t>& rgb = shown[2];
            const int x = 10 + 12 * frame;
            EXPECT_EQ(rgb[(10 * 64 + x) * 3], 255) << "triangle " << frame;
            EXPECT_EQ(rgb[(10 * 64 + x) * 3 + 2], 0) << "triangle " << frame;
        }
        EXPECT_EQ(shown[2][(28 * 64 + 2) * 3], 132);
        EXPECT_EQ(shown[1][(10 * 64 + 34) * 3], 132);  // not yet drawn in the second frame
    }
}

}  // namespace
}  // namespace tessary
