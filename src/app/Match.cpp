/*
 * Match runs headless rounds through the Application. begin seats the bots and starts round 1.
 * afterUpdate watches the current Round; when it is won or has run kMaxSeconds, the round is
 * reported and the next one starts. stopped prints a line for a round cut short. round_ counts the
 * rounds started and reported_ the lines printed, so no round is reported twice.
 */
#include "app/Match.h"

#include <cstdio>
#include <string>

#include "app/Application.h"
#include "scene/Bot.h"
#include "scene/Round.h"

namespace tessary {
namespace {

// Joins value(seat) for each seat with commas. For example, scores 3 and 0 give "3,0", and zero
// seats give an empty string.
std::string list(int seats, auto&& value) {
    std::string out;
    for (int seat = 0; seat < seats; ++seat) out += (seat ? "," : "") + std::to_string(value(seat));
    return out;
}

}  // namespace

void Match::begin(Application& app) {
    unsigned seats = 0;
    // One bit per bot seat: three bots give 0b111 = 7.
    for (std::size_t seat = 0; seat < bots_.size(); ++seat) seats |= 1u << seat;
    app.roster().decide(seats);
    startRound(app);
}

void Match::startRound(Application& app) {
    ++round_;
    // Every bot restarts with seed_ + round_ - 1, the seed that report prints. For example, seed
    // 10 in round 3 gives 12.
    for (Bot* bot : bots_) bot->restart(seed_ + round_ - 1);
    app.clearPositions();
    app.runScriptSection("startup.txt", "game");
}

bool Match::afterUpdate(Application& app) {
    // While the watcher is not a Round, there is nothing to judge yet, so the match goes on.
    const auto* round = dynamic_cast<const Round*>(app.characterWatcher());
    if (!round) return true;
    const bool won = round->phase() == Round::Phase::Won;
    if (!won && round->playTime() < kMaxSeconds) return true;
    report(app);
    // The last round's line is printed before returning false.
    if (round_ >= rounds_) return false;
    startRound(app);
    return true;
}

void Match::stopped(Application& app) {
    // reported_ < round_ means the round in progress has no line yet.
    if (reported_ < round_ && dynamic_cast<const Round*>(app.characterWatcher())) report(app);
}

void Match::report(Application& app) {
    const auto* round = dynamic_cast<const Round*>(app.characterWatcher());
    // A round that ends without a win reports winner=none.
    const bool won = round->phase() == Round::Phase::Won;
    const RoundRules& rules = round->rules();
    const int seats = static_cast<int>(bots_.size());
    const std::string winner = won ? std::to_string(rules.winner()) : std::string("none");
    std::printf("round=%u seed=%llu winner=%s scores=%s seconds=%.2f selfko=%s\n", round_,
                static_cast<unsigned long long>(seed_ + round_ - 1), winner.c_str(),
                list(seats, [&](int s) { return rules.score(s); }).c_str(),
                static_cast<double>(round->playTime()),
                list(seats, [&](int s) { return round->selfKnockOuts(s); }).c_str());
    std::fflush(stdout);
    ++reported_;
}

}  // namespace tessary
