// WAV files: PCM and IMA ADPCM, loaded whole and played as a stream, on the real sound device
// mixing by the frame clock (no audio device, no worker threads).
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/Mixer.h"
#include "sound/SoundDevice.h"
#include "sound/WavSound.h"

using namespace tessary;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SoundDevice* device = [] {
        platform::AudioOptions options;
        options.device = false;
        options.stepMs = 20;
        auto* made = new SoundDevice;
        if (!made->open(nullptr, options)) __builtin_trap();
        return made;
    }();
    fuzz::writeFile("s.wav", data, size);
    {
        fuzz::WarningWatch watch;
        WavSound whole(device);
        if (!whole.load("s.wav", false)) watch.requireWarning("WAV");
        whole.play(false);
        device->advance(20);
    }
    WavSound stream(device);
    if (stream.load("s.wav", true)) {
        stream.play(true);
        for (int i = 0; i < 3; ++i) device->advance(250);  // a refill each
        stream.stop(true);
    }
    return 0;
}
