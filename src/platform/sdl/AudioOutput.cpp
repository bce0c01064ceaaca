// The mixer's output on the desktop: an SDL audio device that pulls the mix from SDL's
// audio thread.
#include "platform/Mixer.h"

#include <SDL.h>

#include <string>

#include "base/Log.h"
#include "platform/sdl/Sdl.h"

namespace tessary::platform {
namespace {

void callback(void* self, std::uint8_t* stream, int len) {
    static_cast<Mixer*>(self)->mix(reinterpret_cast<std::int16_t*>(stream), len / 4);
}

}  // namespace

bool Mixer::threaded() { return true; }

void Mixer::openOutput() {
    quietAudioDrivers();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        warn(std::string("no audio device (") + SDL_GetError() + "); the game runs without sound");
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our 44100 Hz 16-bit stereo to whatever the device wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        warn(std::string("no audio device (") + SDL_GetError() + "); the game runs without sound");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

void Mixer::closeOutput() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
}

}  // namespace tessary::platform
