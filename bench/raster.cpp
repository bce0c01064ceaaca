// Fill rate of the software rasteriser's main span loops and the cost of a whole software
// frame, at 640 x 360.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/SoftRenderer.h"

namespace {

using namespace tessary;

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// A 256 x 256 texture of soft colour gradients with a checker.
TextureHandle makeTexture(RenderDevice& device) {
    const int pitch = 256 * 3;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(pitch) * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            std::uint8_t* p = &bytes[static_cast<std::size_t>(y) * pitch + 3 * x];
            const bool check = ((x >> 4) ^ (y >> 4)) & 1;
            p[0] = static_cast<std::uint8_t>(check ? x : 255 - y);
            p[1] = static_cast<std::uint8_t>(check ? y : x);
            p[2] = static_cast<std::uint8_t>(check ? 200 : 60);
        }
    const TextureImage image{256, 256, pitch, 0, bytes.data()};
    return device.createTexture(image);
}

struct FillCase {
    std::uint32_t flags;
    bool textured;
    bool gouraud;
};

// One polygon covering the whole frame (640 x 359 pixels: the bottom row is never drawn), a
// plane receding into the distance so perspective correction has work to do.
void fill(benchmark::State& state, FillCase c) {
    SoftRasterTarget target;
    target.setSize(kWidth, kHeight);
    target.clear(0x03808080);
    const TextureHandle texture = c.textured ? makeTexture(target) : 0;
    const std::uint32_t white = 0xFFFFFFFF;
    const auto colour = [&](std::uint32_t gouraud) { return c.gouraud ? gouraud : white; };
    ScreenVertex v[4] = {
        {0.0f, 0.0f, 0.9f, 0.25f, colour(0xFFFF8040), 0.0f, 0.0f},
        {639.5f, 0.0f, 0.9f, 0.25f, colour(0xFF40FF80), 4.0f, 0.0f},
        {639.5f, 359.5f, 0.1f, 1.0f, colour(0xFF8040FF), 4.0f, 4.0f},
        {0.0f, 359.5f, 0.1f, 1.0f, colour(0xFFC0C0C0), 0.0f, 4.0f},
    };
    const ScreenVertex* ptrs[4] = {&v[0], &v[1], &v[2], &v[3]};
    for (auto _ : state) {
        target.drawPolygon(ptrs, 4 | c.flags, texture);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * (kHeight - 1));
    state.SetLabel("items/s = pixels/s");
}

BENCHMARK_CAPTURE(fill, flat, FillCase{PF_FLAT, false, true});
BENCHMARK_CAPTURE(fill, flat_no_depth, FillCase{PF_FLAT | PF_NO_ZTEST | PF_NO_ZWRITE, false, true});
BENCHMARK_CAPTURE(fill, gouraud, FillCase{0, false, true});
BENCHMARK_CAPTURE(fill, perspective_gouraud_modulated, FillCase{0, true, true});
BENCHMARK_CAPTURE(fill, affine_gouraud_modulated, FillCase{PF_AFFINE, true, true});
BENCHMARK_CAPTURE(fill, perspective_texture_only, FillCase{0, true, false});
BENCHMARK_CAPTURE(fill, affine_texture_only, FillCase{PF_AFFINE, true, false});

// A whole frame: clear, a screen of textured triangles covering the frame once, end of frame.
// The frame is a grid of 16 x 9 cells of 40 x 40 pixels, each cell split into 2 << (2 * k)
// triangles by halving the cells k times: 288, 1152, 4608, 18432 and 73728 triangles of 800
// down to about 3 pixels. Argument 0: the triangle count; argument 1: Gouraud-lit vertices
// (modulated texels), or 0 for white vertices (texture only); argument 2: the renderer's
// threads (processor time counts them all).
void frame(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    const bool lit = state.range(1) != 0;
    int columns = 16, rows = 9;
    while (2 * columns * rows < triangles) {
        columns *= 2;
        rows *= 2;
    }
    const float cell = 640.0f / static_cast<float>(columns);
    SoftRenderer renderer(nullptr);
    renderer.setSize(kWidth, kHeight);
    renderer.setThreads(static_cast<int>(state.range(2)));
    const TextureHandle texture = makeTexture(renderer);
    std::vector<ScreenVertex> grid;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            const float down = static_cast<float>(j) / static_cast<float>(rows);
            const auto shade = static_cast<std::uint32_t>(128 + 127 * ((i + j) % 2));
            grid.push_back(
                {std::min(static_cast<float>(i) * cell, 639.5f),
                 std::min(static_cast<float>(j) * cell, 359.5f), 0.5f - 0.36f * down,
                 0.5f + 0.5f * down,
                 lit ? 0xFF000000u | shade << 16 | 0xC0u << 8 | (255 - shade) : 0xFFFFFFFFu,
                 static_cast<float>(i % 2), static_cast<float>(j % 2)});
        }
    const auto at = [&](int i, int j) {
        return &grid[static_cast<std::size_t>(j) * (columns + 1) + i];
    };
    for (auto _ : state) {
        renderer.clear(0x03808080);
        renderer.beginFrame();
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) {
                const ScreenVertex* a[3] = {at(i, j), at(i + 1, j), at(i + 1, j + 1)};
                const ScreenVertex* b[3] = {at(i + 1, j + 1), at(i, j + 1), at(i, j)};
                renderer.drawPolygon(a, 3, texture);
                renderer.drawPolygon(b, 3, texture);
            }
        renderer.endFrame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("items/s = frames/s");
}

BENCHMARK(frame)
    ->ArgNames({"triangles", "lit", "threads"})
    ->ArgsProduct({{288, 1152, 4608, 18432, 73728}, {1}, {1, 2}})
    ->Args({288, 0, 1})
    ->MeasureProcessCPUTime();

}  // namespace
