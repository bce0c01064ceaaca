// Scoring of a round as a table of event sequences.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "scene/RoundRules.h"

namespace tessary {
namespace {

// at is the round time in seconds; unused fields hold -1, as the helpers below set them.
struct Event {
    enum Kind { Hit, Ko, Clock } kind;
    int victim;   // or nothing for Clock
    int striker;  // Hit only
    float at;
};

// seats is a bitmask of the playing seats: 0x3 means seats 0 and 1, 0x5 means seats 0 and 2.
struct Case {
    const char* name;
    unsigned seats;
    int target;
    // A time limit of 0 means the round has no clock, as the last case shows.
    float timeLimit;
    std::vector<Event> events;
    std::array<int, 4> scores;
    // kNobody when the round has no winner yet.
    int winner;
    bool suddenDeath;
    // Left empty, no floor is set and falls can push a score below zero.
    std::optional<int> scoreFloor = std::nullopt;
};

Event hit(int victim, int striker, float at) { return {Event::Hit, victim, striker, at}; }
Event ko(int victim, float at) { return {Event::Ko, victim, -1, at}; }
Event clock(float at) { return {Event::Clock, -1, -1, at}; }

TEST(RoundRulesTest, EventSequencesGiveScoresAndWinner) {
    // Abbreviates "no winner" in the table.
    constexpr int N = RoundRules::kNobody;
    // In "exactly 5 s still counts", a hit at 1 s and a fall at 6 s are 5 s apart and score. In
    // the next case, a fall at 7 s is 6 s after the hit, so the striker gets nothing and the
    // fallen seat loses one point. In "seats not playing", seat 1 is not in 0x5, so hitting it
    // scores nothing. Seat 2's fall still costs it a point, which leaves seat 0 the sole leader at
    // the timeout.
    const Case cases[] = {
        {"hit then fall within 5 s scores for the striker",
         0x3,
         5,
         0,
         {hit(1, 0, 1), ko(1, 4)},
         {1, 0, 0, 0},
         N,
         false},
        {"fall with no hit costs the fallen a point",
         0x3,
         5,
         0,
         {ko(0, 2)},
         {-1, 0, 0, 0},
         N,
         false},
        {"a hit 6 s before the fall is forgotten",
         0x3,
         5,
         0,
         {hit(1, 0, 1), ko(1, 7)},
         {0, -1, 0, 0},
         N,
         false},
        {"exactly 5 s still counts", 0x3, 5, 0, {hit(1, 0, 1), ko(1, 6)}, {1, 0, 0, 0}, N, false},
        {"of two hitters the last one scores",
         0x7,
         5,
         0,
         {hit(2, 0, 1), hit(2, 1, 2), ko(2, 3)},
         {0, 1, 0, 0},
         N,
         false},
        {"a strike counts for one knock-out only",
         0x3,
         5,
         0,
         {hit(1, 0, 1), ko(1, 2), ko(1, 3)},
         {1, -1, 0, 0},
         N,
         false},
        {"reaching the target wins",
         0x3,
         2,
         0,
         {hit(1, 0, 1), ko(1, 2), hit(1, 0, 3), ko(1, 4)},
         {2, 0, 0, 0},
         0,
         false},
        {"nothing counts after the win",
         0x3,
         1,
         0,
         {hit(1, 0, 1), ko(1, 2), ko(0, 3)},
         {1, 0, 0, 0},
         0,
         false},
        {"time out with a sole leader",
         0x3,
         5,
         60,
         {hit(1, 0, 1), ko(1, 2), clock(60)},
         {1, 0, 0, 0},
         0,
         false},
        {"time out on a tie goes to sudden death", 0x3, 5, 60, {clock(60)}, {0, 0, 0, 0}, N, true},
        {"sudden death ends at the next decisive knock-out",
         0x3,
         5,
         60,
         {clock(61), ko(0, 70)},
         {-1, 0, 0, 0},
         1,
         true},
        {"a tie among leaders is still a tie",
         0x7,
         5,
         60,
         {ko(2, 10), clock(60)},
         {0, 0, -1, 0},
         N,
         true},
        {"seats not playing neither score nor count",
         0x5,
         5,
         60,
         {hit(1, 0, 1), ko(1, 2), ko(2, 3), clock(60)},
         {0, 0, -1, 0},
         0,
         false},
        {"with a floor of 0 a fall at 0 costs nothing",
         0x3,
         5,
         0,
         {ko(0, 1), ko(0, 2), hit(1, 0, 3), ko(1, 4)},
         {1, 0, 0, 0},
         N,
         false,
         0},
        {"a floor of -1 lets one point go",
         0x3,
         5,
         0,
         {ko(0, 1), ko(0, 2), ko(0, 3)},
         {-1, 0, 0, 0},
         N,
         false,
         -1},
        {"the floor leaves scoring by others alone and breaks no tie in sudden death",
         0x3,
         5,
         60,
         {clock(60), ko(1, 61), hit(1, 0, 62), ko(1, 63)},
         {1, 0, 0, 0},
         0,
         true,
         0},
        {"no time limit: the clock changes nothing",
         0x3,
         5,
         0,
         {clock(1000)},
         {0, 0, 0, 0},
         N,
         false},
    };
    // Each case uses a fresh RoundRules, and the floor is set before any event so it covers every
    // fall.
    for (const Case& c : cases) {
        RoundRules rules(c.seats, c.target, c.timeLimit);
        if (c.scoreFloor) rules.setScoreFloor(*c.scoreFloor);
        for (const Event& e : c.events) {
            if (e.kind == Event::Hit) rules.struck(e.victim, e.striker, e.at);
            if (e.kind == Event::Ko) rules.knockedOut(e.victim, e.at);
            // Clock events give an absolute round time, not a step.
            if (e.kind == Event::Clock) rules.advance(e.at);
        }
        // All four seats are checked, so a seat outside the mask must stay at 0.
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(rules.score(s), c.scores[s]) << c.name << ", seat " << s;
        EXPECT_EQ(rules.winner(), c.winner) << c.name;
        EXPECT_EQ(rules.suddenDeath(), c.suddenDeath) << c.name;
    }
}

TEST(RoundRulesTest, KnockOutNamesTheScorer) {
    RoundRules rules(0x3, 5, 0);
    rules.struck(1, 0, 1.0f);
    EXPECT_EQ(rules.knockedOut(1, 2.0f), 0);
    // The strike was used up by the first fall, so a second fall reports nobody.
    EXPECT_EQ(rules.knockedOut(1, 3.0f), RoundRules::kNobody);
    // With a 90 s limit, 30 s into the round leaves 60 s.
    EXPECT_FLOAT_EQ(RoundRules(0x3, 5, 90).timeLeft(30.0f), 60.0f);
}

}  // namespace
}  // namespace tessary
