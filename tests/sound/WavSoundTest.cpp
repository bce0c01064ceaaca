/*
 * Checks the WAV loader against files built byte by byte in memory: each test writes a file
 * through WavFile, opens it with a WavSound bound to a FakeDevice, and inspects the bytes the
 * device was handed. PCM data must arrive unchanged, while IMA ADPCM is compared with hand-worked
 * values and with a step-by-step reference decoder defined here, channel by channel. Refused files
 * must raise exactly one warning, counted between resetFileWarnings and warningCount. Reads go
 * either through openSource and readInto, which place a byte range, or through load, play and
 * refill at cursor positions the test sets.
 */
#include "sound/WavSound.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/SoundFiles.h"
#include "base/Log.h"

using namespace tessary::test;
using tessary::WavSound;

namespace {

// Reads the decoded buffer as 16-bit samples in host byte order; an odd trailing byte is dropped
// by the halving.
std::vector<std::int16_t> samplesOf(const Bytes& bytes) {
    std::vector<std::int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

// Textbook IMA ADPCM decoding of one channel's codes, step by step, as a reference.
std::vector<std::int16_t> referenceDecode(int predictor, int index, const std::vector<int>& codes) {
    // Indexed 0 to 88; the index moves through this table by adjust and is clamped to that range
    // after every code.
    static const int steps[89] = {
        7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
        25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
        88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
        307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
        1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
        3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
        12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
    // Only the low three bits choose the index change: codes 0 to 3 lower it by one, 4 to 7 raise
    // it by 2, 4, 6 or 8; the sign bit 8 does not affect it.
    static const int adjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
    // The header's predictor is itself the first output sample, so n codes give n + 1 samples.
    std::vector<std::int16_t> out{static_cast<std::int16_t>(predictor)};
    for (int code : codes) {
        const int step = steps[index];
        // An eighth of the step always, plus the whole, half and quarter step for bits 4, 2 and 1;
        // bit 8 makes it negative. Example: step 7, code 1 gives 0 + 1 = 1.
        int diff = step >> 3;
        if (code & 4) diff += step;
        if (code & 2) diff += step >> 1;
        if (code & 1) diff += step >> 2;
        predictor += (code & 8) ? -diff : diff;
        // Predictor and index saturate rather than wrap; the mono test drives the predictor into
        // the top at index 88.
        predictor = std::clamp(predictor, -32768, 32767);
        index = std::clamp(index + adjust[code & 7], 0, 88);
        out.push_back(static_cast<std::int16_t>(predictor));
    }
    return out;
}

// Whether the file opened, the frame shift and count, the decoded size in bytes, and the device
// buffer's contents.
struct Loaded {
    bool ok;
    int shift, frames;
    std::int32_t size;
    Bytes buffer;
};

// Opens with 0 as openSource's second argument and reads the whole size in one readInto call; on
// refusal the other fields stay zero and nothing is read.
Loaded loadWhole(const Bytes& file) {
    WavFile f(file);
    FakeDevice device;
    WavSound sound(&device);
    Loaded r{};
    r.size = sound.openSource(f.name(), 0);
    r.ok = r.size > 0;
    if (!r.ok) return r;
    r.shift = sound.frameShift();
    r.frames = sound.totalFrames();
    EXPECT_EQ(sound.readInto(0, r.size), r.size);
    r.buffer = device.buffer(sound.slot());
    return r;
}

}  // namespace

// In every case size equals frames << shift. The stereo ADPCM half block of 512 bytes gives 1
// header frame plus 504 data bytes times 2 nibbles over 2 channels = 504 frames, hence 1017 + 1 +
// 504 frames of 4 bytes.
TEST(WavSoundTest, FrameCountsAndBufferSizes) {
    struct Case {
        const char* what;
        Bytes file;
        int shift, frames;
        std::int32_t size;
    } cases[] = {
        {"16-bit mono PCM", pcmWav(1, 16, 44100, ramp(44100)), 1, 22050, 44100},
        {"16-bit stereo PCM", pcmWav(2, 16, 44100, ramp(88200)), 2, 22050, 88200},
        {"8-bit mono PCM", pcmWav(1, 8, 11025, ramp(1000)), 0, 1000, 1000},
        {"mono IMA ADPCM, 2 blocks of 512", adpcmWav(1, 1017, 512, ramp(1024)), 1, 2034, 4068},
        {"stereo IMA ADPCM, 1.5 blocks of 1024", adpcmWav(2, 1017, 1024, ramp(1024 + 512)), 2,
         1017 + 1 + 504, 4 * 1522},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Loaded r = loadWhole(c.file);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.shift, c.shift);
        EXPECT_EQ(r.frames, c.frames);
        EXPECT_EQ(r.size, c.size);
        // The device buffer must be created at exactly the reported size, no larger.
        EXPECT_EQ(r.buffer.size(), static_cast<std::size_t>(c.size));
    }
}

TEST(WavSoundTest, PcmLandsInTheBufferAsStored) {
    const Bytes data = ramp(4000);
    const Loaded r = loadWhole(pcmWav(2, 16, 22050, data));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.buffer, data);
}

// Block one: predictor 100 at index 0 (step 7); code 1 adds 1 giving 101, code 2 adds 3 giving
// 104, code 0xC subtracts 7 giving 97 and raises the index to 2, code 8 subtracts 9 >> 3 = 1
// giving 96. Block two restarts at 0xFF38 = -200, index 88: code 7 adds 61436 and clamps at 32767,
// code 0 clamps again but lowers the index to 87, code 0xF subtracts 55863 giving -23096, code 0
// adds 4095 giving -19001.
TEST(WavSoundTest, MonoAdpcmDecodesLowNibbleFirstAcrossBlocks) {
    // Five samples per block: a 4-byte header and two data bytes.
    const Bytes data = {100,  0,    0,  0, 0x21, 0x8C,   // 100, then codes 1, 2, 0xC, 8
                        0x38, 0xFF, 88, 0, 0x07, 0x0F};  // -200 at the top step, codes 7, 0, 0xF, 0
    // Block align 6 with 5 samples per block makes the 12 bytes exactly two blocks, so the second
    // header resets predictor and index.
    const Loaded r = loadWhole(adpcmWav(1, 5, 6, data));
    ASSERT_TRUE(r.ok);
    const std::vector<std::int16_t> expected = {100,  101,   104,   97,     96,
                                                -200, 32767, 32767, -23096, -19001};
    EXPECT_EQ(samplesOf(r.buffer), expected);

    auto both = referenceDecode(100, 0, {1, 2, 0xC, 8});
    const auto second = referenceDecode(-200, 88, {7, 0, 0xF, 0});
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(samplesOf(r.buffer), both);
}

TEST(WavSoundTest, StereoAdpcmDecodesBothChannels) {
    // Two blocks of 17 frames: both headers, then two rounds of 4 bytes left, 4 bytes right.
    Bytes data = ramp(2 * 24);
    // The index is byte 2 of each channel's 4-byte header; these overwrite the ramp bytes so every
    // index lies in 0 to 88, with 88 and 0 testing both ends.
    const int headerIndex[2][2] = {{3, 40}, {88, 0}};
    for (int block = 0; block < 2; ++block) {
        for (int ch = 0; ch < 2; ++ch)
            data[block * 24 + ch * 4 + 2] = static_cast<std::uint8_t>(headerIndex[block][ch]);
    }
    const Loaded r = loadWhole(adpcmWav(2, 17, 24, data));
    ASSERT_TRUE(r.ok);
    // Each block gives 1 header frame plus 16 codes per channel (8 bytes over two rounds), 17
    // frames, so two blocks make 34.
    ASSERT_EQ(r.frames, 34);
    std::vector<std::int16_t> expected;
    for (int block = 0; block < 2; ++block) {
        const std::uint8_t* b = data.data() + block * 24;
        std::vector<std::int16_t> channel[2];
        for (int ch = 0; ch < 2; ++ch) {
            std::vector<int> codes;
            for (int round = 0; round < 2; ++round) {
                for (int k = 0; k < 4; ++k) {
                    // Round r's 4 bytes for channel ch follow the 8 header bytes at 8 + 8r + 4ch,
                    // each byte giving its low nibble first.
                    const std::uint8_t byte = b[8 + round * 8 + ch * 4 + k];
                    codes.push_back(byte & 15);
                    codes.push_back(byte >> 4);
                }
            }
            // The predictor is the header's first two bytes, little-endian and signed.
            const int predictor = static_cast<std::int16_t>(b[ch * 4] | b[ch * 4 + 1] << 8);
            channel[ch] = referenceDecode(predictor, headerIndex[block][ch], codes);
        }
        // The buffer interleaves the channels frame by frame, left before right.
        for (int k = 0; k < 17; ++k) {
            expected.push_back(channel[0][k]);
            expected.push_back(channel[1][k]);
        }
    }
    EXPECT_EQ(samplesOf(r.buffer), expected);
}

// The scan moves to the next chunk exactly size bytes after a chunk's header, so the 3-byte LIST
// is followed directly by fmt.
TEST(WavSoundTest, ChunksFollowOddSizesWithoutPadByte) {
    const Bytes data = ramp(8);
    const Bytes fmt = chunk("fmt ", fmtContent(1, 1, 44100, 2, 16));
    const Bytes odd = chunk("LIST", {1, 2, 3});
    EXPECT_TRUE(loadWhole(riff({odd, fmt, chunk("data", data)})).ok);

    // A writer that pads odd chunks misaligns the scan: the next header starts at the pad byte.
    tessary::resetFileWarnings();
    Bytes padded = odd;
    padded.push_back(0);
    // Warnings were reset just before, so only this refusal is counted and it must warn once.
    EXPECT_FALSE(loadWhole(riff({padded, fmt, chunk("data", data)})).ok);
    EXPECT_EQ(tessary::warningCount(), 1);
}

TEST(WavSoundTest, ReadsStopAtTheEndOfTheSound) {
    WavFile f(pcmWav(1, 16, 44100, ramp(20)));
    FakeDevice device;
    WavSound sound(&device);
    // Given 64, openSource still reports only the 20 bytes the sound holds.
    ASSERT_EQ(sound.openSource(f.name(), 64), 20);
    EXPECT_EQ(sound.readInto(0, 12), 12);
    EXPECT_EQ(sound.readInto(12, 12), 8);  // only what was left
    EXPECT_EQ(sound.readInto(20, 12), 0);  // at the end: nothing placed
    // The read that placed nothing made no device write, so two writes are recorded; the second
    // starts at 12 with the 8 bytes left.
    const auto writes = device.takeWrites();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].offset, 12);
    EXPECT_EQ(writes[1].count, 8);
    // rewind returns the read position to the start, so all 20 bytes come again.
    sound.rewind();
    EXPECT_EQ(sound.readInto(0, 64), 20);
}

// Each case damages one thing. The fmt fields take 16 bytes, so 14 is short; the ADPCM fmt stops
// at 18, after the extra-size field but before samples per block; a declared size of 5000 points
// past the end of the file.
TEST(WavSoundTest, DamagedFilesAreRefusedWithOneWarning) {
    const Bytes pcmFmt = fmtContent(1, 1, 44100, 2, 16);
    Bytes fmtShort = pcmFmt;
    fmtShort.resize(14);
    Bytes adpcmShort = fmtContent(17, 1, 22050, 512, 4, 1017);
    adpcmShort.resize(18);
    const Bytes data = chunk("data", ramp(64));
    const Bytes notRiff = [&] {
        Bytes b = pcmWav(1, 16, 44100, ramp(64));
        std::memcpy(b.data(), "RIFX", 4);
        return b;
    }();
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"not RIFF", notRiff},
        {"too short for a header", Bytes{'R', 'I', 'F', 'F'}},
        {"skipped chunk past the end",
         riff({chunk("LIST", {1, 2}, 5000), chunk("fmt ", pcmFmt), data})},
        {"fmt past the end", riff({chunk("fmt ", pcmFmt, 5000)})},
        {"fmt shorter than its fields", riff({chunk("fmt ", fmtShort), data})},
        {"ADPCM fmt without samples per block", riff({chunk("fmt ", adpcmShort), data})},
        {"no data chunk", riff({chunk("fmt ", pcmFmt)})},
        {"zero channels", riff({chunk("fmt ", fmtContent(1, 0, 44100, 2, 16)), data})},
        {"three channels", riff({chunk("fmt ", fmtContent(1, 3, 44100, 6, 16)), data})},
        {"zero rate", riff({chunk("fmt ", fmtContent(1, 1, 0, 2, 16)), data})},
        {"12-bit samples", riff({chunk("fmt ", fmtContent(1, 1, 44100, 2, 12)), data})},
        {"format tag 3", riff({chunk("fmt ", fmtContent(3, 1, 44100, 4, 32)), data})},
        {"ADPCM, zero samples per block", adpcmWav(1, 0, 512, ramp(64))},
        {"ADPCM, blocks shorter than their header", adpcmWav(1, 1017, 2, ramp(64))},
        {"empty data", pcmWav(1, 16, 44100, {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset per case, so each refusal must give exactly one warning, neither silent nor
        // repeated.
        tessary::resetFileWarnings();
        EXPECT_FALSE(loadWhole(c.file).ok);
        EXPECT_EQ(tessary::warningCount(), 1);
    }
}

// The data chunk claims 100000 bytes but holds 100: the loader keeps the 100 (50 mono 16-bit
// frames) and warns once instead of refusing.
TEST(WavSoundTest, DataLongerThanTheFilePlaysWhatIsThere) {
    Bytes file =
        riff({chunk("fmt ", fmtContent(1, 1, 44100, 2, 16)), chunk("data", ramp(100), 100000)});
    tessary::resetFileWarnings();
    const Loaded r = loadWhole(file);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.frames, 50);
    EXPECT_EQ(r.buffer, ramp(100));
    EXPECT_EQ(tessary::warningCount(), 1);
}

TEST(WavSoundTest, MissingFileFailsTheLoad) {
    FakeDevice device;
    WavSound sound(&device);
    EXPECT_FALSE(sound.load("/nonexistent/tessary/none.wav", false));
    // Slot 0 is never handed out by FakeDevice, whose slots start at 1.
    EXPECT_EQ(sound.slot(), 0);
}

TEST(WavSoundTest, RandomDamageNeverCrashesAndRefusalsSayWhy) {
    const Bytes originals[] = {
        pcmWav(2, 16, 22050, ramp(3000)),
        pcmWav(1, 8, 11025, ramp(777)),
        adpcmWav(1, 1017, 512, ramp(1300)),
        adpcmWav(2, 17, 24, ramp(100)),
    };
    std::uint32_t seed = 12345;
    // A fixed-seed linear congruential generator damages the same bytes on every run, so a failing
    // round number can be replayed.
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 400; ++round) {
        Bytes file = originals[round % 4];
        const int edits = 1 + static_cast<int>(next() % 4);
        for (int e = 0; e < edits; ++e) {
            // file.size() stays at least 1, since truncation keeps at + 1 bytes.
            const std::size_t at = next() % file.size();
            if (next() % 8 == 0) {
                file.resize(at + 1);  // truncated
            } else {
                // Takes the generator's top byte, whose bits vary more than its low ones.
                file[at] = static_cast<std::uint8_t>(next() >> 24);
            }
        }
        WavFile f(file);
        FakeDevice device;
        WavSound sound(&device);
        // A file that loads is also played, looping on even rounds, and refilled at cursors that
        // jump both forward and back.
        if (sound.load(f.name(), true)) {
            sound.play(round % 2 == 0);
            for (int cursor : {30000, 70000, 20000, 60000}) {
                device.setCursor(cursor);
                sound.refill();
            }
        }
        // Warnings from the first pass are cleared, so the count covers only the second load.
        tessary::resetFileWarnings();
        WavSound whole(&device);
        if (!whole.load(f.name(), false)) {
            EXPECT_EQ(tessary::warningCount(), 1) << round;  // says why
        }
    }
}
