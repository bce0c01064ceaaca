/*
 * Runs the software mixer: 64 voice slots, each with shared sample memory, a format and a 32.32
 * fixed-point play position, all behind one mutex that each voice call and each mix takes. The
 * game creates a buffer, fills it through a Lock and plays it. mix, for a pulling device, or
 * render, for the frame loop, then resamples each playing voice into 32-bit sums chunk by chunk,
 * clamps them to 16 bits and appends them to the WAV recording when one is open. The recording
 * starts with a placeholder header that closeRecording rewrites with the real sizes.
 * setAudioOptions and audioOptions keep one process-wide copy of the options.
 */
#include "platform/Mixer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/Log.h"
#include "files/SystemFile.h"

namespace tessary::platform {
namespace {

AudioOptions globalOptions;

// Little-endian stores, the byte order RIFF uses; put16 keeps only the low 16 bits of v.
void put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* p, std::uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

// The 44-byte header of a 44100 Hz 16-bit stereo PCM file holding `dataBytes` bytes.
std::array<std::uint8_t, 44> wavHeader(std::uint32_t dataBytes) {
    std::array<std::uint8_t, 44> h{};
    std::memcpy(h.data(), "RIFF", 4);
    // The RIFF size counts what follows its own 8 bytes: the remaining 36 header bytes plus the
    // data.
    put32(h.data() + 4, 36 + dataBytes);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    // A 16-byte PCM fmt chunk (format 1) with 2 channels; the byte rate is 44100 times 4 bytes per
    // 16-bit stereo frame, and the block align is 4.
    put32(h.data() + 16, 16);
    put16(h.data() + 20, 1);
    put16(h.data() + 22, 2);
    put32(h.data() + 24, Mixer::kRate);
    put32(h.data() + 28, Mixer::kRate * 4);
    put16(h.data() + 32, 4);
    put16(h.data() + 34, 16);
    std::memcpy(h.data() + 36, "data", 4);
    put32(h.data() + 40, dataBytes);
    return h;
}

}  // namespace

void setAudioOptions(AudioOptions options) { globalOptions = std::move(options); }

const AudioOptions& audioOptions() { return globalOptions; }

Mixer::Mixer() = default;

Mixer::~Mixer() {
    closeOutput();
    closeRecording();
}

void Mixer::start(const AudioOptions& options) {
    if (!options.recordPath.empty()) {
        recordPath_ = options.recordPath;
        // If the file cannot be opened, record_ stays null and mixing goes on unrecorded.
        // Otherwise a header with size 0 reserves the 44 bytes that closeRecording rewrites.
        record_ = openStdioFile(recordPath_, "wb");
        if (record_ == nullptr) {
            recordingFailed(std::strerror(errno));
        } else {
            const auto header = wavHeader(0);
            writeRecording(header.data(), header.size());
        }
    }
    if (options.device) openOutput();
}

int Mixer::create(int rate, int bits, int channels, std::uint32_t bytes) {
    // A bad format, a size under one frame or a full table gives -1. Example: 22050 Hz 8-bit mono
    // with 1000 bytes gives frameBytes 1, 1000 frames and a step of 2^31, which is half a source
    // frame per output frame.
    if (rate <= 0 || (bits != 8 && bits != 16) || (channels != 1 && channels != 2)) return -1;
    const int frameBytes = channels * bits / 8;
    if (bytes < static_cast<std::uint32_t>(frameBytes)) return -1;
    // Allocated outside the lock; silence is 0x80 for unsigned 8-bit samples.
    auto memory = std::make_shared<std::vector<std::uint8_t>>(bytes, bits == 8 ? 0x80 : 0);
    std::lock_guard hold(mutex_);
    for (int i = 0; i < kVoices; ++i) {
        Voice& v = voices_[i];
        // The first free slot is taken. When all 64 are busy, the new memory is freed at return,
        // after the lock_guard is destroyed.
        if (v.memory) continue;
        v = Voice{};
        v.memory = std::move(memory);
        v.size = bytes;
        v.bits = bits;
        v.channels = channels;
        v.frameBytes = frameBytes;
        v.frames = bytes / frameBytes;
        v.step = (static_cast<std::uint64_t>(rate) << 32) / kRate;
        return i;
    }
    return -1;
}

// The copy shares the sample memory through the shared_ptr, so the memory lives until every voice
// using it is released, and a write through either voice's Lock reaches both.
int Mixer::duplicate(int voice) {
    std::lock_guard hold(mutex_);
    if (voice < 0 || voice >= kVoices || !voices_[voice].memory) return -1;
    for (int i = 0; i < kVoices; ++i) {
        if (voices_[i].memory) continue;
        voices_[i] = voices_[voice];
        voices_[i].position = 0;
        voices_[i].playing = false;
        voices_[i].looping = false;
        voices_[i].volume = 256;
        return i;
    }
    return -1;
}

void Mixer::release(int voice) {
    std::shared_ptr<std::vector<std::uint8_t>> memory;  // freed after the lock is given back
    std::lock_guard hold(mutex_);
    if (voice < 0 || voice >= kVoices) return;
    memory = std::move(voices_[voice].memory);
    voices_[voice] = Voice{};
}

// The mutex is taken before any check, so even an invalid Lock holds it until destroyed. Example:
// size 1000, offset 900 and count 300 give 100 bytes from 900 and 200 from 0; a count over the
// size gives two empty parts.
Mixer::Lock Mixer::lock(int voice, std::uint32_t offset, std::uint32_t count) {
    Lock result{std::unique_lock(mutex_)};
    if (voice < 0 || voice >= kVoices || !voices_[voice].memory) return result;
    Voice& v = voices_[voice];
    if (offset >= v.size || count == 0 || count > v.size) return result;
    std::uint8_t* base = v.memory->data();
    const std::uint32_t head = std::min(count, v.size - offset);
    result.first = {base + offset, head};
    result.second = {base, count - head};
    return result;
}

void Mixer::play(int voice, std::uint32_t position, bool loop) {
    std::lock_guard hold(mutex_);
    if (voice < 0 || voice >= kVoices || !voices_[voice].memory) return;
    Voice& v = voices_[voice];
    // A byte position past the last frame starts at frame 0; the fraction always starts at zero.
    const std::uint32_t frame = position / v.frameBytes;
    v.position = static_cast<std::uint64_t>(frame < v.frames ? frame : 0) << 32;
    v.looping = loop;
    v.playing = true;
}

void Mixer::stop(int voice) {
    std::lock_guard hold(mutex_);
    if (voice < 0 || voice >= kVoices) return;
    voices_[voice].playing = false;
}

void Mixer::setVolume(int voice, int volume) {
    std::lock_guard hold(mutex_);
    if (voice < 0 || voice >= kVoices) return;
    voices_[voice].volume = std::clamp(volume, 0, 256);
}

std::int64_t Mixer::cursor(int voice) const {
    std::lock_guard hold(mutex_);
    if (voice < 0 || voice >= kVoices || !voices_[voice].memory) return -1;
    const Voice& v = voices_[voice];
    return static_cast<std::int64_t>(v.position >> 32) * v.frameBytes;
}

bool Mixer::playing(int voice) const {
    std::lock_guard hold(mutex_);
    return voice >= 0 && voice < kVoices && voices_[voice].memory && voices_[voice].playing;
}

std::uint64_t Mixer::framesMixed() const {
    std::lock_guard hold(mutex_);
    return mixed_;
}

// One buffer added into `sum` with linear interpolation between neighbouring source frames;
// the format is fixed per call, so the per-sample work has no format branches.
template <int Bits, int Channels>
void Mixer::mixVoice(Voice& v, std::int32_t* sum, int frames) {
    const std::uint8_t* bytes = v.memory->data();
    const auto sample = [bytes](std::uint32_t frame, int channel) -> std::int32_t {
        if constexpr (Bits == 8) {
            // Unsigned 8-bit samples centre on 128; taking 128 away and shifting by 8 puts them on
            // the 16-bit scale, so 255 gives 32512.
            return (static_cast<std::int32_t>(bytes[frame * Channels + channel]) - 128) << 8;
        } else {
            const std::uint8_t* p = bytes + (frame * Channels + channel) * 2;
            return static_cast<std::int16_t>(p[0] | (p[1] << 8));
        }
    };
    const std::uint32_t last = v.frames;
    std::uint64_t pos = v.position;
    for (int k = 0; k < frames; ++k) {
        const auto i = static_cast<std::uint32_t>(pos >> 32);
        // 15 bits of fraction keep the product of a full-range difference inside 32 bits.
        const auto f = static_cast<std::int32_t>((pos >> 17) & 0x7FFF);
        std::uint32_t j = i + 1;
        // Past the last frame, interpolation aims at frame 0 when looping and at the same frame
        // otherwise, so no read goes beyond the buffer.
        if (j >= last) j = v.looping ? 0 : i;
        const std::int32_t l0 = sample(i, 0);
        const std::int32_t l = l0 + (((sample(j, 0) - l0) * f) >> 15);
        std::int32_t r = l;
        if constexpr (Channels == 2) {
            const std::int32_t r0 = sample(i, 1);
            r = r0 + (((sample(j, 1) - r0) * f) >> 15);
        }
        // At full volume (256) the product shifted back is the sample itself.
        sum[2 * k] += (l * v.volume) >> 8;
        sum[2 * k + 1] += (r * v.volume) >> 8;
        pos += v.step;
        // A looping voice keeps its overshoot past the end, so its phase carries on. A one-shot
        // stops, rewinds to 0 and adds nothing to the rest of the chunk.
        if ((pos >> 32) >= last) {
            if (!v.looping) {
                v.playing = false;
                pos = 0;
                break;
            }
            pos -= static_cast<std::uint64_t>(last) << 32;
        }
    }
    v.position = pos;
}

// Works in chunks of at most 512 frames so the fixed sum_ array is enough for any request: 1200
// frames mix as 512, 512 and 176. Clamping keeps a loud sum at full scale rather than letting it
// wrap.
void Mixer::mixLocked(std::int16_t* out, int frames) {
    for (int done = 0; done < frames;) {
        const int n = std::min(kChunk, frames - done);
        std::fill_n(sum_.begin(), 2 * n, 0);
        for (Voice& v : voices_) {
            if (!v.playing || !v.memory) continue;
            if (v.bits == 8) {
                v.channels == 1 ? mixVoice<8, 1>(v, sum_.data(), n)
                                : mixVoice<8, 2>(v, sum_.data(), n);
            } else {
                v.channels == 1 ? mixVoice<16, 1>(v, sum_.data(), n)
                                : mixVoice<16, 2>(v, sum_.data(), n);
            }
        }
        std::int16_t* dst = out + 2 * done;
        for (int k = 0; k < 2 * n; ++k) {
            dst[k] = static_cast<std::int16_t>(std::clamp(sum_[k], -32768, 32767));
        }
        // Samples go to the file little-endian, which is the machine's order here.
        if (record_ != nullptr && writeRecording(dst, static_cast<std::size_t>(n) * 4))
            recordedBytes_ += static_cast<std::uint64_t>(n) * 4;
        done += n;
    }
    mixed_ += static_cast<std::uint64_t>(frames);
}

void Mixer::mix(std::int16_t* out, int frames) {
    std::lock_guard hold(mutex_);
    mixLocked(out, frames);
}

// The mix goes to scratch_ and is dropped, so voices advance and the recording grows as they would
// with a device pulling.
void Mixer::render(std::uint64_t frames) {
    std::lock_guard hold(mutex_);
    while (frames > 0) {
        const int n = static_cast<int>(std::min<std::uint64_t>(frames, kChunk));
        mixLocked(scratch_.data(), n);
        frames -= static_cast<std::uint64_t>(n);
    }
}

bool Mixer::writeRecording(const void* bytes, std::size_t count) {
    if (std::fwrite(bytes, 1, count, record_) == count) return true;
    recordingFailed(std::strerror(errno));
    return false;
}

// Closing and clearing record_ stops every later write, so the failure is reported only once.
void Mixer::recordingFailed(const char* reason) {
    fail("cannot write the recording " + recordPath_ + " (" + reason + ")");
    if (record_ != nullptr) std::fclose(record_);
    record_ = nullptr;
}

void Mixer::closeRecording() {
    if (record_ == nullptr) return;
    // A RIFF file holds at most 4 GiB; a longer recording keeps the largest sizes it can.
    const auto header = wavHeader(
        static_cast<std::uint32_t>(std::min<std::uint64_t>(recordedBytes_, 0xFFFFFFFFu - 36)));
    // A failed header write has already closed the file and cleared record_ inside writeRecording,
    // hence the second check.
    if (std::fseek(record_, 0, SEEK_SET) != 0 || !writeRecording(header.data(), header.size())) {
        if (record_ != nullptr) recordingFailed(std::strerror(errno));
        return;
    }
    // Buffered bytes reach the file only now: a full disk shows up at the flush or the close.
    const bool flushed = std::fflush(record_) == 0;
    // errno is saved before fclose can change it, so a flush failure reports its own reason.
    const int error = errno;
    const bool closed = std::fclose(record_) == 0;
    record_ = nullptr;
    if (!flushed || !closed)
        fail("cannot write the recording " + recordPath_ + " (" +
             std::strerror(flushed ? errno : error) + ")");
}

}  // namespace tessary::platform
