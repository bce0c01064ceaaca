#pragma once

// Small helpers shared by the software rasteriser tests.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "render/SoftRasterTarget.h"

namespace tessary::test {

inline ScreenVertex sv(float x, float y, std::uint32_t colour = 0xFFFFFFFF, float z = 0.5f,
                       float u = 0.0f, float v = 0.0f, float rhw = 1.0f) {
    return ScreenVertex{x, y, z, rhw, colour, u, v};
}

// Draws a polygon from vertices by value: the count goes into the mode word.
inline void draw(RenderDevice& device, std::initializer_list<ScreenVertex> vertices,
                 std::uint32_t flags = 0, TextureHandle texture = 0) {
    std::vector<const ScreenVertex*> ptrs;
    for (const ScreenVertex& v : vertices) ptrs.push_back(&v);
    device.drawPolygon(ptrs.data(), static_cast<std::uint32_t>(ptrs.size()) | flags, texture);
}

// A target of the given size, cleared to black with a fresh depth buffer.
inline void prepare(SoftRasterTarget& target, int width, int height) {
    ASSERT_TRUE(target.setSize(width, height));
    target.clear(CLEAR_DEPTH | CLEAR_COLOUR);
}

inline std::vector<std::uint16_t> pixels(const SoftRasterTarget& t) {
    return {t.colourBuffer(), t.colourBuffer() + t.width() * t.height()};
}

inline std::vector<std::uint16_t> depths(const SoftRasterTarget& t) {
    return {t.depthBuffer(), t.depthBuffer() + t.width() * t.height()};
}

inline std::uint16_t at(const SoftRasterTarget& t, int x, int y) {
    return t.colourBuffer()[y * t.pitch() + x];
}

// A blue-green-red image owning its bytes, filled from colour(x, y) = 0xRRGGBB.
struct Image {
    std::vector<std::uint8_t> bytes;
    TextureImage image;

    Image(int width, int height, const std::function<std::uint32_t(int, int)>& colour) {
        const int pitch = (3 * width + 3) & ~3;
        bytes.assign(static_cast<std::size_t>(pitch) * height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t c = colour(x, y);
                std::uint8_t* p = &bytes[static_cast<std::size_t>(y) * pitch + 3 * x];
                p[0] = c & 0xFF;
                p[1] = (c >> 8) & 0xFF;
                p[2] = (c >> 16) & 0xFF;
            }
        image = TextureImage{width, height, pitch, 0, bytes.data()};
    }
};

}  // namespace tessary::test
