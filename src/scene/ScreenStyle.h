#pragma once
#include <cmath>
#include <cstdint>

namespace tessary {

// What the join screen and the round's HUD share besides the seats' own colours (0xAARRGGBB).
inline constexpr std::uint32_t kPanel = 0xFF1C1C28;
inline constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// Prompts blink: shown for 0.7 s of every second.
inline bool blinkShown(float seconds) { return std::fmod(seconds, 1.0f) < 0.7f; }

}  // namespace tessary
