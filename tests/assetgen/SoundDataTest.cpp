// The music read back through the game's WAV reader, into a device that keeps what it gets.
#include "support/GameData.h"
#include "assetgen/Effects.h"
#include "assetgen/Music.h"
#include "assetgen/Wav.h"

#include "sound/SoundDevice.h"
#include "sound/WavSound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <map>
#include <vector>

namespace tessary {
namespace {

namespace ag = assetgen;

// The real device's buffer calls, kept in memory instead of mixed.
class KeepingDevice : public SoundDevice {
public:
    // Each call allocates a new zero-filled buffer under the next slot number, starting at 1, and
    // overwrites the recorded format, so `last` and `format` always describe the most recently
    // created buffer.
    int createBuffer(int rate, int bits, int channels, int size) override {
        buffers[++last] = std::vector<std::uint8_t>(size_t(size));
        format = {rate, bits, channels};
        return last;
    }
    // A write that starts before the buffer or runs past its end returns -1 and leaves the bytes
    // untouched; at() throws for a slot never created or already released.
    int writeBuffer(int slot, int offset, const void* data, int count) override {
        auto& b = buffers.at(slot);
        if (offset < 0 || size_t(offset) + size_t(count) > b.size()) return -1;
        std::memcpy(b.data() + offset, data, size_t(count));
        return 0;
    }
    // Releasing erases the slot, so a later at() on it throws instead of reading stale bytes.
    void releaseBuffer(int slot) override { buffers.erase(slot); }
    std::map<int, std::vector<std::uint8_t>> buffers;
    std::array<int, 3> format{};
    int last = 0;
};

using SoundDataTest = test::GeneratedData;

// Opens the named sound, passing 0 where the streaming test passes a ring size, reads every
// reported byte at offset 0, and copies the newest device buffer out as 16-bit samples; an odd
// byte count drops its last byte through the division by 2.
std::vector<int16_t> wholeSound(const char* name, KeepingDevice& device,
                                std::array<int, 3>& format) {
    WavSound sound(&device);
    const std::int32_t bytes = sound.openSource(name, 0);
    EXPECT_GT(bytes, 0) << name;
    // Returns empty after the failed expectation, so callers see no samples rather than reading a
    // buffer that may not exist.
    if (bytes <= 0) return {};
    EXPECT_EQ(sound.readInto(0, bytes), bytes);
    // The format is taken from the device, the only place the reader reveals rate, bits and
    // channels.
    format = device.format;
    std::vector<int16_t> samples(size_t(bytes) / 2);
    std::memcpy(samples.data(), device.buffers.at(device.last).data(), samples.size() * 2);
    return samples;
}

TEST_F(SoundDataTest, GameMusicDecodesInTheGameAsComposed) {
    KeepingDevice device;
    std::array<int, 3> format{};
    auto samples = wholeSound("game.wav", device, format);
    EXPECT_EQ(format, (std::array<int, 3>{ag::kMusicRate, 16, 1}));
    // The game's decoder and the generator's agree sample for sample on every block.
    const auto& file = std::find_if(data->sfx.begin(), data->sfx.end(), [](auto& f) {
                           return f.name == "game.wav";
                       })->data;
    // Walks the RIFF chunks after the 12-byte file header: each chunk is a 4-byte id, a 4-byte
    // little-endian size and its payload, so a 20-byte "fmt " chunk at 12 moves `at` to 12 + 8 +
    // 20 = 40.
    size_t at = 12;
    while (std::memcmp(file.data() + at, "data", 4) != 0)
        at += 8 + (file[at + 4] | file[at + 5] << 8 | file[at + 6] << 16);
    // The generator's own decoder runs on the raw data payload, giving the reference that the
    // game's decoded samples must equal.
    auto expected = ag::decodeImaAdpcm(file.data() + at + 8, file.size() - at - 8);
    EXPECT_EQ(samples, expected);
    EXPECT_EQ(samples.size(), ag::composeGameTheme().samples.size()) << "the loop keeps its length";
}

TEST_F(SoundDataTest, TitleMusicIsTheCompositionItself) {
    KeepingDevice device;
    std::array<int, 3> format{};
    auto samples = wholeSound("title.wav", device, format);
    // Stereo, and compared with the composition itself rather than with a decode, so the title
    // loop reaches the game unchanged.
    EXPECT_EQ(format, (std::array<int, 3>{ag::kMusicRate, 16, 2}));
    EXPECT_EQ(samples, ag::composeTitleTheme().samples);
}

TEST_F(SoundDataTest, BothLoopsStreamFromTheArchive) {
    KeepingDevice device;
    for (const char* name : {"title.wav", "game.wav"}) {
        WavSound stream(&device);
        // The second argument sets the ring size: the device buffer is exactly 88200 bytes, and
        // one read must return all of them.
        EXPECT_GT(stream.openSource(name, 88200), 0) << name;
        EXPECT_EQ(device.buffers.at(device.last).size(), 88200u);
        EXPECT_EQ(stream.readInto(0, 88200), 88200) << name << " fills the whole ring";
    }
}

TEST_F(SoundDataTest, EffectsAreShortMonoSoundsThatLeaveTheMusicRoom) {
    const auto effects = ag::soundEffects();
    EXPECT_EQ(effects.size(), 10u);
    for (const ag::Effect& e : effects) {
        ASSERT_FALSE(e.samples.empty()) << e.name;
        // At most two seconds of samples at the effect rate.
        EXPECT_LE(e.samples.size(), size_t(2 * ag::kEffectRate)) << e.name;
        int peak = 0;
        for (int16_t v : e.samples) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 32767 / 4) << e.name << " is audible";
        // The peak must exceed a quarter of full scale (8191) and stay at or below 60 % of it
        // (19660).
        EXPECT_LE(peak, 32767 * 6 / 10) << e.name << " leaves room for the music";
        std::string wav = test::GeneratedData::text(e.name);
        ASSERT_GT(wav.size(), 44u) << e.name;
        // What is left after the 44-byte WAV header holds two bytes per sample, which is 16-bit
        // mono PCM.
        EXPECT_EQ(wav.size() - 44, e.samples.size() * 2)
            << e.name << ": 16-bit mono PCM in sfx.bin";
    }
}

// Every loop and effect as the game reads it is centred on zero (an offset below 0.2 % of
// full scale) and peaks low enough that the music and the loudest effect on top of it stay
// below full scale.
TEST_F(SoundDataTest, LoopsAndEffectsAreCentredAndLeaveHeadroom) {
    struct Measured {
        std::string name;
        std::vector<int16_t> samples;
    };
    std::vector<Measured> sounds;
    for (const char* name : {"title.wav", "game.wav"}) {
        KeepingDevice device;
        std::array<int, 3> format{};
        sounds.push_back({name, wholeSound(name, device, format)});
    }
    for (const ag::Effect& e : ag::soundEffects()) sounds.push_back({e.name, e.samples});
    int musicPeak = 0, effectPeak = 0;
    for (const Measured& s : sounds) {
        ASSERT_FALSE(s.samples.empty()) << s.name;
        double sum = 0;
        int peak = 0;
        // The comma operator updates the running sum and the peak in one statement.
        for (int16_t v : s.samples) sum += v, peak = std::max(peak, std::abs(int(v)));
        // The mean must stay below 0.2 % of 32768, about 65.5.
        EXPECT_LT(std::fabs(sum / double(s.samples.size())), 0.002 * 32768) << s.name;
        // Sounds are grouped by name: the two loops count as music and everything else as an
        // effect.
        int& loudest = s.name == "title.wav" || s.name == "game.wav" ? musicPeak : effectPeak;
        loudest = std::max(loudest, peak);
    }
    // Even the loudest music peak plus the loudest effect peak stays below full scale.
    EXPECT_LT(musicPeak + effectPeak, 32767);
}

}  // namespace
}  // namespace tessary
