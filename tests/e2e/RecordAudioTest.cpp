// The title music, recorded from the real program, is the music file as composed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/Archive.h"
#include "files/Stream.h"
#include "support/Program.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
namespace test = tessary::test;

// A decoded WAV file; rate and channels stay 0 when no fmt chunk is found, which the checks in the
// test catch.
struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;  // interleaved
};

// Little-endian read of 1 to 4 bytes, building the value from the last byte down; the bytes 44 AC
// 00 00 give 44100.
std::uint32_t le(const std::string& s, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

// A 16-bit PCM WAV file; chunks are walked as the game does, without pad bytes.
Pcm parseWav(const std::string& file) {
    Pcm pcm;
    // Anything shorter than the RIFF header or without its tag decodes as empty.
    if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0) return pcm;
    // Skips the 12-byte RIFF header; each chunk then has an 8-byte header, a 4-byte id and a
    // 4-byte size.
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::string id = file.substr(at, 4);
        const std::uint32_t size = le(file, at + 4, 4);
        const std::size_t body = at + 8;
        // In fmt the channel count follows the 2-byte format tag, and the sample rate follows
        // that.
        if (id == "fmt " && body + 16 <= file.size()) {
            pcm.channels = static_cast<int>(le(file, body + 2, 2));
            pcm.rate = static_cast<int>(le(file, body + 4, 4));
        } else if (id == "data") {
            // Sizes past the end of the file are cut to what is there, then halved into 16-bit
            // samples; an odd trailing byte is dropped.
            const std::size_t n = std::min<std::size_t>(size, file.size() - body) / 2;
            pcm.samples.resize(n);
            std::memcpy(pcm.samples.data(), file.data() + body, n * 2);
        }
        at = body + size;
    }
    return pcm;
}

std::string readStream(tessary::Stream& stream) {
    // Sized to the whole stream, then shrunk to what read returned; a negative result leaves it
    // empty.
    std::string data(static_cast<std::size_t>(stream.size()), '\0');
    data.resize(static_cast<std::size_t>(std::max(0, stream.read(data.data(), stream.size()))));
    return data;
}

TEST(RecordAudioTest, TitleRecordingFollowsTheTitleMusic) {
    const test::TempFolder dir;
    const fs::path out = dir / "title.wav";
    ASSERT_EQ(test::runProgram("--headless --step 16 --frames 300 --record-audio " + out.string() +
                                   " --data " + TESSARY_BINARY_DIR,
                               dir)
                  .status,
              0);
    const Pcm rec = parseWav(test::readFile(out));

    // Registers the built sound archive so that openFile finds title.wav inside it.
    ASSERT_TRUE(tessary::registerArchiveFile(std::string(TESSARY_BINARY_DIR) + "/sfx.bin"));
    auto source = tessary::openFile("title.wav");
    ASSERT_TRUE(source);
    const Pcm music = parseWav(readStream(*source));

    ASSERT_EQ(rec.rate, 44100);
    ASSERT_EQ(rec.channels, 2);
    ASSERT_GT(music.rate, 0);
    ASSERT_GT(music.channels, 0);
    // Compares the first two seconds: 88200 frames, which takes 176400 interleaved stereo samples
    // in the recording.
    const std::size_t frames = 2 * 44100;
    ASSERT_GE(rec.samples.size(), frames * 2);

    // Left channels, the music resampled linearly to the recording's rate.
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        // Maps a recording frame onto the music's timeline; with music at 22050 Hz, frame 3 falls
        // at 1.5 and blends music frames 1 and 2 half and half.
        const double pos = static_cast<double>(i) * music.rate / rec.rate;
        const auto k = static_cast<std::size_t>(pos);
        // Both neighbouring music frames must exist before the blend reads them.
        ASSERT_LT((k + 1) * music.channels, music.samples.size());
        const double f = pos - k;
        const double y = (1 - f) * music.samples[k * music.channels] +
                         f * music.samples[(k + 1) * music.channels];
        const double x = rec.samples[i * 2];
        sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y;
    }
    const double n = static_cast<double>(frames);
    // Pearson correlation from the running sums; 0.99 or more means the recording follows the
    // music's shape whatever its volume.
    const double cov = sxy - sx * sy / n;
    const double varX = sxx - sx * sx / n, varY = syy - sy * sy / n;
    ASSERT_GT(varX, 0.0) << "the recording is silent";
    EXPECT_GE(cov / std::sqrt(varX * varY), 0.99);
}

}  // namespace
