#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/math/Vector.h"
#include "scene/Seats.h"
#include "scene/SeatSource.h"

namespace tessary {

class Player;

std::optional<BotKind> botKindFromName(std::string_view name);
std::string_view botKindName(BotKind kind);  // "easy", ...

// A computer player: one more source of a seat's input. It reads only the game's state (the
// players, the round) and a hash of (seed, its update count, seat), so it does the same on
// every run with the same seed and a replay of its frames is exact.
//
// It picks the rival to go for (near, and near the edge), walks round to the rival's centre
// side so that its headbutt drives the rival outwards, and butts when the rival is in reach
// and in line. It asks the physics' own ground probe whether the ground goes on where its
// momentum and heading take it, and heads back to the centre when not. The levels differ by
// reaction time (how often it looks again), aim tolerance and how early it turns from the
// edge. Against a rival that faces it in reach it feints, circles or waits for the rival's
// headbutt to miss, so two computer players never stand off for long.
class Bot : public SeatSource {
public:
    Bot(BotKind kind, std::uint64_t seed);

    SeatInput next(int seat, const InputFrame& local, std::uint64_t update) override;
    // A new round: a new seed, and everything it remembered is forgotten.
    void restart(std::uint64_t seed);
    BotKind kind() const { return kind_; }

private:
    std::uint32_t decide(int seat);
    std::uint32_t mash(int seat);
    // A pseudo-random number from (seed, tick, seat, salt).
    std::uint64_t hash(int seat, std::uint64_t salt) const;
    void plan(int seat, const Player& me);

    BotKind kind_;
    std::uint64_t seed_;
    std::uint64_t tick_ = 0;
    std::uint32_t held_ = 0;
    // What the last look saw and decided.
    int target_ = -1;
    Vector aimAt_;           // where the target was (easier levels look less often)
    Vector targetVelocity_;  // how it moved
    std::uint64_t nextLook_ = 0;
    int circle_ = 1;  // +1 or -1: which way round the target it circles
    std::uint64_t feintUntil_ = 0;
    std::uint64_t waitUntil_ = 0;
    std::uint64_t standoff_ = 0;     // ticks spent in reach of a rival that faces it
    int stuck_ = 0;                  // ticks spent walking without getting anywhere
    std::uint64_t directUntil_ = 0;  // going straight at the rival (the way round was blocked)
};

}  // namespace tessary
