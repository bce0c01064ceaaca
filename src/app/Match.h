#pragma once
#include <cstdint>
#include <vector>

#include "scene/Seats.h"

namespace tessary {

class Application;
class Bot;

// Headless matches for measuring (--bots with --rounds): rounds of the game section straight
// away, back to back, with the computer players in their seats; each round prints one line on
// standard output:
//   round=K seed=S winner=SEAT scores=A,B,... seconds=T selfko=A,B,...
// (T in game seconds). Round K plays with seed S+K-1, so any round plays alone again with
// --rounds 1 --seed S+K-1. A round still undecided after kMaxSeconds ends with winner=none.
class Match {
public:
    static constexpr float kMaxSeconds = 600.0f;

    Match(std::vector<Bot*> bots, std::uint64_t seed, std::uint32_t rounds)
        : bots_(std::move(bots)), seed_(seed), rounds_(rounds) {}
    // Seats the computer players and starts the first round.
    void begin(Application& app);
    // After every update: a round that is over prints its line and the next one starts.
    // False once the last round is over.
    bool afterUpdate(Application& app);
    // The run stops (--frames) mid-round: that round's line, with winner=none.
    void stopped(Application& app);

private:
    void report(Application& app);
    void startRound(Application& app);

    std::vector<Bot*> bots_;  // seat by seat; owned by the application
    std::uint64_t seed_;
    std::uint32_t rounds_;
    std::uint32_t round_ = 0;  // the round being played, from 1
    std::uint32_t reported_ = 0;
};

}  // namespace tessary
