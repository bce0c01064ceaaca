#pragma once
#include <array>

namespace tessary {

// The scoring of a round, apart from the figures that play it. Seats 0 to 3; times are the
// round's own playing time in seconds.
//
// A seat knocked out (fallen and come back) gives a point to the last seat whose headbutt
// struck it within the credit time before; without such a strike it loses a point itself.
// The first seat to reach the target score wins. With a time limit, the seat leading alone
// when time runs out wins; on a tie play goes on (sudden death) until a knock-out leaves one
// seat leading alone.
class StateIo;

class RoundRules {
public:
    static constexpr int kSeats = 4;
    static constexpr int kNobody = -1;

    // seats: bit i set when seat i takes part. timeLimit 0: no limit.
    RoundRules(unsigned seats, int targetScore, float timeLimit, float creditTime = 5.0f);

    void struck(int victim, int striker, float now);
    // Returns the seat that scored, or kNobody for a self-knock-out.
    int knockedOut(int victim, float now);
    // Looks at the clock: the time limit may end the round.
    void advance(float now);
    // A self-knock-out never takes a score below this (none unless set).
    void setScoreFloor(int floor) {
        floored_ = true;
        floor_ = floor;
    }

    bool playing(int seat) const { return seat >= 0 && seat < kSeats && (seats_ >> seat & 1); }
    unsigned seats() const { return seats_; }
    int score(int seat) const { return scores_[seat]; }
    int winner() const { return winner_; }
    bool over() const { return winner_ != kNobody; }
    bool suddenDeath() const { return suddenDeath_; }
    int targetScore() const { return target_; }
    float timeLimit() const { return timeLimit_; }
    // Seconds left on the clock (0 without a limit or once it ran out).
    float timeLeft(float now) const;
    void exchangeState(StateIo& io);

private:
    // The seat leading alone, or kNobody on a tie.
    int soleLeader() const;

    unsigned seats_;
    int target_;
    float timeLimit_;
    float credit_;
    std::array<int, kSeats> scores_{};
    std::array<int, kSeats> lastStriker_{kNobody, kNobody, kNobody, kNobody};
    std::array<float, kSeats> struckAt_{};
    int winner_ = kNobody;
    bool suddenDeath_ = false;
    bool floored_ = false;
    int floor_ = 0;
};

}  // namespace tessary
