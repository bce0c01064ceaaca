// The mixer's output in the browser: a WebAudio context at 44100 Hz whose script processor
// pulls the mix block by block. Its callback runs on the page's one thread between frames, so
// the mixer's lock is never contended. Browsers keep a new context suspended until the player
// touches the page; the page resumes it (Module.audioContext) on the first click or key.
#include "platform/Mixer.h"

#include <emscripten.h>

#include <array>

#include "base/Log.h"

namespace {

constexpr int kBlockFrames = 2048;  // about 46 ms a block
std::array<std::int16_t, kBlockFrames * 2> block;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tessary_audio_mix(tessary::platform::Mixer* mixer,
                                                       int frames) {
    mixer->mix(block.data(), frames);
}

// 1 when the context and its processor run, 0 when the browser offers no WebAudio.
EM_JS(int, tessary_open_audio, (void* mixer, std::int16_t* samples, int frames), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var context;
    try {
        context = new Context({sampleRate : 44100});
    } catch (e) {
        return 0;
    }
    var node = context.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function(e) {
        var out = e.outputBuffer;
        var n = Math.min(out.length, frames);
        _tessary_audio_mix(mixer, n);
        var left = out.getChannelData(0);
        var right = out.getChannelData(1);
        var at = samples >> 1;
        for (var i = 0; i < n; i++, at += 2) {
            left[i] = HEAP16[at] / 32768;
            right[i] = HEAP16[at + 1] / 32768;
        }
    };
    node.connect(context.destination);
    Module.audioContext = context;
    Module.audioNode = node;
    return 1;
});

EM_JS(void, tessary_close_audio, (), {
    if (Module.audioNode) Module.audioNode.disconnect();
    if (Module.audioContext) Module.audioContext.close();
    Module.audioNode = null;
    Module.audioContext = null;
});

namespace tessary::platform {

bool Mixer::threaded() { return false; }

void Mixer::openOutput() {
    if (device_ != 0) return;
    if (!tessary_open_audio(this, block.data(), kBlockFrames)) {
        warn("no audio device (this browser offers no WebAudio); the game runs without sound");
        return;
    }
    device_ = 1;
}

void Mixer::closeOutput() {
    if (device_ == 0) return;
    tessary_close_audio();
    device_ = 0;
}

}  // namespace tessary::platform
