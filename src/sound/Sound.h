#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace tessary {

class SoundDevice;

// A playable sound owning one buffer of a SoundDevice. The base class has no sample source;
// WavSound reads one from a file. A sound is loaded whole (the buffer holds all of it, and can
// be duplicated cheaply) or as a stream: a ring of 88200 bytes, played looping, which a worker
// thread keeps filled ahead of the play cursor four times a second.
class Sound {
public:
    static constexpr std::int32_t kRingSize = 88200;
    static constexpr std::int32_t kEndMargin = 16384;              // heard after the data ends
    static constexpr std::int32_t kLead = kRingSize - kEndMargin;  // written ahead of the cursor
    static constexpr std::int32_t kFillPiece = 1024;  // silence is written in such pieces
    static constexpr std::chrono::milliseconds kRefillPeriod{250};

    explicit Sound(SoundDevice* device);
    virtual ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    bool load(std::string_view name, bool streaming);
    void play(bool loop);
    // Stops playing. With `wait`, a stream's worker has finished when this returns: no refill
    // of this sound runs afterwards.
    void stop(bool wait);
    // Loudness in 256ths of the samples' own (256).
    void setVolume(int volume);
    // Playing, and the buffer has not run out.
    bool isPlaying() const;
    // A sound sharing this one's samples, playing on its own; null for streams and sounds
    // without a buffer.
    std::unique_ptr<Sound> duplicate() const;

    // One refill of a playing stream under the lock shared by all streams; nothing otherwise.
    // Run by the worker thread, or by the device when the mix follows the frame clock.
    void refill();

    bool streaming() const { return streaming_; }
    int slot() const { return slot_; }
    // Unwrapped byte counts: 64-bit, so music plays for years, not hours.
    std::int64_t playPosition() const { return playPosition_; }
    std::int64_t delivered() const { return delivered_; }
    std::int64_t written() const { return written_; }
    std::int64_t wrapBase() const { return wrapBase_; }
    // Moves every count of a stream on by whole rings, as if it had played that long already
    // (for checks of long runs); the ring itself is left as it is.
    void skipRings(std::int64_t rings);

    // The sample source. openSource creates the buffer (`size` bytes, 0 for the whole sound)
    // and returns the byte size of the whole sound, 0 on failure; readInto places the next
    // `count` bytes at `offset` of the buffer and returns how many it placed.
    virtual std::int32_t openSource(std::string_view name, std::int32_t size);
    virtual void rewind() {}
    virtual std::int32_t readInto(std::int32_t offset, std::int32_t count);
    virtual void closeSource() {}
    // The whole sound's bytes when it is short enough to keep in memory, else nothing: a
    // looping stream of a very short sound then copies whole passes instead of reading the
    // source again for every pass.
    virtual std::span<const std::uint8_t> shortSound() const { return {}; }

protected:
    // Stops with wait and releases the buffer; derived destructors call it before closing
    // their source, so a stream's worker never reads a closed file.
    void destroy();

    int slot_ = 0;
    SoundDevice* device_;
    std::uint8_t silence_ = 0;  // the byte of silence in the buffer: 0x80 for 8-bit samples

private:
    struct Worker;
    std::int32_t fill(std::int32_t offset, std::int32_t count);
    // Writes the whole passes of a short sound that fit in count bytes; the bytes written.
    std::int32_t repeatShortSound(std::int32_t offset, std::int32_t count);
    void refillStep();
    void startWorker();
    void runWorker(Worker& worker);
    void endWorker();

    std::int64_t playPosition_ = 0;
    std::int64_t delivered_ = 0;
    std::int64_t written_ = 0;
    std::int64_t wrapBase_ = 0;
    bool streaming_ = false;
    bool looping_ = false;
    bool paced_ = false;                 // refilled by the device, not by a worker
    std::atomic<bool> playing_ = false;  // also cleared by a worker that ends its stream
    std::unique_ptr<Worker> worker_;
};

}  // namespace tessary
