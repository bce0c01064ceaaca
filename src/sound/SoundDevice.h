#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Device.h"
#include "platform/Mixer.h"

namespace tessary {

class Sound;
namespace platform {
class Window;
}

// The sound output: up to 63 buffers addressed by slot numbers 1 to 63 (0 means no buffer),
// played by the software mixer. Made and owned by the DeviceHub; used from the main thread,
// except that a stream's worker writes its own buffer and reads its play cursor.
class SoundDevice : public Device {
public:
    static constexpr int kSlots = 64;

    SoundDevice();
    ~SoundDevice() override;
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Starts the mixer with the process-wide audio options. True when buffers can be made;
    // a machine without an audio device still mixes (silently, after one warning), so that
    // streams keep their pace and recordings work.
    bool open(platform::Window* window);
    bool open(platform::Window* window, const platform::AudioOptions& options);

    // A buffer in the first free slot; 0 when the device is not open, no slot is free or the
    // format is not 8/16-bit mono/stereo.
    virtual int createBuffer(int rate, int bits, int channels, int size);
    virtual void releaseBuffer(int slot);
    // A buffer sharing the sample memory of `slot`, playing on its own; 0 on failure.
    virtual int duplicateBuffer(int slot);
    // Copies `count` bytes into the buffer from `offset`, continuing at its start when the
    // range runs past its end. 0 on success, -1 when the slot or range is invalid.
    virtual int writeBuffer(int slot, int offset, const void* data, int count);
    // Plays from the start, looping or once.
    virtual void playBuffer(int slot, bool loop);
    virtual void stopBuffer(int slot);
    // Loudness in 256ths; 256 (every buffer's start) plays the samples unchanged.
    virtual void setBufferVolume(int slot, int volume);
    // The play cursor in bytes; -1 when the buffer is not playing.
    virtual int bufferPosition(int slot);

    // True when an audio device plays the mix.
    bool audible() const { return mixer_ && mixer_->pulled(); }
    // True when streams are refilled by `advance` instead of worker threads: when the mix
    // follows the frame clock rather than a device (no device and a fixed frame step), so a
    // recorded run is the same every time, and on platforms without threads.
    virtual bool clockDriven() const;
    // The frame loop reports `ms` milliseconds of its clock. Without an audio device this
    // mixes that much sound (to the recording, if any); with one it only refills streams
    // that are due where there are no threads.
    void advance(std::uint32_t ms);
    // Streams refilled by `advance` (clock-driven devices only).
    void addPacedStream(Sound* stream);
    void removePacedStream(Sound* stream);

private:
    int freeSlot() const;
    int voiceOf(int slot) const;
    void refillPacedStreams();

    std::unique_ptr<platform::Mixer> mixer_;
    std::array<int, kSlots> voices_;  // mixer voice per slot, -1 for none
    bool clockDriven_ = false;
    std::uint64_t clockMs_ = 0;     // milliseconds reported by advance
    std::uint64_t nextRefill_ = 0;  // mixed frame count at which paced streams refill next
    std::vector<Sound*> paced_;
};

}  // namespace tessary
