/*
 * Keeps a round's score. struck records which seat last hit another and when. knockedOut turns
 * that into a point for the striker within credit_ seconds, or a point off the victim. advance
 * checks the clock for a time-limit win or for sudden death. Once winner_ is set, every mutator
 * returns early.
 */
#include "scene/RoundRules.h"

#include "scene/StateIo.h"

namespace tessary {

// Seats are masked to the low four bits, the target is at least 1, and a negative limit becomes 0,
// meaning no limit.
RoundRules::RoundRules(unsigned seats, int targetScore, float timeLimit, float creditTime)
    : seats_(seats & 0xF),
      target_(targetScore > 0 ? targetScore : 1),
      timeLimit_(timeLimit > 0 ? timeLimit : 0),
      credit_(creditTime) {}

void RoundRules::struck(int victim, int striker, float now) {
    // Strikes on oneself, or involving a seat that does not play, are ignored.
    if (over() || !playing(victim) || !playing(striker) || victim == striker) return;
    lastStriker_[victim] = striker;
    struckAt_[victim] = now;
}

int RoundRules::knockedOut(int victim, float now) {
    if (over() || !playing(victim)) return kNobody;
    const int striker = lastStriker_[victim];
    // A strike is cleared here, so it credits at most one knock-out.
    lastStriker_[victim] = kNobody;
    int scorer = kNobody;
    // With credit 5, a strike at 10.0 followed by a knock-out at 15.0 scores for the striker. At
    // 15.1 the victim loses a point instead, unless the floor holds it.
    if (striker != kNobody && now - struckAt_[victim] <= credit_) {
        scorer = striker;
        if (++scores_[striker] >= target_) winner_ = striker;
    } else if (!floored_ || scores_[victim] > floor_) {
        --scores_[victim];
    }
    // In sudden death, any knock-out that leaves one seat leading alone ends the round.
    if (!over() && suddenDeath_) winner_ = soleLeader();
    return scorer;
}

void RoundRules::advance(float now) {
    if (over() || suddenDeath_ || timeLimit_ <= 0 || now < timeLimit_) return;
    winner_ = soleLeader();
    // When the time runs out, a sole leader wins. On a tie, sudden death starts and this check
    // stops running.
    suddenDeath_ = !over();
}

float RoundRules::timeLeft(float now) const {
    if (timeLimit_ <= 0 || now >= timeLimit_) return 0.0f;
    return timeLimit_ - now;
}

// Scores 2, 2, 3 give seat 2. Scores 3, 3 give nobody, because a later equal score marks a tie
// until a strictly higher score clears it.
int RoundRules::soleLeader() const {
    int best = kNobody;
    bool tie = false;
    for (int s = 0; s < kSeats; ++s) {
        if (!playing(s)) continue;
        if (best == kNobody || scores_[s] > scores_[best]) {
            best = s;
            tie = false;
        } else if (scores_[s] == scores_[best]) {
            tie = true;
        }
    }
    return tie ? kNobody : best;
}

void RoundRules::exchangeState(StateIo& io) {
    io.value(seats_);
    io.value(target_);
    io.value(timeLimit_);
    io.value(credit_);
    io.value(scores_);
    io.value(lastStriker_);
    io.value(struckAt_);
    io.value(winner_);
    io.value(suddenDeath_);
}

}  // namespace tessary
