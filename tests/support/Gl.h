#pragma once
// Shared by the GL back-end tests: a real window on SDL's offscreen driver and small helpers
// to build polygons and read pixels back.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D8.h"
#include "platform/Window.h"
#include "render/D3DRenderer.h"
#include "support/Screenshot.h"

namespace tessary::test {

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

inline Picture readBack(RenderDevice& device) {
    Picture f;
    EXPECT_TRUE(device.readFrame(f.pixels, f.width, f.height));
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

// How far two pictures of the same size are apart: the per-channel mean absolute
// difference, and the 3 x 3 blocks where one picture shows geometry (a pixel away from the
// background colour) and the other shows background, i.e. missing geometry.
struct Difference {
    double meanAbs[3] = {0, 0, 0};
    int missingRegions = 0;  // 3 x 3 blocks covered in one picture and empty in the other
    // 4 x 4 blocks whose average colours lie more than 64 apart (mean over the channels):
    // texture filtering and edges average out, a missing or misplaced object does not.
    int blocksApart = 0;
    int blocks = 0;
};

inline Difference compare(const Picture& a, const Picture& b, std::uint32_t background) {
    Difference d;
    const int bg[3] = {int(background >> 16 & 0xFF), int(background >> 8 & 0xFF),
                       int(background & 0xFF)};
    auto empty = [&](const Picture& f, int x, int y) {
        const auto p = f.at(x, y);
        for (int c = 0; c < 3; ++c)
            if (std::abs(p[c] - bg[c]) > 8) return false;
        return true;
    };
    std::vector<char> mismatch(std::size_t(a.width) * a.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const auto pa = a.at(x, y), pb = b.at(x, y);
            for (int c = 0; c < 3; ++c) d.meanAbs[c] += std::abs(pa[c] - pb[c]);
            mismatch[std::size_t(y) * a.width + x] = empty(a, x, y) != empty(b, x, y);
        }
    for (double& m : d.meanAbs) m /= double(a.width) * a.height;
    for (int by = 0; by + 4 <= a.height; by += 4)
        for (int bx = 0; bx + 4 <= a.width; bx += 4) {
            int sums[3] = {0, 0, 0};
            for (int y = by; y < by + 4; ++y)
                for (int x = bx; x < bx + 4; ++x) {
                    const auto pa = a.at(x, y), pb = b.at(x, y);
                    for (int c = 0; c < 3; ++c) sums[c] += pa[c] - pb[c];
                }
            const int apart =
                (std::abs(sums[0]) + std::abs(sums[1]) + std::abs(sums[2])) / (16 * 3);
            d.blocksApart += apart > 64;
            ++d.blocks;
        }
    for (int y = 1; y + 1 < a.height; ++y)
        for (int x = 1; x + 1 < a.width; ++x) {
            bool all = true;
            for (int dy = -1; dy <= 1 && all; ++dy)
                for (int dx = -1; dx <= 1 && all; ++dx)
                    all = mismatch[std::size_t(y + dy) * a.width + x + dx] != 0;
            d.missingRegions += all;
        }
    return d;
}

}  // namespace tessary::test
