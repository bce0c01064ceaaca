#pragma once
#include <array>
#include <cstdint>

namespace tessary {

// Everything the players do in one update, sampled once before the update from whatever
// drives each seat (keys and controllers, the input script through them, a computer player,
// a replay). Game objects read this and nothing else: the simulation is a function of these
// frames, so a run can be recorded, replayed and (later) exchanged over a network.

// Action bits of a seat. The first four steer a player (the bits of a key set, in order);
// the others drive the screens around a round.
namespace act {
inline constexpr std::uint32_t Walk = 0x001;
inline constexpr std::uint32_t TurnLeft = 0x002;   // heading increases
inline constexpr std::uint32_t TurnRight = 0x004;  // heading decreases
inline constexpr std::uint32_t Butt = 0x008;
inline constexpr std::uint32_t Start = 0x010;    // space, a controller's Start
inline constexpr std::uint32_t Back = 0x020;     // Escape, a controller's Back
inline constexpr std::uint32_t Pause = 0x040;    // P, Pause, a controller's Start
inline constexpr std::uint32_t Up = 0x080;       // a menu's up: the up arrow, d-pad or stick up
inline constexpr std::uint32_t Down = 0x100;     // a menu's down
inline constexpr std::uint32_t Confirm = 0x200;  // Enter, a controller's A
inline constexpr std::uint32_t Restart = 0x400;  // R (from the pause)
inline constexpr std::uint32_t Title = 0x800;    // Q (from the pause), a controller's Back
inline constexpr std::uint32_t Left = 0x1000;    // a menu's left: the arrow, d-pad or stick
inline constexpr std::uint32_t Right = 0x2000;   // a menu's right
inline constexpr std::uint32_t Cancel = 0x4000;  // a menu's way back: Backspace, a controller's B
inline constexpr std::uint32_t Steering = Walk | TurnLeft | TurnRight | Butt;
inline constexpr std::uint32_t All = 0x7FFF;  // every action a frame may hold
}  // namespace act

// One seat's actions in one update.
struct SeatInput {
    std::uint32_t held = 0;     // down when the frame was sampled
    std::uint32_t pressed = 0;  // went down since the frame before, even if already up again

    // Held, or tapped between two frames: a press however short is seen once.
    bool active(std::uint32_t bits) const { return ((held | pressed) & bits) != 0; }
    bool began(std::uint32_t bits) const { return (pressed & bits) != 0; }
    bool operator==(const SeatInput&) const = default;
};

struct InputFrame {
    static constexpr int kSeats = 4;

    std::array<SeatInput, kSeats> seats{};
    // The keys of the keyboard no seat owns (space, Escape, P, R, Q, arrows, Enter, Backspace) as the
    // menu actions they stand for.
    SeatInput shared{};
    // Seats a game controller drives now (bit per seat): prompts name its buttons.
    std::uint8_t controllers = 0;

    // Any seat or the shared keys.
    bool anyActive(std::uint32_t bits) const {
        bool any = shared.active(bits);
        for (const SeatInput& s : seats) any = any || s.active(bits);
        return any;
    }
    bool anyBegan(std::uint32_t bits) const {
        bool any = shared.began(bits);
        for (const SeatInput& s : seats) any = any || s.began(bits);
        return any;
    }
    // A seat's input; nothing for a number out of range.
    SeatInput seat(int n) const {
        return n >= 0 && n < kSeats ? seats[static_cast<std::size_t>(n)] : SeatInput{};
    }
    bool hasController(int n) const { return n >= 0 && n < kSeats && (controllers >> n & 1); }
    bool operator==(const InputFrame&) const = default;
};

}  // namespace tessary
