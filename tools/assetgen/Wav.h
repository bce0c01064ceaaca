#pragma once
#include "Zip.h"

#include <cstdint>
#include <vector>

namespace tessary::assetgen {

// 16-bit PCM; samples interleaved by channel.
Bytes encodeWavPcm16(const std::vector<int16_t>& samples, int channels, int rate);

// Mono IMA ADPCM in blocks of kAdpcmBlockBytes (kAdpcmBlockSamples samples each: the
// header's sample and two 4-bit codes per data byte). The last block may be shorter.
constexpr int kAdpcmBlockBytes = 512;
constexpr int kAdpcmBlockSamples = (kAdpcmBlockBytes - 4) * 2 + 1;
Bytes encodeWavImaAdpcm(const std::vector<int16_t>& mono, int rate);

// The sample counts that a mono ADPCM file can hold exactly: a short last block must have
// an odd number of samples (header plus whole data bytes).
bool adpcmLengthFits(size_t samples);

// Decodes mono IMA ADPCM blocks (for checking the encoder).
std::vector<int16_t> decodeImaAdpcm(const uint8_t* data, size_t size);

}  // namespace tessary::assetgen
