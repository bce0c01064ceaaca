// The hub tries the hardware back-end first and falls back to software exactly when no
// particular renderer was asked for.

#include "app/DeviceHub.h"
#include "gl_Support.h"

namespace tessary {
namespace {

using platform::D3D8Failure;

// Each case sets where the fake D3D8 layer fails, then asks a fresh hub for a renderer by name and
// mode line. With no name, a windowed failure falls back to "soft". A fullscreen CreateDevice
// failure gives null instead, as does a named "Direct3D" request that fails.
TEST(GlHub, FallsBackOnlyForNoName) {
    // Clears d3d8TestHooks when the test ends, so the failAt set in the loop does not carry into
    // later tests.
    gltest::HookGuard guard;
    auto window = gltest::makeWindow();
    ASSERT_TRUE(window);
    const struct {
        const char* name;
        const char* line;
        D3D8Failure failure;
        const char* expected; // renderer name, or null for none
    } cases[] = {
        {nullptr, "Window 640 360 16", D3D8Failure::None, "gl"},
        {nullptr, "Window 640 360 16", D3D8Failure::Create, "soft"},
        {nullptr, "Window 640 360 16", D3D8Failure::WindowedCaps, "soft"},
        {nullptr, "Window 640 360 16", D3D8Failure::DisplayMode, "soft"},
        {nullptr, "Window 640 360 16", D3D8Failure::CreateDevice, "soft"},
        {nullptr, "Fullscreen 640 360 16", D3D8Failure::None, "gl"},
        {nullptr, "Fullscreen 640 360 16", D3D8Failure::CreateDevice, nullptr},
        {"Direct3D", "Window 640 360 16", D3D8Failure::None, "gl"},
        {"Direct3D", "Window 640 360 16", D3D8Failure::Create, nullptr},
        {"Direct3D", "Window 640 360 16", D3D8Failure::CreateDevice, nullptr},
        {"SoftRenderer", "Window 640 360 16", D3D8Failure::None, "soft"},
    };
    for (const auto& c : cases) {
        // Set before the hub is built so that createRenderer meets this case's failure point.
        platform::d3d8TestHooks().failAt = c.failure;
        DeviceHub hub;
        hub.setWindow(window.get());
        RenderDevice* renderer = hub.createRenderer(c.name, c.line);
        const std::string label = std::string(c.name ? c.name : "(none)") + " / " + c.line +
                                  " / failure " + std::to_string(int(c.failure));
        // A null expected name means the case demands no renderer at all, so the drawing checks
        // are skipped.
        if (!c.expected) {
            EXPECT_EQ(renderer, nullptr) << label;
            continue;
        }
        ASSERT_NE(renderer, nullptr) << label;
        EXPECT_EQ(renderer->name(), c.expected) << label;
        // Whatever was made draws: a cleared frame reads back grey.
        renderer->clear(0x03808080);
        renderer->beginFrame();
        renderer->endFrame();
        renderer->present();
        const auto frame = gltest::readBack(*renderer);
        ASSERT_GT(frame.width, 0) << label;
        EXPECT_NEAR(frame.at(10, 10)[0], 128, 4) << label;
    }
}

} // namespace
} // namespace tessary
