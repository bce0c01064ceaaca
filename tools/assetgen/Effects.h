#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tessary::assetgen {

// Short sound effects, synthesised: mono 16-bit at the mixer's own rate (44100 Hz), so they
// reach the mix sample for sample.
constexpr int kEffectRate = 44100;

struct Effect {
    std::string name;  // the WAV file's name in sfx.bin
    std::vector<int16_t> samples;
};

// Headbutt swing, hit, fall whistle, respawn pop, join, countdown beep, "GO", knock-out, win
// fanfare and menu move.
std::vector<Effect> soundEffects();

}  // namespace tessary::assetgen
