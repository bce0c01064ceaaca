#include "Effects.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tessary::assetgen {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A sound of `seconds` from a function of time, scaled so that its loudest sample is `peak`
// of full scale: effects sound over the music, and the sum must keep clear of clipping.
std::vector<int16_t> render(double seconds, double peak, const std::function<double(double)>& at) {
    std::vector<double> wave(size_t(seconds * kEffectRate));
    double sum = 0;
    for (size_t i = 0; i < wave.size(); ++i) sum += wave[i] = at(double(i) / kEffectRate);
    // Centred on zero: an offset only eats headroom when effects and music add up.
    const double dc = sum / double(std::max<size_t>(wave.size(), 1));
    double top = 1e-9;
    for (double& v : wave) top = std::max(top, std::fabs(v -= dc));
    std::vector<int16_t> out(wave.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = int16_t(std::lround(wave[i] / top * peak * 32767));
    return out;
}

// A sine whose frequency glides from f0 to f1 exponentially over `seconds`, phase kept.
struct Glide {
    double f0, f1, seconds, phase = 0;
    double next(double t) {
        double f = f0 * std::pow(f1 / f0, std::min(t / seconds, 1.0));
        phase += kTwoPi * f / kEffectRate;
        return std::sin(phase);
    }
};

struct Noise {
    uint32_t state;
    double next() {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1 << 23) - 1.0;
    }
};

// A short note with a quick attack and an exponential decay, with one octave overtone.
double bell(double t, double hz, double decay) {
    if (t < 0) return 0;
    double env = std::min(t / 0.004, 1.0) * std::exp(-t * decay);
    return env * (std::sin(kTwoPi * hz * t) * 0.8 + std::sin(kTwoPi * 2 * hz * t) * 0.2);
}

double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Notes (midi, start in seconds) played as bells.
std::vector<int16_t> notes(const std::vector<std::pair<int, double>>& seq, double seconds,
                           double decay, double peak) {
    return render(seconds, peak, [&](double t) {
        double v = 0;
        for (auto [midi, start] : seq) v += bell(t - start, noteHz(midi), decay);
        return v;
    });
}

}  // namespace

std::vector<Effect> soundEffects() {
    std::vector<Effect> out;

    // A whoosh: noise through a band that sweeps up, swelling and fading.
    Noise n1{11};
    double lp = 0, bp = 0;
    out.push_back({"swing.wav", render(0.18, 0.45, [&](double t) {
                       double cutoff = 400 + 3000 * t / 0.18;
                       double a = 1 - std::exp(-kTwoPi * cutoff / kEffectRate);
                       double x = n1.next();
                       lp += a * (x - lp);
                       bp += a * (lp - bp);
                       return (lp - bp) * 2.5 * std::sin(3.14159 * t / 0.18);
                   })});

    // A hit: a low thump falling in pitch under a sharp click of noise.
    Noise n2{23};
    Glide thump{180, 55, 0.12};
    // The loudest effect, the key moment of the game: well above the music around it.
    out.push_back({"hit.wav", render(0.22, 0.5, [&](double t) {
                       double body = thump.next(t) * std::exp(-t * 18);
                       double click = n2.next() * std::exp(-t * 90);
                       return body * 0.9 + click * 0.6;
                   })});

    // The fall: a whistle gliding down an octave and a half, with a little vibrato.
    Glide whistle{1500, 520, 0.9};
    out.push_back({"fall.wav", render(0.9, 0.35, [&](double t) {
                       double env = std::min(t / 0.03, 1.0) * std::min((0.9 - t) / 0.1, 1.0);
                       return whistle.next(t) * env * (1 + 0.05 * std::sin(kTwoPi * 7 * t));
                   })});

    // The return: a quick pop rising in pitch.
    Glide pop{300, 1200, 0.08};
    out.push_back(
        {"pop.wav", render(0.12, 0.45, [&](double t) { return pop.next(t) * std::exp(-t * 30); })});

    out.push_back({"join.wav", notes({{72, 0}, {79, 0.07}}, 0.3, 14, 0.4)});
    out.push_back({"beep.wav", notes({{81, 0}}, 0.22, 16, 0.4)});
    out.push_back({"go.wav", notes({{84, 0}, {88, 0}, {91, 0}}, 0.6, 6, 0.45)});
    out.push_back({"ko.wav", notes({{76, 0}, {72, 0.08}, {67, 0.16}}, 0.45, 10, 0.45)});
    out.push_back(
        {"win.wav",
         notes({{67, 0}, {72, 0.15}, {76, 0.3}, {79, 0.45}, {76, 0.65}, {79, 0.8}, {84, 0.8}}, 1.8,
               3.2, 0.45)});
    out.push_back({"move.wav", notes({{88, 0}}, 0.06, 60, 0.3)});
    return out;
}

}  // namespace tessary::assetgen
