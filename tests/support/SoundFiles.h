/*
 * Builds RIFF WAVE files byte by byte in little-endian order, from chunks whose declared size may
 * differ from their content, and writes them to uniquely named temporary files. FakeDevice stands
 * in for the sound output: it keeps each buffer's bytes in a map by slot, records every write, and
 * reports a play cursor the test sets, or -1 once playback is stopped or lost. Every member takes
 * one mutex, so the test and another thread can use it together; after markStopped the other
 * thread's writes and position queries are counted separately.
 */
#pragma once
// Shared by the sound tests: WAV files written by the test, and a sound device double that
// keeps every buffer's bytes and lets the test set the play cursor.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "sound/SoundDevice.h"

namespace tessary::test {

using Bytes = std::vector<std::uint8_t>;

// Little-endian: low byte first.
inline void put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low half first, so the 4 bytes run from least to most significant.
inline void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline void tag(Bytes& b, const char* id) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(id[i]));
}

// size is written as given, not taken from content, so a test can declare a chunk longer than the
// file.
inline Bytes chunk(const char* id, const Bytes& content, std::uint32_t size) {
    Bytes b;
    tag(b, id);
    put32(b, size);
    b.insert(b.end(), content.begin(), content.end());
    return b;
}
inline Bytes chunk(const char* id, const Bytes& content) {
    return chunk(id, content, static_cast<std::uint32_t>(content.size()));
}

// Writes tag, channels, rate, byte rate (rate * blockAlign), block align and bits, 16 bytes; only
// when samplesPerBlock is 0 or more are an extra-size of 2 and samples per block appended, making
// 20.
inline Bytes fmtContent(int tag, int channels, std::uint32_t rate, int blockAlign, int bits,
                        int samplesPerBlock = -1) {
    Bytes b;
    put16(b, tag);
    put16(b, channels);
    put32(b, rate);
    put32(b, rate * blockAlign);
    put16(b, blockAlign);
    put16(b, bits);
    if (samplesPerBlock >= 0) {
        put16(b, 2);
        put16(b, samplesPerBlock);
    }
    return b;
}

// The RIFF size counts everything after itself, the WAVE tag included; chunks are joined with no
// padding.
inline Bytes riff(const std::vector<Bytes>& chunks) {
    Bytes body;
    tag(body, "WAVE");
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    tag(b, "RIFF");
    put32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Block align is bytes per frame: channels * bits / 8, for example 2 * 16 / 8 = 4.
inline Bytes pcmWav(int channels, int bits, std::uint32_t rate, const Bytes& data) {
    return riff({chunk("fmt ", fmtContent(1, channels, rate, channels * bits / 8, bits)),
                 chunk("data", data)});
}

// Rate is fixed at 22050 and bits at 4; blockAlign is bytes per block.
inline Bytes adpcmWav(int channels, int samplesPerBlock, int blockAlign, const Bytes& data) {
    return riff({chunk("fmt ", fmtContent(17, channels, 22050, blockAlign, 4, samplesPerBlock)),
                 chunk("data", data)});
}

// Data bytes that differ from frame to frame.
inline Bytes ramp(std::size_t n) {
    Bytes b(n);
    // Successive bytes step by 7 mod 256; the i / 251 term shifts the pattern so it does not
    // repeat every 256 bytes.
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return b;
}

// Writes the file under a fresh name in the temporary directory; removed with the object.
class WavFile {
public:
    explicit WavFile(const Bytes& bytes) {
        // The process id and a counter shared by all WavFiles keep names apart across concurrent
        // test processes and within one.
        static std::atomic<int> counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("tessary_sound_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) +
                 ".wav");
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    ~WavFile() { std::filesystem::remove(path_); }
    std::string name() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// A sound device that keeps every buffer's bytes and whose play cursor the test sets.
class FakeDevice : public SoundDevice {
public:
    struct Write {
        int offset;
        int count;
    };

    explicit FakeDevice(bool clockDriven = true) : clockDriven_(clockDriven) {}

    int createBuffer(int, int, int, int size) override {
        std::lock_guard hold(mutex_);
        // Slots start at 1 and are never reused, so 0 never names a buffer and duplicateBuffer can
        // return it for an unknown slot.
        const int slot = next_++;
        buffers_[slot] = Bytes(static_cast<std::size_t>(size));
        return slot;
    }
    void releaseBuffer(int slot) override {
        std::lock_guard hold(mutex_);
        buffers_.erase(slot);
    }
    int duplicateBuffer(int slot) override {
        std::lock_guard hold(mutex_);
        const auto it = buffers_.find(slot);
        if (it == buffers_.end()) return 0;
        const int twin = next_++;
        // The twin gets its own copy of the bytes.
        buffers_[twin] = it->second;
        return twin;
    }
    int liveBuffers() {
        std::lock_guard hold(mutex_);
        return static_cast<int>(buffers_.size());
    }
    int writeBuffer(int slot, int offset, const void* data, int count) override {
        std::lock_guard hold(mutex_);
        ++calls_;
        if (afterStop_) ++callsAfterStop_;
        Bytes& b = buffers_.at(slot);
        const auto* p = static_cast<const std::uint8_t*>(data);
        // Writes wrap past the buffer end by taking offset modulo size; buffers_.at throws for an
        // unknown slot.
        for (int k = 0; k < count; ++k) b[static_cast<std::size_t>(offset + k) % b.size()] = p[k];
        writes_.push_back({offset, count});
        return 0;
    }
    void playBuffer(int, bool loop) override {
        std::lock_guard hold(mutex_);
        playing_ = true;
        looping_ = loop;
    }
    void stopBuffer(int) override {
        std::lock_guard hold(mutex_);
        playing_ = false;
        ++stops_;
    }
    int bufferPosition(int) override {
        std::lock_guard hold(mutex_);
        ++calls_;
        if (afterStop_) ++callsAfterStop_;
        // A cursor only while playing; stopBuffer and loseBuffer both make this -1.
        return playing_ ? cursor_ : -1;
    }
    bool clockDriven() const override { return clockDriven_; }

    void setCursor(int cursor) {
        std::lock_guard hold(mutex_);
        cursor_ = cursor;
    }
    // From now on every call of the worker counts as a call after stop.
    void markStopped() {
        std::lock_guard hold(mutex_);
        afterStop_ = true;
    }
    void loseBuffer() {
        std::lock_guard hold(mutex_);
        // Unlike stopBuffer, this adds nothing to stops.
        playing_ = false;
    }
    Bytes buffer(int slot) {
        std::lock_guard hold(mutex_);
        return buffers_.at(slot);
    }
    std::vector<Write> takeWrites() {
        std::lock_guard hold(mutex_);
        // Hands over the writes so far and empties the record, so the next call sees only newer
        // writes.
        return std::exchange(writes_, {});
    }
    int calls() {
        std::lock_guard hold(mutex_);
        return calls_;
    }
    int callsAfterStop() {
        std::lock_guard hold(mutex_);
        return callsAfterStop_;
    }
    int stops() {
        std::lock_guard hold(mutex_);
        return stops_;
    }
    bool looping() {
        std::lock_guard hold(mutex_);
        return looping_;
    }

private:
    std::mutex mutex_;
    bool clockDriven_;
    int next_ = 1;
    std::map<int, Bytes> buffers_;
    std::vector<Write> writes_;
    int cursor_ = 0;
    bool playing_ = false;
    bool looping_ = false;
    bool afterStop_ = false;
    int calls_ = 0;
    int callsAfterStop_ = 0;
    int stops_ = 0;
};

}  // namespace tessary::test
