// The hub's sounds by name: sharing through duplicates, retirement after five idle updates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/SoundFiles.h"
#include "app/DeviceHub.h"
#include "files/Stream.h"
#include "sound/Sound.h"
#include "sound/SoundDevice.h"

using namespace tessary::test;
using tessary::DeviceHub;
using tessary::Sound;

namespace {

// Sound names come from data, so they are relative to the data folder: the temporary one here.
struct DeviceHubSoundTest : ::testing::Test {
    DeviceHubSoundTest() {
        hub.setSoundDevice(&device);
        tessary::setDataDirectory(std::filesystem::temp_directory_path().string());
    }
    ~DeviceHubSoundTest() override { tessary::setDataDirectory(""); }
    // The hub goes first: its sounds release their buffers on the device.
    FakeDevice device;
    DeviceHub hub;
    WavFile sound{pcmWav(1, 16, 22050, ramp(2000))};
    const std::string name = std::filesystem::path(sound.name()).filename().string();
};

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

}  // namespace

TEST_F(DeviceHubSoundTest, WholeSoundsAreSharedThroughDuplicates) {
    Sound* sample = hub.getSound(name, false);
    ASSERT_NE(sample, nullptr);
    Sound* twin = hub.getSound(upper(name), false);  // found under its lower-case name
    ASSERT_NE(twin, nullptr);
    EXPECT_NE(twin, sample);
    EXPECT_EQ(device.liveBuffers(), 2);
    hub.releaseSound(twin);
    EXPECT_EQ(device.liveBuffers(), 1);  // a duplicate goes at once
    hub.releaseSound(sample);
}

TEST_F(DeviceHubSoundTest, EffectsOverlapAndAreHandedBackWhenTheyEnd) {
    ASSERT_TRUE(hub.playEffect(name));
    ASSERT_TRUE(hub.playEffect(name));  // a duplicate, so both sound at once
    EXPECT_EQ(device.liveBuffers(), 2);
    for (int call = 0; call < 7; ++call) hub.retireSounds(5);
    EXPECT_EQ(device.liveBuffers(), 2) << "effects still playing are kept";
    device.loseBuffer();  // both have played to their end
    for (int call = 0; call < 7; ++call) hub.retireSounds(5);
    EXPECT_EQ(device.liveBuffers(), 0) << "finished effects are handed back and retired";
    EXPECT_FALSE(hub.playEffect("missing.wav"));
}

TEST_F(DeviceHubSoundTest, ReleasedSampleGoesOnTheSixthRetireCall) {
    Sound* sample = hub.getSound(name, false);
    ASSERT_NE(sample, nullptr);
    hub.releaseSound(sample);
    for (int call = 1; call <= 5; ++call) hub.retireSounds(5);
    EXPECT_EQ(device.liveBuffers(), 1);
    hub.retireSounds(5);
    EXPECT_EQ(device.liveBuffers(), 0);
    hub.releaseSound(sample);  // no longer handed out: ignored
}

TEST_F(DeviceHubSoundTest, GetSoundTakesAWaitingSampleBackIntoUse) {
    hub.releaseSound(hub.getSound(name, false));
    for (int call = 0; call < 4; ++call) hub.retireSounds(5);
    Sound* again = hub.getSound(name, false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(device.liveBuffers(), 2);  // the sample and its duplicate, no reload
    for (int call = 0; call < 10; ++call) hub.retireSounds(5);
    EXPECT_EQ(device.liveBuffers(), 2);
    hub.releaseSound(again);
    for (int call = 0; call < 6; ++call) hub.retireSounds(5);
    EXPECT_EQ(device.liveBuffers(), 0);
}

TEST_F(DeviceHubSoundTest, StreamsAreLoadedAgainAndEveryOneRetires) {
    Sound* first = hub.getSound(name, true);
    Sound* second = hub.getSound(name, true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(device.liveBuffers(), 2);
    hub.releaseSound(first);
    hub.releaseSound(second);
    for (int call = 0; call < 6; ++call) hub.retireSounds(5);
    EXPECT_EQ(device.liveBuffers(), 0);
}

TEST_F(DeviceHubSoundTest, SampleHeldItselfOutlivesTheRetirementOfItsDuplicate) {
    // The use count marks use, not users: releasing the duplicate starts the retirement,
    // but the sample itself is still held and must not be destroyed under its holder.
    Sound* sample = hub.getSound(name, false);
    hub.releaseSound(hub.getSound(name, false));
    for (int call = 0; call < 8; ++call) hub.retireSounds(5);
    EXPECT_EQ(device.liveBuffers(), 1);
    EXPECT_EQ(sample->slot() != 0, true);
    hub.releaseSound(sample);
    hub.retireSounds(5);
    EXPECT_EQ(device.liveBuffers(), 0);
}

TEST_F(DeviceHubSoundTest, RefusesOtherNamesAndUnknownSounds) {
    EXPECT_EQ(hub.getSound("music.mp3", false), nullptr);
    EXPECT_EQ(hub.getSound("missing.wav", false), nullptr);
    Sound stranger(&device);
    hub.releaseSound(&stranger);
    EXPECT_EQ(hub.createSoundDevice("OpenAL"), nullptr);
}
