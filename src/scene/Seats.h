#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace tessary {

// The four places at the keyboard, by key set: who the player is called, the colour of the
// figure (0xAARRGGBB) and the keys as the join screen shows them.
struct Seat {
    std::string_view name;
    std::uint32_t colour;
    std::string_view moveLine;  // walk, turn left and turn right
    std::string_view buttLine;  // the headbutt key, which also joins
    std::string_view joinLine;
};

inline constexpr std::array<Seat, 4> kSeats{{
    {"RED", 0xFFE43E3A, "MOVE ARROWS", "BUTT DOWN", "PRESS DOWN"},
    {"BLUE", 0xFF3C6EE1, "MOVE W A D", "BUTT S", "PRESS S"},
    {"GREEN", 0xFF46B450, "MOVE T F H", "BUTT G", "PRESS G"},
    {"YELLOW", 0xFFF5BE28, "MOVE I J L", "BUTT K", "PRESS K"},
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
