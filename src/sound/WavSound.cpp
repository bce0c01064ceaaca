/*
 * Parses a RIFF WAVE file and feeds its sound, decoded piece by piece, into a SoundDevice buffer.
 * openSource checks the chunks, works out the frame count and creates the buffer. readInto then
 * decodes up to sizeof work_ bytes at a time from the current file position and writes them at a
 * buffer offset. rewind returns the file and all decoder state to the first frame. PCM bytes are
 * copied as read, while IMA ADPCM is decoded through a precomputed table, one block header and
 * then nibbles at a time.
 */
#include "sound/WavSound.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/Log.h"
#include "sound/SoundDevice.h"

namespace tessary {

namespace {

// Step sizes by step index, 0 to 88; used only to build kAdpcmTable.
constexpr std::array<int, 89> kStepSizes = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Step index change by the code's three magnitude bits: the four smallest step down by one, the
// others up by 2 to 8.
constexpr std::array<int, 8> kIndexAdjust = {-1, -1, -1, -1, 2, 4, 6, 8};

// Row 8 * step index, column the three magnitude bits of a code: the difference to add or
// subtract, and the row of the next code.
struct AdpcmEntry {
    int difference;
    int nextRow;
};

// Built at compile time. For step index 0 (step 7) and magnitude bits 5: d = (7>>3) + (7>>2) + 7 =
// 8, and the next row is 8 * (0 + 4) = 32. Rows are stored times eight so decodeNibble can add the
// code's low bits directly, and the clamp keeps rows within 0 to 704.
constexpr std::array<AdpcmEntry, 89 * 8> kAdpcmTable = [] {
    std::array<AdpcmEntry, 89 * 8> table{};
    for (int s = 0; s < 89; ++s) {
        const int step = kStepSizes[s];
        for (int m = 0; m < 8; ++m) {
            int d = step >> 3;
            if (m & 1) d += step >> 2;
            if (m & 2) d += step >> 1;
            if (m & 4) d += step;
            table[8 * s + m] = {d, 8 * std::clamp(s + kIndexAdjust[m], 0, 88)};
        }
    }
    return table;
}();

// Bit 3 of the code is the sign; the predictor is held to the 16-bit sample range, and the row
// moves on for the channel's next code.
int decodeNibble(int code, int& predictor, int& row) {
    const AdpcmEntry& e = kAdpcmTable[row + (code & 7)];
    predictor = (code & 8) ? std::max(-32768, predictor - e.difference)
                           : std::min(32767, predictor + e.difference);
    row = e.nextRow;
    return predictor;
}

std::uint32_t le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t le32(const std::uint8_t* p) { return le16(p) | (le16(p + 2) << 16); }

}  // namespace

WavSound::WavSound(SoundDevice* device) : Sound(device) {}

WavSound::~WavSound() {
    destroy();
    closeSource();
}

std::int32_t WavSound::fail(std::string_view reason) {
    warnFile(name_, reason);
    closeSource();
    return 0;
}

std::int64_t WavSound::findChunk(const char* id) {
    for (;;) {
        std::uint8_t header[8];
        if (file_->read(header, 8) != 8) return -1;
        const std::int64_t size = le32(header + 4);
        if (std::memcmp(header, id, 4) == 0) return size;
        // No pad byte after an odd size: the next header follows the content directly.
        if (size > file_->size() - file_->position()) return -2;
        file_->seek(SeekCurrent, static_cast<std::int32_t>(size));
    }
}

std::int32_t WavSound::openSource(std::string_view name, std::int32_t size) {
    closeSource();
    name_ = name;
    file_ = openFile(name);
    if (!file_) {
        warnFile(name_, "cannot be opened");
        return 0;
    }
    std::uint8_t riff[12];
    if (file_->read(riff, 12) != 12 || std::memcmp(riff, "RIFF", 4) != 0)
        return fail("not a RIFF file");

    std::int64_t chunk = findChunk("fmt ");
    if (chunk == -1) return fail("no \"fmt \" chunk");
    // Both -2 and a size larger than the rest of the file land here.
    if (chunk < 0 || chunk > file_->size() - file_->position())
        return fail("a chunk runs past the end of the file");
    std::uint8_t fmt[64] = {};
    // At most 64 bytes of the chunk are kept; the rest is skipped, so the file stands after the
    // chunk.
    const auto fmtRead = static_cast<std::int32_t>(std::min<std::int64_t>(chunk, 64));
    if (file_->read(fmt, fmtRead) != fmtRead) return fail("\"fmt \" chunk cannot be read");
    file_->seek(SeekCurrent, static_cast<std::int32_t>(chunk - fmtRead));

    const int tag = static_cast<int>(le16(fmt));
    // PCM needs the fields up to the bit depth at offset 14; ADPCM also needs samples per block at
    // offset 18.
    if (fmtRead < 16 || (tag == kFormatImaAdpcm && fmtRead < 20))
        return fail("\"fmt \" chunk shorter than its fields");
    if (tag != kFormatPcm && tag != kFormatImaAdpcm)
        return fail("unsupported format (tag " + std::to_string(tag) + ")");
    const int channels = static_cast<int>(le16(fmt + 2));
    const std::uint32_t rate = le32(fmt + 4);
    const int blockAlign = static_cast<int>(le16(fmt + 12));
    const int bits = static_cast<int>(le16(fmt + 14));
    if (channels < 1 || channels > 2) return fail(std::to_string(channels) + " channels");
    if (rate == 0 || rate > 1000000) return fail("sample rate " + std::to_string(rate));

    chunk = findChunk("data");
    if (chunk == -1) return fail("no \"data\" chunk after \"fmt \"");
    if (chunk == -2) return fail("a chunk runs past the end of the file");
    std::int64_t dataBytes = chunk;
    const std::int64_t present = file_->size() - file_->position();
    if (dataBytes > present) {
        warnFile(name_, "\"data\" chunk longer than the file; playing what is there");
        dataBytes = present;
    }

    int bufferBits = 16;
    std::int64_t total = 0;
    if (tag == kFormatPcm) {
        if (bits != 8 && bits != 16) return fail(std::to_string(bits) + "-bit samples");
        bufferBits = bits;
        // A trailing partial frame is dropped: 1001 data bytes of 16-bit stereo give 250 frames.
        total = dataBytes / (bits / 8 * channels);
    } else {
        const std::int32_t s = static_cast<std::int32_t>(le16(fmt + 18));
        if (s == 0) return fail("IMA ADPCM with zero samples per block");
        if (blockAlign < 4 * channels) return fail("IMA ADPCM blocks shorter than their header");
        std::int64_t blockBytes = 0;
        std::int64_t tail = 0;
        if (channels == 1) {
            // Mono: a 4-byte header holds the first sample and each further byte two samples. With
            // 505 samples per block the blocks are 256 bytes, and a 100-byte last block gives 1 +
            // 2 * 96 = 193 samples.
            blockBytes = s / 2 + 4;
            tail = dataBytes % blockBytes;
            if (tail >= 4) tail = 1 + 2 * (tail - 4);
        } else {
            // Stereo blocks: both headers, then groups of four bytes (eight samples) per channel.
            if ((s - 1) % 8 != 0)
                return fail("stereo IMA ADPCM blocks of " + std::to_string(s) + " samples");
            // With 505 samples per block the blocks are 8 + 504 = 512 bytes; a 100-byte last block
            // gives 1 + 88 = 89 samples, counting only whole eight-byte groups.
            blockBytes = 8 + (s - 1);
            tail = dataBytes % blockBytes;
            if (tail >= 8) tail = 1 + (tail - 8) / 8 * 8;
        }
        // A remainder shorter than the headers was left as a raw byte count by the tests above, so
        // it is cleared here rather than counted as samples.
        const std::int64_t stub = dataBytes % blockBytes;
        if (stub > 0 && stub < 4 * channels) {
            warnFile(name_, "last IMA ADPCM block shorter than its header; dropped");
            tail = 0;
        }
        total = dataBytes / blockBytes * s + tail;
        samplesPerBlock_ = s;
    }
    // Bytes per frame as a power of two: 16-bit stereo is 4 bytes, shift 2; 8-bit mono is 1 byte,
    // shift 0. ADPCM always decodes to 16 bits.
    const int shift = (channels == 2 ? 1 : 0) + (bufferBits == 16 ? 1 : 0);
    if (total < 1) return fail("no samples");
    // Keeps the byte count, total << shift, within int32.
    if (total > (INT32_MAX >> shift)) return fail("too long");

    // A nonzero size sets the buffer size; zero makes the buffer hold the whole sound.
    const std::int32_t bytes = size != 0 ? size : static_cast<std::int32_t>(total << shift);
    slot_ = device_->createBuffer(static_cast<int>(rate), bufferBits, channels, bytes);
    if (slot_ == 0) {
        closeSource();
        return 0;
    }
    // Unsigned 8-bit samples rest at 0x80, so that byte is what silence is filled with.
    silence_ = bufferBits == 8 ? 0x80 : 0;
    formatTag_ = tag;
    channels_ = channels;
    frameShift_ = shift;
    totalFrames_ = static_cast<std::int32_t>(total);
    dataStart_ = file_->position();
    rewind();
    const auto soundBytes = static_cast<std::int32_t>(total << shift);
    short_.clear();
    // The sound is decoded whole into short_ only when a size was given and it is at most 512
    // bytes, well within the 1024-byte work buffer; the stream is then rewound to play from the
    // start.
    if (size != 0 && soundBytes <= kShortSound) {
        decodePiece(soundBytes);
        short_.assign(work_.begin(), work_.begin() + soundBytes);
        rewind();
    }
    return soundBytes;
}

void WavSound::rewind() {
    if (!file_) return;
    file_->seek(SeekStart, dataStart_);
    framesRead_ = 0;
    nextBlockStart_ = 0;
    highNibbleNext_ = false;
    // 8 marks the stereo group as used up, and inputLen_ 0 drops bytes read ahead before the seek,
    // so decoding restarts from the file.
    groupUsed_ = 8;
    inputPos_ = 0;
    inputLen_ = 0;
}

void WavSound::closeSource() { file_.reset(); }

int WavSound::nextByte() {
    if (inputPos_ == inputLen_) {
        inputPos_ = 0;
        inputLen_ =
            std::max(0, file_->read(input_.data(), static_cast<std::int32_t>(input_.size())));
        if (inputLen_ == 0) return 0;
    }
    return input_[inputPos_++];
}

void WavSound::decodeStereoGroup() {
    for (int channel = 0; channel < 2; ++channel) {
        // Each channel's four bytes come together, channel 0 first; within a byte the low nibble
        // is the earlier sample.
        for (int k = 0; k < 8; k += 2) {
            const int byte = nextByte();
            group_[k][channel] = static_cast<std::int16_t>(
                decodeNibble(byte & 15, predictor_[channel], row_[channel]));
            group_[k + 1][channel] = static_cast<std::int16_t>(
                decodeNibble(byte >> 4, predictor_[channel], row_[channel]));
        }
    }
    groupUsed_ = 0;
}

void WavSound::decodeAdpcm(std::int16_t* out, std::int32_t frames) {
    for (std::int32_t k = 0; k < frames; ++k) {
        // Each block begins with one header per channel whose predictor is the block's first
        // sample. Nibble and group state restart, so the block's codes begin on a fresh byte.
        if (framesRead_ == nextBlockStart_) {
            nextBlockStart_ += samplesPerBlock_;
            for (int channel = 0; channel < channels_; ++channel) {
                const int lo = nextByte();
                predictor_[channel] = static_cast<std::int16_t>(lo | (nextByte() << 8));
                row_[channel] = 8 * std::min(nextByte(), 88);
                nextByte();  // reserved
                *out++ = static_cast<std::int16_t>(predictor_[channel]);
            }
            highNibbleNext_ = false;
            groupUsed_ = 8;
        } else if (channels_ == 1) {
            int code;
            if (highNibbleNext_) {
                code = currentByte_ >> 4;
            } else {
                currentByte_ = static_cast<std::uint8_t>(nextByte());
                code = currentByte_ & 15;
            }
            highNibbleNext_ = !highNibbleNext_;
            *out++ = static_cast<std::int16_t>(decodeNibble(code, predictor_[0], row_[0]));
        } else {
            if (groupUsed_ == 8) decodeStereoGroup();
            *out++ = group_[groupUsed_][0];
            *out++ = group_[groupUsed_][1];
            ++groupUsed_;
        }
        ++framesRead_;
    }
}

std::int32_t WavSound::readInto(std::int32_t offset, std::int32_t count) {
    if (!file_ || count <= 0) return 0;
    // Bytes left to the end of the sound; a request past it is shortened, and 0 is returned once
    // all frames are read.
    const std::int64_t left = static_cast<std::int64_t>(totalFrames_ - framesRead_) << frameShift_;
    if (count > left) count = static_cast<std::int32_t>(left);
    if (count <= 0) return 0;
    constexpr std::int32_t piece = static_cast<std::int32_t>(sizeof work_);
    // Larger requests go in pieces of one work buffer: 2500 bytes become 1024, 1024 and 452 at
    // rising offsets.
    if (count > piece) {
        for (std::int32_t k = 0; k < count; k += piece)
            readInto(offset + k, std::min(piece, count - k));
        return count;
    }
    decodePiece(count);
    device_->writeBuffer(slot_, offset, work_.data(), count);
    return count;
}

void WavSound::decodePiece(std::int32_t count) {
    if (formatTag_ == kFormatPcm) {
        const std::int32_t got = std::max(0, file_->read(work_.data(), count));
        // What the file fails to supply plays as silence, and counts as read, so that a
        // stream still reaches its end.
        std::fill(work_.begin() + got, work_.begin() + count, silence_);
        framesRead_ += count >> frameShift_;
    } else {
        const std::int32_t frames = count >> frameShift_;
        std::int16_t samples[sizeof work_ / 2];
        decodeAdpcm(samples, frames);
        // Buffers hold samples in the machine's order, little-endian here.
        std::memcpy(work_.data(), samples, static_cast<std::size_t>(frames) << frameShift_);
        std::fill(work_.begin() + (frames << frameShift_), work_.begin() + count, 0);
    }
}

}  // namespace tessary
