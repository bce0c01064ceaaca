#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/Stream.h"
#include "sound/Sound.h"

namespace tessary {

// A sound read from a WAV file (a loose file or an archive entry): 8- or 16-bit PCM, or IMA
// ADPCM decoded to 16-bit samples, mono or stereo. Damaged files are refused with one warning
// naming the file.
class WavSound : public Sound {
public:
    static constexpr int kFormatPcm = 1;
    static constexpr int kFormatImaAdpcm = 17;

    explicit WavSound(SoundDevice* device);
    ~WavSound() override;

    std::int32_t openSource(std::string_view name, std::int32_t size) override;
    void rewind() override;
    std::int32_t readInto(std::int32_t offset, std::int32_t count) override;
    void closeSource() override;
    std::span<const std::uint8_t> shortSound() const override { return short_; }

    int channels() const { return channels_; }
    int frameShift() const { return frameShift_; }
    std::int32_t totalFrames() const { return totalFrames_; }

private:
    std::int32_t fail(std::string_view reason);
    // Reads chunk headers from the current position until `id`; the file then stands at its
    // content. The content's size, -1 when the chunk is missing, -2 when a skipped chunk runs
    // past the end of the file.
    std::int64_t findChunk(const char* id);
    int nextByte();
    void decodeAdpcm(std::int16_t* out, std::int32_t frames);
    void decodeStereoGroup();
    // Decodes the next count bytes (at most the work buffer) into the work buffer.
    void decodePiece(std::int32_t count);

    // Streams of at most this many bytes keep a decoded copy for looping.
    static constexpr std::int32_t kShortSound = 512;

    StreamPtr file_;
    std::string name_;
    int channels_ = 0;
    int frameShift_ = 0;
    int formatTag_ = 0;
    std::int32_t dataStart_ = 0;
    std::int32_t framesRead_ = 0;
    std::int32_t totalFrames_ = 0;
    std::int32_t samplesPerBlock_ = 0;
    std::int32_t nextBlockStart_ = 0;
    std::uint8_t currentByte_ = 0;
    bool highNibbleNext_ = false;     // the high nibble of currentByte_ is still to be used
    std::array<int, 2> predictor_{};  // the last decoded sample of each channel
    std::array<int, 2> row_{};        // step index times 8, per channel
    std::array<std::array<std::int16_t, 2>, 8> group_{};  // stereo: eight decoded frames
    int groupUsed_ = 8;                                   // frames of group_ already delivered
    std::array<std::uint8_t, 512> input_{};               // file bytes read ahead for the decoder
    int inputPos_ = 0;
    int inputLen_ = 0;
    std::array<std::uint8_t, 1024> work_{};  // decoded bytes on their way to the buffer
    std::vector<std::uint8_t> short_;        // a short stream's whole sound, decoded
};

}  // namespace tessary
