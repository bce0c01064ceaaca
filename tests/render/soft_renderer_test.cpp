#include <algorithm>

#include "raster_support.h"
#include "render/SoftRenderer.h"

namespace tessary {
namespace {

using namespace rastertest;

TEST(SoftRenderer, PresentsTheFrameOfTheLastEndFrame)
{
    SoftRenderer r(nullptr); // no window: nothing is shown, the frame is still kept
    ASSERT_TRUE(r.setSize(640, 360));
    EXPECT_EQ(r.name(), "soft");
    std::vector<std::uint8_t> rgb;
    int w = 0, h = 0;
    EXPECT_FALSE(r.readFrame(rgb, w, h)); // nothing presented yet

    r.clear(0x03808080);
    r.beginFrame();
    draw(r, {sv(10, 20, 0xFF0000), sv(30, 20, 0xFF0000), sv(30, 40, 0xFF0000)});
    r.endFrame();
    r.clear(0x03000000); // the next frame does not disturb what is shown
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

} // namespace
} // namespace tessary
