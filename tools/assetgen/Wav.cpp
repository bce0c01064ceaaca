/*
 * Writes WAV files from 16-bit samples, either as plain PCM or as mono IMA ADPCM, and decodes
 * ADPCM blocks back to samples. The encoder works block by block: each block header stores the
 * first sample and the current step index, then each later sample becomes a 4-bit code chosen by
 * encodeSample. encodeSample tries all 16 codes and scores each with cost, which uses one sample
 * of look-ahead. decodeStep and the loop in decodeImaAdpcm apply the same predictor and index
 * update, so the encoder's state follows what a decoder rebuilds.
 */
#include "Wav.h"
#include "Bytes.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace tessary::assetgen {

namespace {

// Step sizes indexed by the step index, 0 to 88; both encoder and decoder clamp the index to that
// range.
constexpr int kStep[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the code's three magnitude bits: small codes shrink the step index by one, large ones
// grow it by up to eight.
constexpr int kIndexAdjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

void tag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
}

int decodeStep(int code, int predictor, int index) {
    int step = kStep[index];
    // The delta is step/8 plus a share of step for each set magnitude bit. With step 7 and code 5,
    // the delta is 0 + 1 + 7 = 8. Bit 8 makes it subtract, and the result is clamped to the 16-bit
    // range.
    int delta = step >> 3;
    if (code & 1) delta += step >> 2;
    if (code & 2) delta += step >> 1;
    if (code & 4) delta += step;
    return (code & 8) ? std::max(-32768, predictor - delta) : std::min(32767, predictor + delta);
}

// The plain IMA choice of code for a sample: the magnitude bits from the largest step down.
int greedyCode(int sample, int predictor, int index) {
    int step = kStep[index];
    int diff = sample - predictor;
    int code = 0;
    if (diff < 0) {
        code = 8;
        diff = -diff;
    }
    // Worked example: step 16, predictor 0, sample −30 gives sign 8, then 30 ≥ 16 (|4, leaving
    // 14), 14 ≥ 8 (|2, leaving 6), 6 ≥ 4 (|1), so the code is 15. It decodes to 0 − (2 + 4 + 8 +
    // 16) = −30.
    if (diff >= step) {
        code |= 4;
        diff -= step;
    }
    if (diff >= step >> 1) {
        code |= 2;
        diff -= step >> 1;
    }
    if (diff >= step >> 2) code |= 1;
    return code;
}

// The cost of coding `sample` with `code` from this state: its own error plus the error of
// the plain choice for the next sample, so that a code which leaves the step size badly
// placed loses.
int64_t cost(int code, int sample, int next, int predictor, int index) {
    int p = decodeStep(code, predictor, index);
    // The step index that this code would leave, clamped as the decoder does.
    int i = std::clamp(index + kIndexAdjust[code & 7], 0, 88);
    // The next sample is priced with the greedy code from the state this code leaves, not with its
    // own best choice.
    int q = decodeStep(greedyCode(next, p, i), p, i);
    // Squared errors in 64 bits, since two full-range errors squared can exceed 32 bits.
    return int64_t(p - sample) * (p - sample) + int64_t(q - next) * (q - next);
}

// One code, chosen with one sample of look-ahead; advances predictor and step index as the
// decoder does.
uint8_t encodeSample(int sample, int next, int& predictor, int& index) {
    int bestCode = 0;
    int64_t best = INT64_MAX;
    for (int c = 0; c < 16; ++c) {
        int64_t k = cost(c, sample, next, predictor, index);
        // A strict < keeps the lowest code among equal costs.
        if (k < best) best = k, bestCode = c;
    }
    // The state advances by the chosen code exactly as the decoder would, so rounding errors do
    // not drift apart.
    predictor = decodeStep(bestCode, predictor, index);
    index = std::clamp(index + kIndexAdjust[bestCode & 7], 0, 88);
    return uint8_t(bestCode);
}

}  // namespace

Bytes encodeWavPcm16(const std::vector<int16_t>& samples, int channels, int rate) {
    // samples holds every channel's samples, interleaved, two bytes each.
    uint32_t data = uint32_t(samples.size() * 2);
    Bytes b;
    tag(b, "RIFF");
    // The RIFF size counts "WAVE" (4), the fmt chunk (8 + 16) and the data chunk header (8): 36
    // plus the data.
    put32(b, 36 + data);
    tag(b, "WAVE");
    tag(b, "fmt ");
    put32(b, 16);
    // Format tag 1 marks plain PCM.
    put16(b, 1);
    put16(b, channels);
    put32(b, rate);
    put32(b, rate * channels * 2);
    put16(b, channels * 2);
    put16(b, 16);
    tag(b, "data");
    put32(b, data);
    for (int16_t s : samples) put16(b, uint16_t(s));
    return b;
}

bool adpcmLengthFits(size_t samples) {
    // A block stores its first sample in its header and the rest two per byte. An odd count fills
    // the last byte, while an even count leaves a zero high nibble that decodeImaAdpcm would turn
    // into one extra sample.
    size_t last = samples % kAdpcmBlockSamples;
    return last == 0 || last % 2 == 1;
}

Bytes encodeWavImaAdpcm(const std::vector<int16_t>& mono, int rate) {
    Bytes data;
    // The step index carries over from block to block; each header records the index at the start
    // of its block.
    int index = 0;
    for (size_t start = 0; start < mono.size(); start += kAdpcmBlockSamples) {
        size_t end = std::min(mono.size(), start + kAdpcmBlockSamples);
        // The first sample of each block is stored whole, so it costs no code and resets any
        // drift.
        int predictor = mono[start];
        put16(data, uint16_t(int16_t(predictor)));
        data.push_back(uint8_t(index));
        // The header's fourth byte is written as 0; the decoder skips it.
        data.push_back(0);
        for (size_t i = start + 1; i < end; i += 2) {
            // For the block's last sample the look-ahead is the sample itself.
            auto next = [&](size_t k) { return k + 1 < end ? mono[k + 1] : mono[k]; };
            uint8_t lo = encodeSample(mono[i], next(i), predictor, index);
            // A missing second sample leaves the high nibble 0.
            uint8_t hi = i + 1 < end ? encodeSample(mono[i + 1], next(i + 1), predictor, index) : 0;
            data.push_back(uint8_t(lo | hi << 4));
        }
    }
    Bytes b;
    tag(b, "RIFF");
    // 4 for "WAVE", 28 for the fmt chunk (8 + 20), 12 for the fact chunk and 8 for the data
    // header, plus the block data.
    put32(b, uint32_t(4 + 28 + 12 + 8 + data.size()));
    tag(b, "WAVE");
    tag(b, "fmt ");
    put32(b, 20);
    // Format tag 17 marks IMA ADPCM; one channel and 4 bits per sample follow.
    put16(b, 17);
    put16(b, 1);
    put32(b, rate);
    // Average bytes per second, computed in 64 bits so that rate × block bytes cannot overflow.
    put32(b, uint32_t(int64_t(rate) * kAdpcmBlockBytes / kAdpcmBlockSamples));
    put16(b, kAdpcmBlockBytes);
    put16(b, 4);
    // The 2 gives the size of the extra fmt field that follows, the samples per block.
    put16(b, 2);
    put16(b, kAdpcmBlockSamples);
    tag(b, "fact");
    put32(b, 4);
    // The fact chunk gives the true sample count, which block padding alone does not show.
    put32(b, uint32_t(mono.size()));
    tag(b, "data");
    put32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

std::vector<int16_t> decodeImaAdpcm(const uint8_t* data, size_t size) {
    std::vector<int16_t> out;
    for (size_t block = 0; block < size; block += kAdpcmBlockBytes) {
        size_t end = std::min(size, block + kAdpcmBlockBytes);
        // A trailing piece too short for a header ends decoding.
        if (end - block < 4) break;
        int predictor = int16_t(data[block] | data[block + 1] << 8);
        // A header index outside 0 to 88 is clamped, not rejected.
        int index = std::clamp(int(data[block + 2]), 0, 88);
        out.push_back(int16_t(predictor));
        for (size_t i = block + 4; i < end; ++i)
            for (int code : {data[i] & 15, data[i] >> 4}) {
                int step = kStep[index];
                int delta = step >> 3;
                if (code & 1) delta += step >> 2;
                if (code & 2) delta += step >> 1;
                if (code & 4) delta += step;
                predictor = (code & 8) ? std::max(-32768, predictor - delta)
                                       : std::min(32767, predictor + delta);
                index = std::clamp(index + kIndexAdjust[code & 7], 0, 88);
                out.push_back(int16_t(predictor));
            }
    }
    return out;
}

}  // namespace tessary::assetgen
