#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace tessary {

// The four players by key set ("*keytype"): what each is called and the colour of its figure
// (0xAARRGGBB).
struct Seat {
    std::string_view name;
    std::uint32_t colour;
};

inline constexpr std::array<Seat, 4> kSeats{{
    {"RED", 0xFFE43E3A},
    {"BLUE", 0xFF3C6EE1},
    {"GREEN", 0xFF46B450},
    {"YELLOW", 0xFFF5BE28},
}};

// What drives a computer seat: three levels of play, a seat that joins and never presses
// anything (for measuring), and a seeded button-masher.
enum class BotKind { Idle, Random, Easy, Medium, Hard };

// The key sets that joined on the title. Until a join screen has started a game every key set
// takes part, so scenes without one behave as always. The application keeps one for its run.
class Roster {
public:
    bool decided() const { return decided_; }
    bool joined(int seat) const {
        return !decided_ || (seat >= 0 && seat < 4 && (mask_ >> seat & 1));
    }
    void decide(unsigned mask) {
        decided_ = true;
        mask_ = mask;
        // A tally belongs to a player for as long as they stay joined.
        for (int seat = 0; seat < 4; ++seat)
            if (!(mask >> seat & 1)) wins_[std::size_t(seat)] = 0;
    }

    // Rounds each seat won since its player joined.
    int wins(int seat) const { return seat >= 0 && seat < 4 ? wins_[std::size_t(seat)] : 0; }
    void addWin(int seat) {
        if (seat >= 0 && seat < 4) ++wins_[std::size_t(seat)];
    }
    void clearWins(int seat) {
        if (seat >= 0 && seat < 4) wins_[std::size_t(seat)] = 0;
    }
    unsigned mask() const { return mask_; }
    // Puts back a roster saved with decided() and mask().
    void restore(bool decided, unsigned mask) {
        decided_ = decided;
        mask_ = mask;
    }
    // Seats a computer plays (they join whenever the players do), and how.
    void setComputer(int seat, BotKind kind) {
        if (seat < 0 || seat >= 4) return;
        computers_ |= 1u << seat;
        kinds_[static_cast<std::size_t>(seat)] = kind;
    }
    unsigned computers() const { return computers_; }
    bool computer(int seat) const { return seat >= 0 && seat < 4 && (computers_ >> seat & 1); }
    BotKind computerKind(int seat) const {
        return computer(seat) ? kinds_[static_cast<std::size_t>(seat)] : BotKind::Idle;
    }

private:
    unsigned computers_ = 0;
    std::array<BotKind, 4> kinds_{};
    bool decided_ = false;
    unsigned mask_ = 0;
    std::array<int, 4> wins_{};
};

}  // namespace tessary
