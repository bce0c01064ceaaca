// The software frame through the real presenter into a window of the offscreen driver, read
// back from the window's surface.
#include "platform/FramePresenter.h"

#include "base/Log.h"
#include "platform/Letterbox.h"
#include "platform/Window.h"
#include "platform/sdl/Sdl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace tessary::platform {
namespace {

// The frame size; each window first gets this client size, then is resized to the case's size.
constexpr int kWidth = 640, kHeight = 360;
// Quadrants of the frame, X1R5G5B5, and what they show as.
constexpr std::uint16_t kQuadrant[4] = {0x7C00, 0x03E0, 0x001F, 0x4210};
// Each 5-bit channel widens as c << 3 | c >> 2, so 0x4210, with 16 in every channel, shows as 132,
// 0x84, and 31 shows as 255.
constexpr std::uint32_t kShown[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x848484};
constexpr std::uint16_t kCorner = 0x7FFF;  // the top-left pixel, white

// Quadrant index is 2 for the lower half plus 1 for the right half: 0 top-left, 1 top-right, 2
// bottom-left, 3 bottom-right; the corner is written last, over quadrant 0.
std::vector<std::uint16_t> testFrame() {
    std::vector<std::uint16_t> frame(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            frame[y * kWidth + x] = kQuadrant[(y >= kHeight / 2) * 2 + (x >= kWidth / 2)];
    frame[0] = kCorner;
    return frame;
}

TEST(FramePresenterTest, ExpandsEveryChannelValue) {
    std::vector<std::uint16_t> in(37);  // past one SSE2 block and not a multiple of 8
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = std::uint16_t(i % 32 | (31 - i % 32) << 5 | (i * 7 % 32) << 10 | 0x8000);
    std::vector<std::uint32_t> out(in.size());
    expandRgb555(in.data(), out.data(), int(in.size()));
    const auto widen = [](std::uint32_t c) { return c << 3 | c >> 2; };
    for (std::size_t i = 0; i < in.size(); ++i) {
        // For i = 5: b = 5, g = 26, r = 3, and widen(3) = 24.
        const std::uint32_t b = i % 32, g = 31 - i % 32, r = i * 7 % 32;
        EXPECT_EQ(out[i], 0xFF000000u | widen(r) << 16 | widen(g) << 8 | widen(b)) << i;
    }
}

TEST(FramePresenterTest, FillsTheLetterboxAndLeavesBlackAround) {
    configureDrivers(true);
    const struct {
        int width, height;
        ScaleFilter filter;
        bool exactCorner;  // nearest-neighbour: the corner pixel keeps its own colour
    } cases[] = {
        {1000, 700, ScaleFilter::Auto, false},  // smooth
        {1000, 700, ScaleFilter::Nearest, true},
        {1280, 720, ScaleFilter::Auto, true},   // a whole multiple
        {1920, 1200, ScaleFilter::Auto, true},  // three times, with bars
        {640, 360, ScaleFilter::Linear, true},  // 1:1 stays exact even when smooth
    };
    const std::vector<std::uint16_t> frame = testFrame();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        WindowConfig config;
        config.openGL = false;
        config.filter = c.filter;
        std::string error;
        auto window = Window::create("presenter test", config, error);
        ASSERT_TRUE(window) << error;
        window->setClientSize(kWidth, kHeight);
        window->resize(c.width, c.height);
        FramePresenter presenter(window.get());
        const int warnings = warningCount();
        // Presented twice, and neither call may add a warning.
        ASSERT_TRUE(presenter.present(frame.data(), kWidth, kHeight, kWidth));
        ASSERT_TRUE(presenter.present(frame.data(), kWidth, kHeight, kWidth));
        EXPECT_EQ(warningCount(), warnings);

        SDL_Surface* surface = SDL_GetWindowSurface(platform::sdlWindow(*window));
        ASSERT_TRUE(surface);
        ASSERT_EQ(surface->w, c.width);
        ASSERT_EQ(surface->h, c.height);
        const auto at = [&](int x, int y) {
            Uint8 r, g, b;
            Uint32 pixel = 0;
            // Reads four bytes per pixel at the surface's row pitch, then SDL_GetRGB decodes them
            // through the surface's own format.
            std::memcpy(&pixel, static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4,
                        4);
            SDL_GetRGB(pixel, surface->format, &r, &g, &b);
            return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
        };
        // The picture's rectangle in the window; the quadrant checks sample its quarter and
        // three-quarter points, e.g. q = 1 at p.x + 3 * p.width / 4, p.y + p.height / 4.
        const PictureRect p = letterbox(c.width, c.height, kWidth, kHeight);
        // Every pixel outside the picture is black; rows and columns of the picture are not.
        int outside = 0, blackOutside = 0, blackInside = 0;
        // Every third pixel is sampled; each sampled pixel outside the picture must be black, and
        // none inside may be.
        for (int y = 0; y < c.height; y += 3)
            for (int x = 0; x < c.width; x += 3) {
                const bool in = x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
                const bool black = at(x, y) == 0;
                outside += !in;
                blackOutside += !in && black;
                blackInside += in && black;
            }
        EXPECT_EQ(blackOutside, outside);
        EXPECT_EQ(blackInside, 0);
        // The middle of each quadrant shows its colour.
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(
                at(p.x + p.width * (1 + 2 * (q % 2)) / 4, p.y + p.height * (1 + 2 * (q / 2)) / 4),
                kShown[q])
                << q;
        // A smoothing filter at a non-whole scale blends the white corner with its red neighbours,
        // so only the exact cases check it.
        if (c.exactCorner) {
            EXPECT_EQ(at(p.x, p.y), 0xFFFFFFu);
        }
    }
}

TEST(FramePresenterTest, HeadlessShowsNothing) {
    configureDrivers(true);
    WindowConfig config;
    config.headless = true;
    config.openGL = false;
    std::string error;
    auto window = Window::create("presenter test", config, error);
    ASSERT_TRUE(window) << error;
    window->setClientSize(kWidth, kHeight);
    const std::vector<std::uint16_t> frame = testFrame();
    // Presenting to a headless window or to no window returns false.
    EXPECT_FALSE(FramePresenter(window.get()).present(frame.data(), kWidth, kHeight, kWidth));
    EXPECT_FALSE(FramePresenter(nullptr).present(frame.data(), kWidth, kHeight, kWidth));
}

}  // namespace
}  // namespace tessary::platform
