// Streams: the ring arithmetic against a device double with a settable play cursor (refilled
// by hand), the worker threads, and a stream paced by the mixer's own clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/SoundFiles.h"
#include "sound/SoundDevice.h"
#include "sound/WavSound.h"
#include "support/TempFolder.h"

using namespace tessary::test;
using tessary::Sound;
using tessary::WavSound;

namespace {

// The arithmetic in the comments below uses 88200 bytes, one second of 16-bit mono at 44100 Hz.
constexpr int kRing = Sound::kRingSize;

// Waits for a worker to get somewhere; the limit only keeps a broken build from hanging.
template <class Done>
bool eventually(Done done) {
    // Up to 1000 polls 5 ms apart, about five seconds, then one last check.
    for (int i = 0; i < 1000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

int bytesWritten(const std::vector<FakeDevice::Write>& writes) {
    int total = 0;
    for (const auto& w : writes) total += w.count;
    return total;
}

}  // namespace

TEST(SoundTest, NonLoopingStreamPadsWithSilenceAndStopsAfterItsTail) {
    const Bytes data = ramp(44100);
    WavFile file(pcmWav(1, 16, 44100, data));
    FakeDevice device;
    WavSound sound(&device);
    ASSERT_TRUE(sound.load(file.name(), true));
    sound.play(false);
    EXPECT_TRUE(device.looping());  // the ring loops whatever the sound does
    // The first fill writes the whole ring: the 44100 data bytes, then silence.
    EXPECT_EQ(sound.written(), kRing);
    EXPECT_EQ(sound.delivered(), 44100);
    Bytes expected = data;
    expected.resize(kRing, 0);
    EXPECT_EQ(device.buffer(sound.slot()), expected);

    // Each refill fills to 71816 bytes past the cursor. At 60484 that reaches 132300, the 44100
    // data bytes plus one whole ring of silence. At 60488 the fill would go past that, so the
    // stream stops, stopping the device once.
    for (int cursor : {20000, 40000, 60000, 60484}) {
        device.setCursor(cursor);
        sound.refill();
        EXPECT_TRUE(sound.isPlaying()) << cursor;
    }
    // Later refills add only silence, so the source count does not grow.
    EXPECT_EQ(sound.delivered(), 44100);
    device.setCursor(60488);
    sound.refill();
    EXPECT_FALSE(sound.isPlaying());
    EXPECT_EQ(device.stops(), 1);
}

// A loop shorter than the ring fills it by rewinding, in pieces rather than pass by pass (a
// loop of three frames would take 14700 passes).
TEST(SoundTest, LoopingStreamFillsTheRingByRewindingInPieces) {
    const struct {
        const char* what;
        Bytes data;
    } cases[] = {
        {"30000 bytes", ramp(30000)},
        {"three 16-bit frames", {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WavFile file(pcmWav(1, 16, 44100, c.data));
        FakeDevice device;
        WavSound sound(&device);
        ASSERT_TRUE(sound.load(file.name(), true));
        sound.play(true);
        EXPECT_EQ(sound.delivered(), kRing);
        EXPECT_EQ(sound.written(), kRing);
        // Even the six-byte loop needs fewer than 100 writes, so each write covers many repeats.
        EXPECT_LT(device.takeWrites().size(), 100u);
        const Bytes ring = device.buffer(sound.slot());
        // Byte k of the ring must be byte k modulo the loop length of the source.
        for (int k = 0; k < kRing; ++k) ASSERT_EQ(ring[k], c.data[k % c.data.size()]) << k;
    }
}

TEST(SoundTest, RefillKeepsTheLeadAndSplitsAtTheRingsEnd) {
    const Bytes data = ramp(400000);
    WavFile file(pcmWav(1, 16, 44100, data));
    FakeDevice device;
    WavSound sound(&device);
    ASSERT_TRUE(sound.load(file.name(), true));
    sound.play(false);
    device.takeWrites();

    device.setCursor(20000);  // 20000 - 88200 + 71816 = 3616 bytes at offset 0
    sound.refill();
    auto writes = device.takeWrites();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front().offset, 0);
    EXPECT_EQ(bytesWritten(writes), 3616);
    EXPECT_EQ(sound.written(), kRing + 3616);

    device.setCursor(80000);  // 80000 - 91816 + 71816 = 60000 from offset 3616
    sound.refill();
    EXPECT_EQ(bytesWritten(device.takeWrites()), 60000);

    device.setCursor(40000);  // wrapped: 128200 - 151816 + 71816 = 48200 from offset 63616
    sound.refill();
    writes = device.takeWrites();
    // The cursor went back from 80000 to 40000, so the stream takes it as a new lap. The lap base
    // becomes one ring, and the play position becomes 88200 + 40000 = 128200.
    EXPECT_EQ(sound.wrapBase(), kRing);
    EXPECT_EQ(sound.playPosition(), kRing + 40000);
    EXPECT_EQ(sound.written(), 151816 + 48200);
    EXPECT_EQ(bytesWritten(writes), 48200);
    // 151816 mod 88200 = 63616. The write runs 24584 bytes to the ring's end and then the
    // remaining 23616 from offset 0.
    EXPECT_EQ(writes.front().offset, 63616);
    bool restartedAtZero = false;
    for (const auto& w : writes) {
        EXPECT_LE(w.offset + w.count, kRing);
        restartedAtZero |= w.offset == 0;
    }
    EXPECT_TRUE(restartedAtZero);
    const Bytes ring = device.buffer(sound.slot());
    // The last ring's worth of written bytes sits at its position modulo the ring, with no gap or
    // shift from the split.
    for (int k = sound.written() - kRing; k < sound.written(); ++k) {
        ASSERT_EQ(ring[k % kRing], data[k]) << k;
    }
}

TEST(SoundTest, KeepsPlayingTheRightBytesAcrossTwoAndFourGigabytes) {
    const Bytes data = ramp(30000);
    WavFile file(pcmWav(1, 16, 44100, data));
    for (const std::int64_t boundary : {std::int64_t{1} << 31, std::int64_t{1} << 32}) {
        FakeDevice device;
        WavSound sound(&device);
        ASSERT_TRUE(sound.load(file.name(), true));
        sound.play(true);
        // Just below the boundary, as after hours of music; the sound itself has not moved.
        const std::int64_t skipped = (boundary / kRing - 1) * kRing;
        sound.skipRings(boundary / kRing - 1);
        for (int step = 1; step <= 12; ++step) {  // three rings on, crossing the boundary
            // Each step moves the cursor a quarter ring. Every wrap back past zero is then seen as
            // a new lap, and 12 steps take 264000 bytes, three rings.
            device.setCursor(step * 22000 % kRing);
            sound.refill();
            ASSERT_TRUE(sound.isPlaying()) << boundary << " step " << step;
        }
        EXPECT_GT(sound.playPosition(), boundary);
        EXPECT_GT(sound.written(), sound.playPosition());
        const Bytes ring = device.buffer(sound.slot());
        for (std::int64_t w = sound.written() - kRing; w < sound.written(); ++w)
            ASSERT_EQ(ring[w % kRing], data[(w - skipped) % 30000]) << boundary << " byte " << w;
    }
}

TEST(SoundTest, BufferThatStopsByItselfEndsTheStream) {
    WavFile file(pcmWav(1, 16, 44100, ramp(200000)));
    FakeDevice device;
    WavSound sound(&device);
    ASSERT_TRUE(sound.load(file.name(), true));
    sound.play(true);
    device.loseBuffer();
    sound.refill();
    EXPECT_FALSE(sound.isPlaying());
    // 88200 / 1024 = 86 full pieces plus one of 136 bytes, 87 writes in all, all from play; the
    // refill after the loss writes nothing.
    EXPECT_EQ(device.takeWrites().size(), 0u + 88200 / 1024 + 1);  // only the fill of play
}

TEST(SoundWorkerTest, RefillsOnItsOwnAndEndsWhenTheBufferIsLost) {
    WavFile file(pcmWav(1, 16, 44100, ramp(400000)));
    // With false the stream's worker thread does the refills, not the test.
    FakeDevice device(false);
    WavSound sound(&device);
    ASSERT_TRUE(sound.load(file.name(), true));
    sound.play(false);
    device.takeWrites();
    device.setCursor(20000);
    int refilled = 0;
    EXPECT_TRUE(
        eventually([&] { return (refilled += bytesWritten(device.takeWrites())) >= 3616; }));
    // The worker writes the same 3616 bytes as a refill by hand at cursor 20000.
    EXPECT_EQ(refilled, 3616);
    device.loseBuffer();
    EXPECT_TRUE(eventually([&] { return !sound.isPlaying(); }));
}

TEST(SoundWorkerTest, WaitingStopAndDestructionLeaveNoWorkerBehind) {
    WavFile file(pcmWav(1, 16, 44100, ramp(400000)));
    // Twenty rounds with changing cursors and loop flags give races between stopping and refilling
    // a chance to show.
    for (int round = 0; round < 20; ++round) {
        FakeDevice device(false);
        WavSound first(&device);
        auto second = std::make_unique<WavSound>(&device);
        ASSERT_TRUE(first.load(file.name(), true));
        ASSERT_TRUE(second->load(file.name(), true));
        first.play(round % 2 == 0);
        second->play(true);
        device.setCursor(round * 1000);
        first.stop(true);
        second.reset();  // destroyed while playing: joins its worker
        device.markStopped();
        EXPECT_FALSE(first.isPlaying());
        // No call reached the device after it was marked stopped, so both workers had ended by
        // then.
        EXPECT_EQ(device.callsAfterStop(), 0);
    }
}

TEST(SoundWorkerTest, StreamPacedByTheMixerClockRecordsTheWholeSound) {
    // 3 s of 16-bit mono: the ring holds 1 s, so the recording only matches if the refills
    // keep pace with the frame clock, however fast frames come.
    std::vector<std::int16_t> samples(3 * 44100);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>((i * 37) % 20000 - 10000);
    Bytes data(samples.size() * 2);
    std::memcpy(data.data(), samples.data(), data.size());
    WavFile file(pcmWav(1, 16, 44100, data));
    const TempFolder dir;
    const auto recording = dir / "record.wav";
    {
        tessary::SoundDevice device;
        // stepMs 16 with no output device makes advance drive the mixer, and the mix is written to
        // the recording.
        ASSERT_TRUE(device.open(nullptr,
                                {.device = false, .stepMs = 16, .recordPath = recording.string()}));
        ASSERT_TRUE(device.clockDriven());
        WavSound sound(&device);
        ASSERT_TRUE(sound.load(file.name(), true));
        sound.play(false);
        // 250 steps of 16 ms make 4000 ms, one second past the end of the sound.
        for (int frame = 0; frame < 250; ++frame) device.advance(16);  // 4 s
        EXPECT_FALSE(sound.isPlaying());  // stopped itself after the tail
    }
    std::ifstream in(recording, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    // A 44-byte header, then 4 s × 44100 frames × 4 bytes of 16-bit stereo.
    ASSERT_EQ(bytes.size(), 44u + 4u * 4 * 44100);
    std::vector<std::int16_t> mixed((bytes.size() - 44) / 2);
    std::memcpy(mixed.data(), bytes.data() + 44, mixed.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The mono source appears unchanged in both channels. Every frame after it is silent.
        ASSERT_EQ(mixed[2 * i], samples[i]) << i;
        ASSERT_EQ(mixed[2 * i + 1], samples[i]) << i;
    }
    for (std::size_t i = samples.size(); i < mixed.size() / 2; ++i) ASSERT_EQ(mixed[2 * i], 0) << i;
}

TEST(SoundWorkerTest, StreamPlaysThroughTheAudioDevice) {
    // SDL's audio thread mixes while the worker refills the same buffer.
    WavFile file(pcmWav(1, 16, 44100, ramp(200000)));
    tessary::SoundDevice device;
    ASSERT_TRUE(device.open(nullptr, {.device = true}));
    if (!device.audible()) GTEST_SKIP() << "no audio device";
    WavSound sound(&device);
    ASSERT_TRUE(sound.load(file.name(), true));
    sound.play(true);
    // Waits until the audio thread has played past 30000 bytes, which needs refills by the worker
    // along the way.
    EXPECT_TRUE(eventually([&] { return device.bufferPosition(sound.slot()) > 30000; }));
    EXPECT_TRUE(sound.isPlaying());
    sound.stop(true);
    EXPECT_FALSE(sound.isPlaying());
}
