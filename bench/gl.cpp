// Frame cost of the hardware back-end on a model-like scene (many small polygons, a few
// textures, some untextured), with and without batching, and of the software target on
// the same scene. Run headless: SDL's offscreen driver gives Mesa's llvmpipe.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/Window.h"
#include "render/D3DRenderer.h"
#include "render/SoftRasterTarget.h"

namespace {

using namespace tessary;

// Lays a 41 x 41 grid over the rectangle from (20, 10) to (620, 350). bulge is 0 on the border and
// 1 at the centre, so a vertex at u = v = 0.5 gets depth 0.2, fourth field 0.5 and grey 250, while
// border vertices get 0.5, 1 and grey 80.
std::vector<ScreenVertex> gridVertices() {
    constexpr int N = 40;
    std::vector<ScreenVertex> vs;
    for (int j = 0; j <= N; ++j)
        for (int i = 0; i <= N; ++i) {
            const float u = float(i) / N, v = float(j) / N;
            const float bulge = std::sin(u * 3.14159f) * std::sin(v * 3.14159f);
            const auto c = std::uint32_t(80 + 170 * bulge);
            // The grey byte c is repeated into the three colour bytes under an opaque alpha byte;
            // u and v run from 0 to 1 across the grid.
            vs.push_back({20 + 600 * u, 10 + 340 * v, 0.5f - 0.3f * bulge, 1.0f / (1.0f + bulge),
                          0xFF000000u | c << 16 | c << 8 | c, u, v});
        }
    return vs;
}

std::vector<TextureHandle> makeTextures(RenderDevice& device) {
    std::vector<TextureHandle> handles;
    std::vector<std::uint8_t> pixels(64 * 64 * 3);
    for (int t = 0; t < 3; ++t) {
        // Each texture fills its 64 x 64 x 3 bytes with i times 3, 4 or 5, truncated to a byte, so
        // the three images differ.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i * (t + 3));
        TextureImage image{64, 64, 64 * 3, 0, pixels.data()};
        handles.push_back(device.createTexture(image));
    }
    return handles;
}

// 3200 triangles as 1600 quads in runs of one texture, like the meshes of a few models.
void drawScene(RenderDevice& device, const std::vector<ScreenVertex>& vs,
               const std::vector<TextureHandle>& textures) {
    constexpr int N = 40;
    device.clear(0x03808080);
    device.beginFrame();
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) {
            // N and the row stride N + 1 must match gridVertices. The corners of cell (i, j) go
            // top-left, top-right, bottom-right, bottom-left.
            const ScreenVertex* quad[4] = {&vs[j * (N + 1) + i], &vs[j * (N + 1) + i + 1],
                                           &vs[(j + 1) * (N + 1) + i + 1],
                                           &vs[(j + 1) * (N + 1) + i]};
            // Cells are taken in row order in runs of 400. Cells 0 to 399 use the first texture
            // and cells up to 1199 the second and third, while the last 400 (run 3) draw with
            // handle 0, untextured.
            const int run = (j * N + i) / 400;
            device.drawPolygon(quad, 4, run < 3 ? textures[std::size_t(run)] : 0);
        }
    device.endFrame();
    device.present();
}

void BM_GlFrame(benchmark::State& state) {
    platform::configureDrivers(true);
    platform::WindowConfig config;
    config.headless = true;
    std::string error;
    auto window = platform::Window::create("bench", config, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    window->setClientSize(640, 360);
    D3DRenderer renderer;
    if (renderer.initialise("Window 640 360 16", window.get()) != 0) {
        state.SkipWithError("no OpenGL 3.3");
        return;
    }
    // Argument 0 turns batching off and argument 1 turns it on, so both cases run the same scene.
    renderer.setBatching(state.range(0) != 0);
    const auto vs = gridVertices();
    const auto textures = makeTextures(renderer);
    std::vector<std::uint8_t> rgb;
    int w = 0, h = 0;
    // Only draw calls made by the timed frames enter gl_draws_per_frame: the difference divided by
    // the iterations.
    const auto before = renderer.drawStats().glDrawCalls;
    for (auto _ : state) {
        drawScene(renderer, vs, textures);
        renderer.readFrame(rgb, w, h);  // waits for the frame to be drawn
    }
    state.counters["gl_draws_per_frame"] =
        double(renderer.drawStats().glDrawCalls - before) / double(state.iterations());
}
BENCHMARK(BM_GlFrame)->ArgName("batched")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SoftFrame(benchmark::State& state) {
    SoftRasterTarget target;
    target.setSize(640, 360);
    const auto vs = gridVertices();
    const auto textures = makeTextures(target);
    // No window or read-back is set up here; the same drawScene runs against the software target.
    for (auto _ : state) drawScene(target, vs, textures);
}
BENCHMARK(BM_SoftFrame)->Unit(benchmark::kMillisecond);

}  // namespace
