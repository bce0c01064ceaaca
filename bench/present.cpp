// Main-thread cost of showing one software frame (640x360, X1R5G5B5): the expansion to 32 bits
// alone, and the whole present into a window surface of the offscreen driver at the game's
// size, at whole multiples (nearest-neighbour) and at a size between them (smooth).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/FramePresenter.h"
#include "platform/Window.h"

namespace {

using namespace tessary;

constexpr int kWidth = 640, kHeight = 360;

std::vector<std::uint16_t> frame() {
    std::vector<std::uint16_t> pixels(kWidth * kHeight);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint16_t(i * 2654435761u >> 17);
    return pixels;
}

void BM_ExpandRgb555(benchmark::State& state) {
    const auto in = frame();
    std::vector<std::uint32_t> out(in.size());
    for (auto _ : state) {
        platform::expandRgb555(in.data(), out.data(), int(in.size()));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ExpandRgb555);

// Arguments: window width and height.
void BM_PresentToWindowSurface(benchmark::State& state) {
    platform::configureDrivers(true);
    platform::WindowConfig config;
    config.openGL = false;
    std::string error;
    auto window = platform::Window::create("bench", config, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    window->setClientSize(kWidth, kHeight);
    window->resize(int(state.range(0)), int(state.range(1)));
    platform::FramePresenter presenter(window.get());
    const auto in = frame();
    if (!presenter.present(in.data(), kWidth, kHeight, kWidth)) {
        state.SkipWithError("cannot present");
        return;
    }
    for (auto _ : state) presenter.present(in.data(), kWidth, kHeight, kWidth);
}
BENCHMARK(BM_PresentToWindowSurface)
    ->Args({640, 360})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({1000, 700})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
