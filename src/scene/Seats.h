#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace tessary {

// The four places at the keyboard, by key set: who the player is called, the colour of the
// figure (0xAARRGGBB) and the keys to show.
struct Seat {
    std::string_view name;
    std::uint32_t colour;
    std::string_view keys;   // walk, turn left and turn right
    std::string_view butt;   // the headbutt key, which also joins
};

inline constexpr std::array<Seat, 4> kSeats{{
    {"RED", 0xFFE43E3A, "ARROWS", "DOWN"},
    {"BLUE", 0xFF3C6EE1, "W A D", "S"},
    {"GREEN", 0xFF46B450, "T F H", "G"},
    {"YELLOW", 0xFFF5BE28, "I J L", "K"},
}};

// The key sets that joined on the title. Until a join screen has started a game every key set
// takes part, so scenes without one behave as always.
class Roster {
public:
    static bool decided() { return decided_; }
    static bool joined(int seat) { return !decided_ || (seat >= 0 && seat < 4 && (mask_ >> seat & 1)); }
    static void decide(unsigned mask) {
        decided_ = true;
        mask_ = mask;
    }
    static void forget() {
        decided_ = false;
        mask_ = 0;
    }

private:
    static inline bool decided_ = false;
    static inline unsigned mask_ = 0;
};

}  // namespace tessary
