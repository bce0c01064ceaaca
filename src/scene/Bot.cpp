#include "scene/Bot.h"

#include <array>
#include <cstring>

#include "base/math/SineTable.h"
#include "scene/Player.h"
#include "scene/Round.h"
#include "scene/SceneHost.h"

namespace tessary {
namespace {

constexpr float kQuarterTurn = 1.57079506f;
constexpr float kStep = 1.0f / 60.0f;  // the game's update
// A headbutt strikes a figure within this of the point 10 ahead of the striker.
constexpr float kReach = 2 * 10.0f + Character::Radius;

struct Tuning {
    int look;        // updates between two looks at the rivals
    int lookJitter;  // and up to this many more
    float aim;       // cosine of the largest angle off the rival it still butts at
    float reach;     // how far from the strike point the rival may be
    float caution;   // seconds of its own momentum the ground must go on for
    float edge;      // distance ahead (beyond the momentum) the ground must go on for
    int feint;       // in 256ths: how often it feints when a rival faces it in reach
};

// Easy looks four times a second, is loose in aim and turns late; hard looks every other update.
constexpr Tuning kTunings[] = {
    {15, 12, 0.80f, 20.0f, 0.40f, 18.0f, 40},  // easy
    {7, 6, 0.90f, 22.0f, 0.45f, 22.0f, 90},    // medium
    {2, 2, 0.95f, 23.0f, 0.50f, 26.0f, 140},   // hard
};

const Tuning& tuning(BotKind kind) {
    switch (kind) {
        case BotKind::Easy:
            return kTunings[0];
        case BotKind::Medium:
            return kTunings[1];
        default:
            return kTunings[2];
    }
}

Vector forwardOf(float heading) {
    return {tableSine(heading), 0.0f, -tableSine(heading + kQuarterTurn)};
}
// Where the forward vector moves when the heading grows (turning left).
Vector leftOf(float heading) {
    return {tableSine(heading + kQuarterTurn), 0.0f, tableSine(heading)};
}
Vector flat(Vector v) {
    v.y = 0.0f;
    return v;
}
Vector unit(const Vector& v) {
    const float l = length(v);
    return l > 1e-4f ? (1.0f / l) * v : Vector{};
}

// The physics' own test: is there ground under a figure at p?
bool groundAt(const Vector& p) {
    HitPlane hit;
    return theApp->sweepWorld(p, {0.0f, -50.0f, 0.0f}, Character::Radius, &hit, 0.0f) < 1.0f;
}

bool falling(const Player& p) {
    return p.position().y < p.startPosition().y - 4.0f ||
           std::strcmp(p.motion(), motions::Fall) == 0;
}

std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The seats' figures: the round's, or any player of the scene without one.
std::array<const Player*, 4> figures(const Round* round) {
    std::array<const Player*, 4> out{};
    if (round) {
        for (int seat = 0; seat < 4; ++seat) out[seat] = round->figure(seat);
        return out;
    }
    for (const GameObject* object : theApp->objects())
        if (const auto* p = dynamic_cast<const Player*>(object); p && !out[p->keyType()])
            out[p->keyType()] = p;
    return out;
}

}  // namespace

std::optional<BotKind> botKindFromName(std::string_view name) {
    for (BotKind kind :
         {BotKind::Idle, BotKind::Random, BotKind::Easy, BotKind::Medium, BotKind::Hard})
        if (botKindName(kind) == name) return kind;
    return std::nullopt;
}

std::string_view botKindName(BotKind kind) {
    switch (kind) {
        case BotKind::Idle:
            return "idle";
        case BotKind::Random:
            return "random";
        case BotKind::Easy:
            return "easy";
        case BotKind::Medium:
            return "medium";
        case BotKind::Hard:
            return "hard";
    }
    return "idle";
}

Bot::Bot(BotKind kind, std::uint64_t seed) : kind_(kind), seed_(seed) {}

void Bot::restart(std::uint64_t seed) { *this = Bot(kind_, seed); }

std::uint64_t Bot::hash(int seat, std::uint64_t salt) const {
    return mix(mix(mix(seed_) ^ tick_) ^ (static_cast<std::uint64_t>(seat) << 8 | salt));
}

SeatInput Bot::next(int seat, const InputFrame&, std::uint64_t) {
    std::uint32_t held = 0;
    switch (kind_) {
        case BotKind::Idle:
            break;
        case BotKind::Random:
            held = mash(seat);
            break;
        default:
            held = decide(seat);
            break;
    }
    const SeatInput out{held, held & ~held_};
    held_ = held;
    ++tick_;
    return out;
}

std::uint32_t Bot::mash(int seat) {
    // A new choice every quarter second or so, each action on about half the time.
    if (tick_ % 15 != 0) return held_;
    return static_cast<std::uint32_t>(hash(seat, 1)) & act::Steering;
}

void Bot::plan(int seat, const Player& me) {
    const Tuning& t = tuning(kind_);
    nextLook_ = tick_ + static_cast<std::uint64_t>(t.look) +
                hash(seat, 2) % static_cast<std::uint64_t>(t.lookJitter + 1);
    const auto* round = dynamic_cast<const Round*>(theApp->characterWatcher());
    const auto all = figures(round);
    // The rival to go for: near, standing, and better still near the edge (outside the
    // others' starting ring). A little loyalty to the last one, so it does not dither.
    int best = -1;
    float bestScore = 0.0f;
    for (int other = 0; other < 4; ++other) {
        const Player* p = all[other];
        if (!p || other == seat || falling(*p)) continue;
        float score = length(flat(p->position() - me.position()));
        if (other == target_) score *= 0.8f;
        if (best < 0 || score < bestScore) {
            best = other;
            bestScore = score;
        }
    }
    if (best != target_) circle_ = hash(seat, 3) & 1 ? 1 : -1;
    target_ = best;
    if (best >= 0) {
        aimAt_ = all[best]->position();
        targetVelocity_ = all[best]->velocity();
    }
}

std::uint32_t Bot::decide(int seat) {
    const auto* round = dynamic_cast<const Round*>(theApp->characterWatcher());
    if (round && round->phase() != Round::Phase::Playing) return 0;
    const auto all = figures(round);
    const Player* me = seat >= 0 && seat < 4 ? all[seat] : nullptr;
    if (!me || me->busy() || falling(*me)) return 0;
    const Tuning& t = tuning(kind_);
    if (tick_ >= nextLook_) plan(seat, *me);

    const Vector pos = me->position();
    const Vector vel = flat(me->velocity());
    // Its heading once the turn it has going dies away (the spin loses a fifth an update).
    const float heading = me->heading() + me->angularVelocity() * kStep * 4.0f;
    const Vector forward = forwardOf(heading);

    // The centre of the stage: the middle of every seat's starting place.
    Vector centre{};
    int starts = 0;
    for (const Player* p : all)
        if (p) {
            centre += p->startPosition();
            ++starts;
        }
    centre = (1.0f / static_cast<float>(starts)) * centre;
    centre.y = pos.y;

    // Where its momentum carries it, and a little more ahead: ground there, or turn back.
    const Vector drift = pos + t.caution * vel;
    const bool safeDrift = groundAt(drift);
    bool safeAhead = groundAt(drift + t.edge * forward);

    Vector goal = centre;
    bool attack = false;
    const Player* rival = target_ >= 0 ? all[target_] : nullptr;
    if (rival && falling(*rival)) rival = nullptr;
    if (safeDrift && rival) {
        // Where the rival will be when a headbutt begun now lands.
        const Vector there = aimAt_ + 0.3f * flat(targetVelocity_);
        // The way the headbutt drives it: outwards, or beside that where a crate is in the way.
        Vector out = unit(flat(there - centre));
        for (const float turn : {0.0f, 0.7f, -0.7f, 1.4f, -1.4f}) {
            const Vector d = unit(out * tableSine(turn + kQuarterTurn) +
                                  Vector{-out.z, 0.0f, out.x} * tableSine(turn));
            HitPlane hit;
            if (!(theApp->sweepWorld(there, 40.0f * d, Character::Radius, &hit, 0.0f) < 1.0f)) {
                out = d;
                break;
            }
        }
        const Vector toRival = flat(there - pos);
        const float distance = length(toRival);
        // Come at it from the centre side: its fall is then where the headbutt drives it.
        const Vector inside = there - 14.0f * out;
        const bool onInside = dot(pos - there, out) < 2.0f;
        if (onInside || length(flat(there - centre)) < 25.0f || tick_ < directUntil_) {
            goal = there;
            attack = true;
            // Close in on a rival near the edge: its own ground is what matters, and a
            // headbutt stops the walk.
            if (distance < 45.0f) safeAhead = groundAt(drift + 8.0f * forward);
        } else {
            // Round it, on the side chosen, keeping clear of its reach.
            const Vector side = Vector{-out.z, 0.0f, out.x} * static_cast<float>(circle_);
            goal = distance < 40.0f ? there + 30.0f * side - 10.0f * out : inside;
        }
        // Standing off against a rival that faces it: feint (step aside) or wait for its
        // headbutt to miss, then go in while it recovers.
        // (A rival that stands still is no threat: it is simply knocked off.)
        const bool facesMe =
            dot(forwardOf(rival->heading()), unit(flat(pos - rival->position()))) > 0.8f &&
            (length(flat(rival->velocity())) > 10.0f || rival->busy());
        if (distance < 45.0f && facesMe)
            ++standoff_;
        else
            standoff_ = 0;
        if (standoff_ > 20 && tick_ >= feintUntil_ && tick_ >= waitUntil_) {
            const std::uint64_t roll = hash(seat, 4);
            if (static_cast<int>(roll & 0xFF) < t.feint)
                feintUntil_ = tick_ + 10 + (roll >> 8) % 20;
            else
                waitUntil_ = tick_ + 5 + (roll >> 8) % 15;
            standoff_ = 0;
            circle_ = -circle_;
        }
        if (rival->busy()) feintUntil_ = waitUntil_ = 0;  // it swung: go in
        if (tick_ < feintUntil_) {
            goal = pos + 20.0f * Vector{-toRival.z, 0.0f, toRival.x} * (1.0f / (distance + 1e-3f)) *
                             static_cast<float>(circle_);
            attack = false;
        }
    }

    const Vector toGoal = unit(flat(goal - pos));
    const float along = dot(toGoal, forward);
    const float side = dot(toGoal, leftOf(heading));
    std::uint32_t held = 0;
    // Turn until in line; a goal behind turns the way it is nearer.
    if (along < 0.985f || (attack && along < t.aim + 0.04f)) {
        if (side > 0.0f || (along < 0.0f && side == 0.0f))
            held |= act::TurnLeft;
        else
            held |= act::TurnRight;
    }
    const bool waiting = rival && tick_ < waitUntil_ && !rival->busy();
    // It turns slowly at speed (a circle of some 50 across): near the goal it turns on the
    // spot first, or it would orbit it.
    const float close = length(flat(goal - pos));
    if (along > (close < 45.0f ? 0.95f : 0.6f) && safeAhead && !waiting) held |= act::Walk;
    // Back from the edge: turn first, walk only where the ground goes on.
    if (!safeDrift || !safeAhead) {
        held &= ~act::Walk;
        if (along > 0.8f && groundAt(pos + 20.0f * forward)) held |= act::Walk;
        attack = false;
    }

    // Walking into something (a crate): the other way round, or straight at the rival.
    stuck_ = (held_ & act::Walk) && length(vel) < 15.0f ? stuck_ + 1 : 0;
    if (stuck_ > 30) {
        stuck_ = 0;
        circle_ = -circle_;
        directUntil_ = tick_ + 90 + hash(seat, 5) % 90;
    }

    if (attack && rival) {
        // In reach and in line at the strike, and standing on ground after its own lunge.
        // It slides on for the half second the headbutt takes, losing speed to the ground.
        const Vector lunge = pos + 0.24f * vel;
        const Vector strike = lunge + 10.0f * forwardOf(me->heading());
        const Vector rivalThen = rival->position() + 0.24f * flat(rival->velocity());
        const float inLine = dot(unit(flat(rivalThen - pos)), forwardOf(me->heading()));
        if (length(flat(rivalThen - strike)) < std::min(t.reach, kReach) && inLine > t.aim &&
            dot(rivalThen - lunge, forwardOf(me->heading())) > 4.0f &&
            groundAt(lunge + 10.0f * forwardOf(me->heading())) && !(held_ & act::Butt))
            held = act::Butt;
    }
    return held;
}

}  // namespace tessary
