/*
 * Synthesises the two looping music tracks. Melody text is parsed into notes and chord names into
 * triads. Each note is rendered by an oscillator through a one-pole low-pass, an ADSR envelope and
 * optional vibrato into a wrapping stereo float buffer. Drum voices draw on one shared
 * pseudo-random generator, which each compose function reseeds, so the result is the same on every
 * run. finish removes the DC offset, scales the peak and quantises to 16-bit samples.
 */
#include "Music.h"

#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace tessary::assetgen {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A stereo buffer that wraps: whatever rings past the end sounds again at the start, so
// the loop has no seam.
struct Mix {
    std::vector<float> l, r;
    explicit Mix(size_t n) : l(n), r(n) {}
    // The index wraps modulo the length, so the buffer must not be empty. The gain 0.5 * 1.41 puts
    // about 0.705 on each side at pan 0, while pan -1 gives the left 1.41 and the right nothing.
    void add(size_t i, float v, float pan) {  // pan -1 left .. 1 right
        i %= l.size();
        l[i] += v * (1 - pan) * 0.5f * 1.41f;
        r[i] += v * (1 + pan) * 0.5f * 1.41f;
    }
};

// Equal temperament with MIDI 69 at 440 Hz; 81 gives 880.
double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Counts semitones from C and applies '#' and then 'b'. The octave is read with atoi, so a missing
// number means octave 0. With C4 = 60, "G#5" gives 7 + 1 + 12*6 = 80. Any text not starting with A
// to G returns -1.
int parseNote(const std::string& s) {
    if (s.empty() || s[0] < 'A' || s[0] > 'G') return -1;  // R: a rest
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};     // A B C D E F G
    int n = base[s[0] - 'A'];
    size_t i = 1;
    if (i < s.size() && s[i] == '#') n++, i++;
    if (i < s.size() && s[i] == 'b') n--, i++;
    return n + 12 * (std::atoi(s.c_str() + i) + 1);
}

struct Note {
    double beat, length;
    int midi;
};

// "E5:1 D5:0.5 R:1 | ..." : note name and octave (or R for a rest), length in beats.
std::vector<Note> parseMelody(std::string text) {
    std::replace(text.begin(), text.end(), '|', ' ');  // bar lines are for the reader
    std::vector<Note> out;
    std::istringstream in(text);
    std::string tok;
    double beat = 0;
    // beat is the running start time. A rest adds its length to it but adds no note.
    while (in >> tok) {
        auto colon = tok.find(':');
        double len = std::atof(tok.c_str() + colon + 1);
        int m = parseNote(tok.substr(0, colon));
        if (m >= 0) out.push_back({beat, len, m});
        beat += len;
    }
    return out;
}

// Chord tones (midi, root octave 3) of names like C, Am, G#m, E.
std::vector<int> chordTones(const std::string& name) {
    // A trailing 'm' makes the chord minor. The root sits in octave 3: "Am" gives 57, 60, 64 and
    // "E" gives 52, 56, 59.
    bool minor = name.size() > 1 && name.back() == 'm';
    int root = parseNote(name.substr(0, minor ? name.size() - 1 : name.size()) + "3");
    return {root, root + (minor ? 3 : 4), root + 7};
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// Rises linearly to 1 over attack, falls to sustain over decay, then holds. Past held it is scaled
// by a ramp that reaches zero after release, so a note let go in mid-attack fades from its current
// level. With decay 0.2 and sustain 0.7, 0.1 s into the decay the level is 0.85.
struct Envelope {
    double attack, decay, sustain, release;
    double at(double t, double held) const {
        double v;
        if (t < attack)
            v = t / attack;
        else if (t < attack + decay)
            v = 1 - (1 - sustain) * (t - attack) / decay;
        else
            v = sustain;
        if (t > held) v *= std::max(0.0, 1 - (t - held) / release);
        return v;
    }
};

enum class Wave { Pulse, Triangle, Saw, Sine };

// phase counts cycles and only its fraction is used. Pulse is high for the duty fraction of each
// cycle. Triangle climbs from -1 to 1 by half a cycle and falls back.
double osc(Wave w, double phase, double duty) {
    double p = phase - std::floor(phase);
    switch (w) {
        case Wave::Pulse:
            return p < duty ? 1.0 : -1.0;
        case Wave::Triangle:
            return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        case Wave::Saw:
            return 2 * p - 1;
        case Wave::Sine:
            return std::sin(kTwoPi * p);
    }
    return 0;
}

struct Instrument {
    Wave wave;
    // duty is read only by the Pulse wave.
    double duty;
    Envelope env;
    double volume;
    double cutoff;   // one-pole low-pass, Hz
    double vibrato;  // depth in semitones, after a short delay
    float pan;
};

// Renders seconds plus the release time, so each note's tail rings past its length. The filter
// coefficient is 1 - exp(-2*pi*cutoff/rate): 3000 Hz at 22050 gives about 0.575. Phase is
// accumulated, so vibrato bends the pitch without a jump.
void playNote(Mix& mix, const Instrument& ins, double start, double seconds, int midi) {
    double hz = noteHz(midi);
    size_t s0 = size_t(start * kMusicRate);
    size_t n = size_t((seconds + ins.env.release) * kMusicRate);
    double phase = 0, lp = 0;
    double a = 1 - std::exp(-kTwoPi * ins.cutoff / kMusicRate);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kMusicRate;
        // Vibrato in semitones; 2^(v/12) ~ 1 + v ln2 / 12 for the small depths used here.
        double vib = ins.vibrato > 0 && t > 0.18 ? ins.vibrato * std::sin(kTwoPi * 5.5 * t) : 0;
        phase += hz * (1 + vib * 0.057762265) / kMusicRate;
        double v = osc(ins.wave, phase, ins.duty);
        // The one-pole low-pass moves the fraction a of the way to the oscillator each sample.
        lp += a * (v - lp);
        mix.add(s0 + i, float(lp * ins.env.at(t, seconds) * ins.volume), ins.pan);
    }
}

// Linear congruential state shared by all noise drums. Each compose function sets its own seed
// first.
uint32_t rng = 12345;
double noise() {
    rng = rng * 1664525u + 1013904223u;
    // The top 24 bits over 2^23 give [0, 2); subtracting one gives [-1, 1).
    return double(rng >> 8) / double(1 << 23) - 1.0;
}

// 0.3 s of sine whose pitch falls from 155 Hz toward 45 Hz, with an exponential fade, centred.
void kick(Mix& mix, double start, double vol) {
    size_t s0 = size_t(start * kMusicRate);
    double phase = 0;
    for (int i = 0; i < kMusicRate * 0.3; ++i) {
        double t = double(i) / kMusicRate;
        double hz = 45 + 110 * std::exp(-t * 30);
        phase += hz / kMusicRate;
        mix.add(s0 + i, float(std::sin(kTwoPi * phase) * std::exp(-t * 9) * vol), 0);
    }
}

// 0.22 s of noise minus half the previous sample, plus a 190 Hz tone that fades faster, panned
// slightly right.
void snare(Mix& mix, double start, double vol) {
    size_t s0 = size_t(start * kMusicRate);
    double prev = 0;
    for (int i = 0; i < kMusicRate * 0.22; ++i) {
        double t = double(i) / kMusicRate;
        double nz = noise();
        double hp = nz - prev * 0.5;
        prev = nz;
        double v =
            hp * std::exp(-t * 18) * 0.8 + std::sin(kTwoPi * 190 * t) * std::exp(-t * 30) * 0.5;
        mix.add(s0 + i, float(v * vol), 0.1f);
    }
}

// 0.08 s of the difference between successive noise samples, a bright hiss, fading at the given
// rate and panned left.
void hat(Mix& mix, double start, double vol, double decay) {
    size_t s0 = size_t(start * kMusicRate);
    double prev = 0;
    for (int i = 0; i < kMusicRate * 0.08; ++i) {
        double t = double(i) / kMusicRate;
        double nz = noise();
        double v = (nz - prev) * 0.5 * std::exp(-t * decay);
        prev = nz;
        mix.add(s0 + i, float(v * vol), -0.3f);
    }
}

// Centres the mix on zero (the instruments' envelopes leave an offset that only eats
// headroom), scales it to its peak and converts it to 16-bit samples. The peak leaves room
// for the effects on top: music and the hit together stay below full scale.
constexpr float kMusicPeak = 0.45f;

Loop finish(const Mix& mix, int channels) {
    const size_t n = mix.l.size();
    double sumL = 0, sumR = 0;
    for (size_t i = 0; i < n; ++i) sumL += mix.l[i], sumR += mix.r[i];
    // The DC offset of each channel is its mean. max(n, 1) avoids dividing by zero on an empty
    // buffer.
    float dcL = float(sumL / double(std::max<size_t>(n, 1)));
    float dcR = float(sumR / double(std::max<size_t>(n, 1)));
    // For mono both channels share one offset, so the averaged downmix comes out centred.
    if (channels != 2) dcL = dcR = (dcL + dcR) * 0.5f;
    // Starting at 1e-6 keeps the gain finite on silence. The gain g maps the largest deviation to
    // kMusicPeak.
    float peak = 1e-6f;
    for (size_t i = 0; i < n; ++i)
        peak = std::max({peak, std::fabs(mix.l[i] - dcL), std::fabs(mix.r[i] - dcR)});
    float g = kMusicPeak / peak;
    Loop loop{channels, {}};
    loop.samples.reserve(n * channels);
    // Clamps to [-1, 1] after gain, then scales to 16-bit.
    auto q = [g](float v) { return int16_t(std::lround(std::clamp(v * g, -1.0f, 1.0f) * 32767)); };
    for (size_t i = 0; i < n; ++i) {
        if (channels == 2) {
            loop.samples.push_back(q(mix.l[i] - dcL));
            loop.samples.push_back(q(mix.r[i] - dcR));
        } else {
            loop.samples.push_back(q((mix.l[i] - dcL + mix.r[i] - dcR) * 0.5f));
        }
    }
    return loop;
}

}  // namespace

// At 96 bpm a beat is 0.625 s. The 12 chords take one 4-beat bar each: 48 beats, 30 s, 661500
// samples per channel. The melody also spans 12 bars.
Loop composeTitleTheme() {
    const double bpm = 96, beat = 60 / bpm;
    const auto chords = words("C Am F G C Em F G Am F G C");
    const char* melody =
        "E5:1 D5:0.5 C5:0.5 G4:2 | A4:1 C5:1 E5:1.5 D5:0.5 | C5:1 A4:1 F4:1 A4:1 | B4:1.5 C5:0.5 D5:2 |"
        "E5:1 G5:1 E5:1 C5:1 | B4:1 G4:1 E5:2 | F5:1 E5:0.5 D5:0.5 C5:1 A4:1 | G4:1 B4:1 D5:1 F5:1 |"
        "E5:1.5 D5:0.5 C5:1 E5:1 | A5:2 G5:1 F5:1 | E5:1 D5:1 B4:1 D5:1 | C5:3 R:1";
    const size_t total = size_t(chords.size() * 4 * beat * kMusicRate);
    Mix mix(total);
    rng = 777;

    Instrument lead{Wave::Triangle, 0.5, {0.02, 0.2, 0.7, 0.25}, 0.55, 3000, 0.12, -0.2f};
    Instrument bell{Wave::Sine, 0.5, {0.005, 0.4, 0.0, 0.3}, 0.25, 6000, 0, 0.2f};
    Instrument arp{Wave::Pulse, 0.3, {0.005, 0.15, 0.25, 0.1}, 0.12, 1800, 0, 0.45f};
    Instrument bass{Wave::Triangle, 0.5, {0.01, 0.3, 0.6, 0.1}, 0.5, 900, 0, 0};
    for (const Note& n : parseMelody(melody)) {
        // The lead holds 95% of each note's length, leaving small gaps. The bell strikes the same
        // note an octave up as a 0.05 s ping that rings through its release.
        playNote(mix, lead, n.beat * beat, n.length * beat * 0.95, n.midi);
        playNote(mix, bell, n.beat * beat, 0.05, n.midi + 12);
    }
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        auto tones = chordTones(chords[bar]);
        double t0 = bar * 4 * beat;
        // The bass plays the root an octave down on beats 1 and 3; in odd bars the second note is
        // the fifth.
        playNote(mix, bass, t0, 1.8 * beat, tones[0] - 12);
        playNote(mix, bass, t0 + 2 * beat, 1.8 * beat, tones[0] - 12 + (bar % 2 ? 7 : 0));
        const int order[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        // Eighth notes cycle through the chord tones an octave up in the fixed order.
        for (int k = 0; k < 8; ++k)
            playNote(mix, arp, t0 + k * 0.5 * beat, 0.4 * beat, tones[order[k]] + 12);
        // Kicks fall on beat 1 and halfway through beat 3, hats on each off-beat and the snare on
        // beat 4.
        kick(mix, t0, 0.5);
        kick(mix, t0 + 2.5 * beat, 0.35);
        for (int k = 0; k < 4; ++k) hat(mix, t0 + k * beat + 0.5 * beat, 0.25, 60);
        snare(mix, t0 + 3 * beat, 0.18);
    }
    return finish(mix, 2);
}

// At 132 bpm a beat is about 0.4545 s. 16 bars give 64 beats, about 29.09 s, or 641454 samples.
// The length is then cut one sample at a time until adpcmLengthFits accepts it. The Mix wraps, so
// the cut only folds the tail into the start.
Loop composeGameTheme() {
    const double bpm = 132, beat = 60 / bpm;
    const auto chords = words("Am F C G Am F C G F G Em Am Dm E Am E");
    const char* melody =
        "A4:0.5 C5:0.5 E5:0.5 A5:0.5 G5:1 E5:1 | F5:0.5 E5:0.5 C5:0.5 A4:0.5 C5:1 F5:1 |"
        "E5:0.5 G5:0.5 E5:0.5 C5:0.5 D5:1 E5:1 | D5:1.5 B4:0.5 G4:1 R:1 |"
        "A4:0.5 C5:0.5 E5:0.5 A5:0.5 B5:1 A5:1 | C6:0.5 A5:0.5 F5:0.5 C5:0.5 A5:1 G5:1 |"
        "G5:0.5 E5:0.5 C5:0.5 E5:0.5 G5:1 C6:1 | B5:1.5 A5:0.5 G5:1 D5:1 |"
        "C5:1 F5:1 A5:1.5 G5:0.5 | B4:1 D5:1 G5:1.5 F5:0.5 | E5:1 G5:0.5 B5:0.5 A5:1 G5:1 | A5:2 E5:1 C5:1 |"
        "D5:0.5 F5:0.5 A5:0.5 D6:0.5 C6:1 A5:1 | G#5:1 B5:1 E5:1 D5:1 |"
        "C5:0.5 E5:0.5 A5:0.5 C6:0.5 B5:1 A5:1 | G#5:1.5 E5:0.5 B4:1 G#4:1";
    size_t total = size_t(chords.size() * 4 * beat * kMusicRate);
    while (!adpcmLengthFits(total)) --total;
    Mix mix(total);
    rng = 4242;

    Instrument lead{Wave::Pulse, 0.25, {0.01, 0.12, 0.55, 0.08}, 0.42, 3500, 0.15, 0};
    Instrument echo{Wave::Pulse, 0.5, {0.01, 0.1, 0.4, 0.08}, 0.14, 2200, 0, 0};
    Instrument bass{Wave::Saw, 0.5, {0.005, 0.12, 0.5, 0.05}, 0.45, 700, 0, 0};
    Instrument pad{Wave::Triangle, 0.5, {0.08, 0.3, 0.5, 0.3}, 0.10, 1500, 0, 0};
    for (const Note& n : parseMelody(melody)) {
        playNote(mix, lead, n.beat * beat, n.length * beat * 0.9, n.midi);
        // The echo repeats each melody note 0.75 beat later, quieter and shorter.
        playNote(mix, echo, (n.beat + 0.75) * beat, n.length * beat * 0.6, n.midi);
    }
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        auto tones = chordTones(chords[bar]);
        double t0 = bar * 4 * beat;
        for (int k = 0; k < 8; ++k)
            playNote(mix, bass, t0 + k * 0.5 * beat, 0.4 * beat, tones[0] - 12 + (k % 2 ? 12 : 0));
        // The pad holds all three chord tones an octave up for most of the bar.
        for (int t : tones) playNote(mix, pad, t0, 3.8 * beat, t + 12);
        // Kicks fall on every beat and snares on beats 2 and 4. Every fourth bar adds a softer
        // snare halfway through beat 4.
        for (int k = 0; k < 4; ++k) kick(mix, t0 + k * beat, k % 2 ? 0.6 : 0.8);
        snare(mix, t0 + 1 * beat, 0.45);
        snare(mix, t0 + 3 * beat, 0.45);
        if (bar % 4 == 3) snare(mix, t0 + 3.5 * beat, 0.3);
        for (int k = 0; k < 8; ++k) hat(mix, t0 + k * 0.5 * beat, k % 2 ? 0.35 : 0.2, 70);
    }
    return finish(mix, 1);
}

}  // namespace tessary::assetgen
