// The hub tries the hardware back-end first and falls back to software exactly when no
// particular renderer was asked for.

#include "app/DeviceHub.h"
#include "render/D3DRenderer.h"
#include "support/Gl.h"

namespace tessary {
namespace {

using platform::D3D8Failure;

// Reading the table: with no name, any windowed failure falls back to soft, but a failed
// fullscreen device gives nothing. Naming "Direct3D" never falls back, and "SoftRenderer" goes
// straight to soft.
TEST(DeviceHubGlTest, FallsBackOnlyForNoName) {
    test::HookGuard guard;
    auto window = test::makeWindow();
    ASSERT_TRUE(window);
    const struct {
        const char* name;
        const char* line;
        D3D8Failure failure;
        const char* expected;  // renderer name, or null for none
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
        // The hook is set before the hub is made, so this case's renderer meets the failure at the
        // chosen step.
        platform::d3d8TestHooks().failAt = c.failure;
        // A new hub for each case, so no renderer carries over between cases.
        DeviceHub hub;
        hub.setWindow(window.get());
        RenderDevice* renderer = hub.createRenderer(c.name, c.line);
        const std::string label = std::string(c.name ? c.name : "(none)") + " / " + c.line +
                                  " / failure " + std::to_string(int(c.failure));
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
        const auto frame = test::readBack(*renderer);
        ASSERT_GT(frame.width, 0) << label;
        EXPECT_NEAR(frame.at(10, 10)[0], 128, 4) << label;
    }
}

// The three software rasteriser names count as software; the two hardware names and the empty
// string do not.
TEST(DeviceHubGlTest, SoftwareDriversAreToldApart) {
    const struct {
        const char* driver;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 SWRast", true},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(D3DRenderer::isSoftwareDriver(c.driver), c.software) << c.driver;
}

// The automatic choice takes OpenGL on a hardware driver and the software renderer on a
// software driver or without OpenGL, and says which and why in one line.
TEST(DeviceHubGlTest, AutomaticChoicePrefersSoftwareOverASoftwareDriver) {
    test::HookGuard guard;
    auto window = test::makeWindow();
    ASSERT_TRUE(window);
    std::string driver;
    {
        // The probe finds the real driver, and the scope closes it before any hub makes its own
        // renderer.
        D3DRenderer probe;
        ASSERT_EQ(probe.initialise("Window 640 360 16", window.get()), D3DRenderer::kOk);
        driver = probe.driverName();
    }
    ASSERT_FALSE(driver.empty());
    const bool software = D3DRenderer::isSoftwareDriver(driver);

    // The None case uses the real driver; with CreateDevice failing, OpenGL is unavailable and
    // soft must be chosen whatever the driver is.
    for (const D3D8Failure failure : {D3D8Failure::None, D3D8Failure::CreateDevice}) {
        platform::d3d8TestHooks().failAt = failure;
        DeviceHub hub;
        hub.setWindow(window.get());
        std::string reason;
        RenderDevice* renderer = hub.createAutomaticRenderer("Window 640 360 16", reason);
        ASSERT_NE(renderer, nullptr);
        // gl is expected only when the device was made and the driver is hardware.
        const std::string expected = failure == D3D8Failure::None && !software ? "gl" : "soft";
        EXPECT_EQ(renderer->name(), expected) << driver;
        // rfind from position 0 returning 0 means the reason starts with the expected prefix.
        EXPECT_EQ(reason.rfind("auto chose " + expected + ": ", 0), 0u) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
        // The driver name appears in the reason only when an OpenGL device was actually created.
        EXPECT_EQ(reason.find(driver) != std::string::npos, failure == D3D8Failure::None) << reason;
    }
}

}  // namespace
}  // namespace tessary
