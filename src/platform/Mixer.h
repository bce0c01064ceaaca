#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace tessary::platform {

// How sound leaves the program, decided once from the command line before the sound device
// opens.
struct AudioOptions {
    bool device = true;           // open an audio device (--mute and --headless say no)
    std::uint32_t stepMs = 0;     // fixed frame step (--step); 0 for the real clock
    std::string recordPath = {};  // --record-audio: the mix is also written to this WAV file
};

void setAudioOptions(AudioOptions options);
const AudioOptions& audioOptions();

// Software mixer with the buffer model of the game's sound code: buffers of 8- or 16-bit
// PCM, mono or stereo, at any rate, written through a lock that may wrap around the end of
// the buffer, played once or looping, duplicated with shared sample memory. Every playing
// buffer is resampled to 44100 Hz 16-bit stereo and summed. The sum goes to the platform's
// audio output (an SDL audio device pulling from its own thread on the desktop, WebAudio
// pulling between frames in the browser), or, when there is none, is rendered by `render` as
// the frame loop asks for it.
class Mixer {
public:
    static constexpr int kRate = 44100;
    static constexpr int kVoices = 64;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Opens the device (unless the options say no; a failure warns once and the mixer is
    // then rendered by the frame loop) and the recording file.
    void start(const AudioOptions& options);

    // True while an audio device consumes the mix on its own clock.
    bool pulled() const { return device_ != 0; }
    // False where the platform has no threads (the browser): streams are then refilled by
    // the frame loop.
    static bool threaded();

    // A new buffer of `bytes` bytes of silence; its number, or -1.
    int create(int rate, int bits, int channels, std::uint32_t bytes);
    // A new buffer sharing the sample memory and format of `voice`, stopped at 0; or -1.
    int duplicate(int voice);
    void release(int voice);

    // Write access to `count` bytes from `offset`, wrapping at the end of the buffer: the
    // first part runs to the end at most, the second from the start. The mixer stays locked
    // while the Lock lives, so no other mixer call may be made meanwhile. An invalid request
    // gives two empty parts.
    class Lock {
    public:
        std::span<std::uint8_t> first, second;
        bool valid() const { return !first.empty(); }

    private:
        friend class Mixer;
        explicit Lock(std::unique_lock<std::mutex> hold) : hold_(std::move(hold)) {}
        std::unique_lock<std::mutex> hold_;
    };
    Lock lock(int voice, std::uint32_t offset, std::uint32_t count);

    // Starts `voice` at byte `position` (rounded down to a frame). Looping buffers play on
    // forever; the others stop after their last frame.
    void play(int voice, std::uint32_t position, bool loop);
    void stop(int voice);
    // Loudness of `voice` in 256ths (256, the default, plays its samples unchanged).
    void setVolume(int voice, int volume);
    // The play cursor in bytes, -1 for an unknown buffer.
    std::int64_t cursor(int voice) const;
    bool playing(int voice) const;

    // Mixes the next `frames` frames into `out` (interleaved left, right) and records them.
    // Allocates nothing.
    void mix(std::int16_t* out, int frames);
    // Mixes `frames` frames for nobody but the recording (when no device pulls).
    void render(std::uint64_t frames);
    // Frames produced since start.
    std::uint64_t framesMixed() const;

private:
    struct Voice {
        std::shared_ptr<std::vector<std::uint8_t>> memory;  // null: free
        std::uint32_t size = 0;
        std::uint32_t frames = 0;
        int bits = 16;
        int channels = 1;
        int frameBytes = 2;
        std::uint64_t step = 0;      // source frames per output frame, 32.32 fixed point
        std::uint64_t position = 0;  // source frame, 32.32 fixed point
        bool playing = false;
        bool looping = false;
        std::int32_t volume = 256;
    };

    template <int Bits, int Channels>
    static void mixVoice(Voice& voice, std::int32_t* sum, int frames);
    void mixLocked(std::int16_t* out, int frames);
    void closeRecording();
    // The platform's audio output (AudioOutputSdl.cpp, web/AudioOutput.cpp): opening sets
    // device_ or warns once.
    void openOutput();
    void closeOutput();
    // Writes to the recording; on failure says so once (the run then exits 1) and stops it.
    bool writeRecording(const void* bytes, std::size_t count);
    void recordingFailed(const char* reason);

    mutable std::mutex mutex_;
    std::array<Voice, kVoices> voices_;
    static constexpr int kChunk = 512;
    std::array<std::int32_t, kChunk * 2> sum_{};
    std::array<std::int16_t, kChunk * 2> scratch_{};
    std::uint64_t mixed_ = 0;
    std::uint32_t device_ = 0;
    std::FILE* record_ = nullptr;
    std::string recordPath_;
    std::uint64_t recordedBytes_ = 0;
};

}  // namespace tessary::platform
