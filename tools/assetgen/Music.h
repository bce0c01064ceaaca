#pragma once
#include <cstdint>
#include <vector>

namespace tessary::assetgen {

constexpr int kMusicRate = 22050;

// A loop of music: interleaved 16-bit samples whose end runs seamlessly into its start.
struct Loop {
    int channels;
    std::vector<int16_t> samples;
    double seconds() const { return double(samples.size()) / channels / kMusicRate; }
};

// The calm title theme (stereo) and the quicker game theme (mono), composed from a
// melody, a bass line, chords and drums, each voice a simple synthesised instrument.
Loop composeTitleTheme();
Loop composeGameTheme();

}  // namespace tessary::assetgen
