// Cost of the mix: 16 playing buffers (mono and stereo, 8- and 16-bit, four rates) mixed
// into 10 s of 44100 Hz stereo. Under 1% of one core means under 100 ms per iteration.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/Mixer.h"

using tessary::platform::Mixer;

static void BM_Mix16BuffersFor10Seconds(benchmark::State& state) {
    Mixer mixer;
    const int rates[] = {44100, 22050, 11025, 32000};
    for (int i = 0; i < 16; ++i) {
        const int bits = i % 4 == 3 ? 8 : 16;
        const int channels = i % 2 + 1;
        const std::uint32_t bytes = 88200;
        const int v = mixer.create(rates[i % 4], bits, channels, bytes);
        {
            auto lock = mixer.lock(v, 0, bytes);
            for (std::uint32_t k = 0; k < bytes; ++k)
                lock.first[k] = static_cast<std::uint8_t>(k * 37 + i);
        }
        mixer.play(v, 0, true);
    }
    std::vector<std::int16_t> out(1024 * 2);
    constexpr int kFrames = Mixer::kRate * 10;
    for (auto _ : state) {
        for (int done = 0; done < kFrames; done += 1024) {
            mixer.mix(out.data(), 1024);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["audio_s_per_iteration"] = 10;
}
BENCHMARK(BM_Mix16BuffersFor10Seconds)->Unit(benchmark::kMillisecond);
