/*
 * Drives Mixer through its public calls: a voice is created from a sample rate, sample width,
 * channel count and byte size, filled through lock, started with play and drawn out as interleaved
 * 16-bit stereo by mix or render. Cursors are byte offsets into a voice's buffer; a duplicate
 * shares that buffer but keeps its own cursor, play state and volume. The two helpers let each
 * test read as samples in, frames out.
 */
#include "platform/Mixer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

using tessary::platform::AudioOptions;
using tessary::platform::Mixer;

namespace {

// Copies the samples' bytes into the locked range: the first span takes the leading bytes and the
// second the rest, so a write that runs past the buffer's end continues at its start. A failed
// lock ends only this helper, not the calling test.
void write16(Mixer& mixer, int voice, std::uint32_t offset,
             const std::vector<std::int16_t>& samples) {
    auto lock = mixer.lock(voice, offset, static_cast<std::uint32_t>(samples.size() * 2));
    ASSERT_TRUE(lock.valid());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.data());
    std::memcpy(lock.first.data(), bytes, lock.first.size());
    std::memcpy(lock.second.data(), bytes + lock.first.size(), lock.second.size());
}

// Each output frame is two int16 values, left then right; a mono voice appears in both, as the
// expected vectors show.
std::vector<std::int16_t> mix(Mixer& mixer, int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    mixer.mix(out.data(), frames);
    return out;
}

}  // namespace

TEST(MixerTest, LockWrapsAroundTheEndAndRejectsBadRanges) {
    Mixer mixer;
    const int v = mixer.create(44100, 16, 1, 100);
    ASSERT_GE(v, 0);
    {
        // 90 + 30 passes the 100-byte end: 10 bytes remain before it and the other 20 come from
        // offset 0, so the second span begins at the buffer's start.
        auto lock = mixer.lock(v, 90, 30);
        EXPECT_EQ(lock.first.size(), 10u);
        EXPECT_EQ(lock.second.size(), 20u);
        EXPECT_EQ(lock.second.data() + 90, lock.first.data());
    }
    EXPECT_FALSE(mixer.lock(v, 100, 4).valid());
    EXPECT_FALSE(mixer.lock(v, 0, 101).valid());
    EXPECT_FALSE(mixer.lock(v + 1, 0, 4).valid());
    EXPECT_EQ(mixer.create(44100, 12, 1, 100), -1);
    EXPECT_EQ(mixer.create(44100, 16, 3, 100), -1);
    EXPECT_EQ(mixer.create(0, 16, 1, 100), -1);
}

TEST(MixerTest, PlaysOnceThenStopsWithTheCursorFollowingTheMix) {
    Mixer mixer;
    const int v = mixer.create(44100, 16, 1, 8);
    write16(mixer, v, 0, {100, -200, 300, -400});
    mixer.play(v, 0, false);
    auto out = mix(mixer, 2);
    EXPECT_EQ(out, (std::vector<std::int16_t>{100, 100, -200, -200}));
    EXPECT_EQ(mixer.cursor(v), 4);
    EXPECT_TRUE(mixer.playing(v));
    out = mix(mixer, 4);
    // After its last sample a non-looping voice gives silence and stops; framesMixed counts all 6
    // frames, the silent ones too.
    EXPECT_EQ(out, (std::vector<std::int16_t>{300, 300, -400, -400, 0, 0, 0, 0}));
    EXPECT_FALSE(mixer.playing(v));
    EXPECT_EQ(mixer.framesMixed(), 6u);
}

TEST(MixerTest, LoopingBufferWrapsAndStartsFromTheGivenPosition) {
    Mixer mixer;
    const int v = mixer.create(44100, 16, 1, 6);
    write16(mixer, v, 0, {1, 2, 3});
    mixer.play(v, 4, true);
    const auto out = mix(mixer, 5);
    // Play starts at byte 4, the third sample, and wraps: 3, 1, 2, 3, 1. The cursor ends at (4 + 5
    // × 2) mod 6 = 2.
    EXPECT_EQ(out, (std::vector<std::int16_t>{3, 3, 1, 1, 2, 2, 3, 3, 1, 1}));
    EXPECT_EQ(mixer.cursor(v), 2);
}

TEST(MixerTest, ResamplesLinearlyAndConvertsEightBitStereo) {
    Mixer mixer;
    const int half = mixer.create(22050, 16, 1, 6);
    write16(mixer, half, 0, {0, 1000, 3000});
    mixer.play(half, 0, false);
    auto out = mix(mixer, 6);
    // At half the output rate each source sample covers two frames; the second is the midpoint
    // with the next sample, 500 between 0 and 1000, and the last sample is held.
    EXPECT_EQ(out, (std::vector<std::int16_t>{0, 0, 500, 500, 1000, 1000, 2000, 2000, 3000, 3000,
                                              3000, 3000}));

    const int bytes = mixer.create(44100, 8, 2, 4);
    {
        auto lock = mixer.lock(bytes, 0, 4);
        const std::uint8_t data[] = {0x80, 0xFF, 0x00, 0x81};
        std::memcpy(lock.first.data(), data, 4);
    }
    mixer.play(bytes, 0, false);
    out = mix(mixer, 2);
    // 8-bit samples are unsigned around 0x80: 0x80 gives 0, 0xFF gives 127 × 256, 0x00 gives
    // -32768 and 0x81 gives 256.
    EXPECT_EQ(out, (std::vector<std::int16_t>{0, 127 << 8, -32768, 256}));
}

TEST(MixerTest, DuplicateSharesMemoryButPlaysOnItsOwnAndTheSumIsClipped) {
    Mixer mixer;
    const int a = mixer.create(44100, 16, 1, 8);
    const int b = mixer.duplicate(a);
    ASSERT_GE(b, 0);
    write16(mixer, a, 0, {30000, -30000, 5, 7});  // written after duplicating: b sees it
    mixer.play(a, 0, false);
    mixer.play(b, 0, false);
    auto out = mix(mixer, 1);
    // Both voices read 30000, and their sum of 60000 is clipped to 32767.
    EXPECT_EQ(out, (std::vector<std::int16_t>{32767, 32767}));
    mixer.stop(a);
    out = mix(mixer, 1);
    EXPECT_EQ(out, (std::vector<std::int16_t>{-30000, -30000}));
    EXPECT_EQ(mixer.cursor(a), 2);
    EXPECT_EQ(mixer.cursor(b), 4);
    mixer.release(a);  // the duplicate keeps the memory
    out = mix(mixer, 1);
    EXPECT_EQ(out, (std::vector<std::int16_t>{5, 5}));
    EXPECT_EQ(mixer.cursor(a), -1);
}

TEST(MixerTest, VolumeScalesAVoiceInTwoHundredFiftySixths) {
    Mixer mixer;
    const int a = mixer.create(44100, 16, 1, 6);
    write16(mixer, a, 0, {1000, -1001, 32767});
    mixer.setVolume(a, 96);
    mixer.play(a, 0, false);
    // Volume 96 gives sample × 96 / 256 rounded down: 1000 gives 375, -1001 gives -376 and 32767
    // gives 12287.
    EXPECT_EQ(mix(mixer, 3), (std::vector<std::int16_t>{375, 375, -376, -376, 12287, 12287}));
    const int b = mixer.duplicate(a);  // a duplicate starts at full volume
    mixer.play(b, 0, false);
    EXPECT_EQ(mix(mixer, 1), (std::vector<std::int16_t>{1000, 1000}));
}

TEST(MixerTest, RecordingHoldsExactlyWhatWasMixed) {
    const tessary::test::TempFolder dir;
    const auto path = dir / "record.wav";
    std::vector<std::int16_t> expected;
    {
        Mixer mixer;
        mixer.start(AudioOptions{.device = false, .stepMs = 16, .recordPath = path.string()});
        EXPECT_FALSE(mixer.pulled());
        const int v = mixer.create(44100, 16, 2, 8);
        write16(mixer, v, 0, {1, -1, 2, -2});
        mixer.play(v, 0, true);
        mixer.render(1000);
        expected.resize(2000);
        for (int k = 0; k < 1000; ++k) {
            expected[2 * k] = static_cast<std::int16_t>(k % 2 ? 2 : 1);
            expected[2 * k + 1] = static_cast<std::int16_t>(-expected[2 * k]);
        }
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    // A 44-byte WAV header, then 1000 frames of 4 bytes each; the header's data size sits at byte
    // 40.
    ASSERT_EQ(file.size(), 44u + 4000u);
    EXPECT_EQ(std::memcmp(file.data(), "RIFF", 4), 0);
    std::uint32_t dataSize = 0;
    std::memcpy(&dataSize, file.data() + 40, 4);
    EXPECT_EQ(dataSize, 4000u);
    EXPECT_EQ(std::memcmp(file.data() + 44, expected.data(), 4000), 0);
}

TEST(MixerTest, OpensTheAudioDeviceOnlyWhenAskedTo) {
    Mixer silent;
    silent.start(AudioOptions{.device = false});
    EXPECT_FALSE(silent.pulled());
    Mixer heard;  // CTest selects SDL's dummy driver, a device without a sound card
    heard.start(AudioOptions{.device = true});
    // pulled is true only for the mixer started with device = true.
    EXPECT_TRUE(heard.pulled());
}
