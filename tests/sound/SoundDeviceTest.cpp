// The slot table over the mixer, and whole sounds playing on it.
#include <gtest/gtest.h>

#include "support/SoundFiles.h"
#include "sound/SoundDevice.h"
#include "sound/WavSound.h"

using namespace tessary::test;
using tessary::SoundDevice;

// createBuffer and duplicateBuffer give 0 when they fail: on a closed device, or when all 63 slots
// are taken. A released slot is handed out again.
TEST(SoundDeviceTest, HandsOutSlotsOneTo63AndReusesReleasedOnes) {
    SoundDevice closed;
    EXPECT_EQ(closed.createBuffer(44100, 16, 1, 100), 0);

    SoundDevice device;
    ASSERT_TRUE(device.open(nullptr, {.device = false}));
    for (int slot = 1; slot <= 63; ++slot) ASSERT_EQ(device.createBuffer(22050, 8, 1, 100), slot);
    EXPECT_EQ(device.createBuffer(22050, 8, 1, 100), 0);
    EXPECT_EQ(device.duplicateBuffer(1), 0);
    device.releaseBuffer(40);
    EXPECT_EQ(device.duplicateBuffer(1), 40);
    device.releaseBuffer(7);
    EXPECT_EQ(device.createBuffer(44100, 16, 2, 100), 7);
    EXPECT_EQ(device.createBuffer(44100, 24, 2, 100), 0);
    // -1 for slot 64, which is past the table, and for a one-byte write at offset 100 into a
    // 100-byte buffer.
    EXPECT_EQ(device.writeBuffer(64, 0, "x", 1), -1);
    EXPECT_EQ(device.writeBuffer(7, 100, "x", 1), -1);
    EXPECT_EQ(device.bufferPosition(0), -1);
}

TEST(SoundDeviceTest, OneShotSoundThatRanOutReadsAsStopped) {
    // ramp(4410) gives 4410 bytes, which is 2205 16-bit frames, or 50 ms at 44100 Hz.
    WavFile file(pcmWav(1, 16, 44100, ramp(4410)));  // 50 ms
    SoundDevice device;
    ASSERT_TRUE(device.open(nullptr, {.device = false}));
    tessary::WavSound sound(&device);
    ASSERT_TRUE(sound.load(file.name(), false));
    auto twin = sound.duplicate();
    ASSERT_NE(twin, nullptr);
    sound.play(false);
    twin->play(true);
    EXPECT_EQ(device.bufferPosition(sound.slot()), 0);
    device.advance(20);
    // 20 ms at 44100 Hz is 882 frames, 1764 bytes at two bytes each.
    EXPECT_EQ(device.bufferPosition(sound.slot()), 882 * 2);
    EXPECT_TRUE(sound.isPlaying());
    device.advance(40);
    // By 60 ms the 50 ms one-shot has run out, while the looping duplicate in the same data goes
    // on.
    EXPECT_FALSE(sound.isPlaying());
    EXPECT_TRUE(twin->isPlaying());  // the looping duplicate goes on
    twin->stop(false);
    EXPECT_FALSE(twin->isPlaying());
}
