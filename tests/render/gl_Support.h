#pragma once
// Shared by the GL back-end tests: a real window on SDL's offscreen driver and small helpers
// to build polygons and read pixels back.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D8.h"
#include "platform/Window.h"
#include "render/D3DRenderer.h"

namespace tessary::gltest {

inline std::unique_ptr<platform::Window> makeWindow(int scale = 1) {
    platform::configureDrivers(true);
    platform::WindowConfig config;
    config.headless = true;
    config.scale = scale;
    std::string error;
    auto window = platform::Window::create("test", config, error);
    if (window) window->setClientSize(640, 360);
    return window;
}

// Resets the layer's test hooks when a test ends, whatever happens in it.
struct HookGuard {
    ~HookGuard() { platform::d3d8TestHooks() = {}; }
};

struct Frame {
    std::vector<std::uint8_t> rgb;
    int width = 0, height = 0;
    std::array<int, 3> at(int x, int y) const {
        const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

inline Frame readBack(RenderDevice& device) {
    Frame f;
    EXPECT_TRUE(device.readFrame(f.rgb, f.width, f.height));
    return f;
}

inline ScreenVertex vertex(float x, float y, std::uint32_t colour, float u = 0, float v = 0,
                           float z = 0.5f, float rhw = 1.0f) {
    return ScreenVertex{x, y, z, rhw, colour, u, v};
}

// Draws a polygon from vertex values (the device takes pointers).
inline void drawPolygon(RenderDevice& device, const std::vector<ScreenVertex>& vs,
                        std::uint32_t flags = 0, TextureHandle texture = 0) {
    std::vector<const ScreenVertex*> ptrs;
    for (const auto& v : vs) ptrs.push_back(&v);
    device.drawPolygon(ptrs.data(), std::uint32_t(vs.size()) | flags, texture);
}

// A width x height picture whose texels come from fill(x, y) as 0xRRGGBB.
template <class Fill>
TextureHandle makeTexture(RenderDevice& device, int width, int height, Fill fill) {
    TextureImage image;
    image.width = width;
    image.height = height;
    image.pitch = (3 * width + 3) & ~3;
    std::vector<std::uint8_t> pixels(std::size_t(image.pitch) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = fill(x, y);
            std::uint8_t* p = &pixels[std::size_t(y) * image.pitch + std::size_t(x) * 3];
            p[0] = std::uint8_t(c), p[1] = std::uint8_t(c >> 8), p[2] = std::uint8_t(c >> 16);
        }
    image.pixels = pixels.data();
    return device.createTexture(image);
}

} // namespace tessary::gltest
