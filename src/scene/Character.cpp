/*
 * Gives an animated figure movement and combat. update counts the guard down, advances the
 * animation, lets the subclass steer through control unless busy or held by the watcher, runs
 * physics (falling, gravity, collision, respawn) and reports the position. A headbutt acts when
 * its motion ends: motionEnded sweeps the world with a push, and each character reached reacts in
 * its own sweep by taking velocity and the struck motion, while strikesTaken and striking_ tell
 * the striker and the watcher who was hit. busy, set by headbutt and struck, clears when recover
 * or struck ends or on respawn.
 */
#include "scene/Character.h"

#include <cmath>
#include <cstring>

#include "scene/SceneHost.h"
#include "base/math/SineTable.h"
#include "files/Scanner.h"
#include "model/Model.h"
#include "scene/ParamRange.h"
#include "scene/StateIo.h"

namespace tessary {
namespace {

// The round that holds characters still and hears of knock-outs; null without one.
CharacterWatcher* watcher() { return theApp ? theApp->characterWatcher() : nullptr; }

constexpr float DegToRad = 0.0174532793f;
constexpr float QuarterTurn = 1.57079506f;
constexpr float Gravity = -490.0f;

bool is(const char* motion, const char* name) { return std::strcmp(motion, name) == 0; }

// Headbutts that reached a character so far: a striker compares it around its strike.
int strikesTaken = 0;

// Arc tangent of t in [0, 1]: below tan(pi / 8) by its series, above it from pi / 4 and the
// tangent of the difference, which is again below tan(pi / 8).
float arcTangent(float t) {
    constexpr float QuarterPi = 0.785398163f;
    const bool upper = t > 0.414213562f;
    // Above tan(pi / 8) it uses atan t = pi / 4 + atan((t - 1) / (t + 1)); t = 1 gives u = 0 and
    // pi / 4.
    const float u = upper ? (t - 1.0f) / (t + 1.0f) : t;
    const float u2 = u * u;
    float series = 1.0f / 11.0f;
    // Horner form of the series u - u^3 / 3 + u^5 / 5 - ... up to u^11 / 11.
    for (float k : {9.0f, 7.0f, 5.0f, 3.0f, 1.0f}) series = 1.0f / k - u2 * series;
    const float a = u * series;
    return upper ? QuarterPi + a : a;
}

// Blinks four times a second while the guard lasts.
bool guardHides(float left) { return left > 0.0f && std::fmod(left, 0.25f) < 0.125f; }

}  // namespace

float headingAlong(float dx, float dz) {
    constexpr float Pi = 3.14159265f, TwoPi = 6.28318531f;
    // The heading h faces (sin h, 0, -cos h): h = atan2(dx, -dz).
    const float y = dx, x = -dz;
    const float ax = std::fabs(x), ay = std::fabs(y);
    if (ax == 0.0f && ay == 0.0f) return 0.0f;
    // Dividing the smaller magnitude by the larger keeps arcTangent's argument in [0, 1]; the two
    // lines after mirror the first-quadrant angle into the right quadrant.
    float a = ay > ax ? Pi / 2 - arcTangent(ax / ay) : arcTangent(ay / ax);
    if (x < 0.0f) a = Pi - a;
    if (y < 0.0f) a = TwoPi - a;
    // Rounding can land on exactly 2 pi, which maps to 0 to stay in [0, 2 pi). Example: dx = 1, dz
    // = 0 gives pi / 2, facing (1, 0, 0).
    return a >= TwoPi ? 0.0f : a;
}

bool Character::configure(const char* params) {
    if (!AnimatedObject::configure(params)) return false;
    model()->setDrawMode(DRAW_TOON);
    model()->setOutlineWidth(0.625f * tableSine(0.7853975f) / tableSine(2.3561926f));
    float degrees = 0.0f;
    readParam(params, "*pos", "%f %f %f", &position_.x, &position_.y, &position_.z);
    readParam(params, "*ang", "%f", &degrees);
    // The configured position is where a fall is measured from and where respawn puts the
    // character back.
    start_ = position_;
    heading_ = degrees * DegToRad;
    drawOffset_ = {0.0f, 10.0f, 0.0f};
    setMotion(motions::Stance, 0.0f);
    char name[64];
    const std::pair<const char*, std::string*> effects[] = {{"*swing", &swingSound_},
                                                            {"*hit", &hitSound_},
                                                            {"*fall", &fallSound_},
                                                            {"*respawn", &respawnSound_}};
    for (const auto& [key, sound] : effects)
        if (readParam(params, key, "%s", name)) *sound = name;
    float faceX = 0.0f, faceZ = 0.0f;
    if (readParam(params, "*face", "%f %f", &faceX, &faceZ)) setFacePoint({faceX, 0.0f, faceZ});
    // Guard time is read within 0 to 10 seconds, push factor within 0.1 to 10.
    readNumberInRange(params, "character", "*guard", guardTime_, 0.0f, 10.0f);
    readNumberInRange(params, "character", "*push", pushFactor_, 0.1f, 10.0f);
    return true;
}

void Character::exchangeState(StateIo& io) {
    AnimatedObject::exchangeState(io);
    io.value(start_);
    io.value(velocity_);
    io.value(angularVelocity_);
    io.value(position_);
    io.value(heading_);
    io.value(busy_);
}

void Character::playEffect(const std::string& name) const {
    if (!name.empty() && theApp) theApp->playEffect(name);
}

bool Character::setMotion(const char* name, float fadeTime) {
    if (!AnimatedObject::setMotion(name, fadeTime)) return false;
    // busy keeps control from running until motionEnded or a respawn clears it.
    if (is(name, motions::Headbutt) || is(name, motions::Struck)) busy_ = true;
    if (is(name, motions::Headbutt)) playEffect(swingSound_);
    if (is(name, motions::Fall)) playEffect(fallSound_);
    return true;
}

void Character::update(float dt) {
    if (guardLeft_ > 0.0f) guardLeft_ -= dt;
    AnimatedObject::update(dt);
    // Held by the watcher, the character idles instead of steering.
    if (!busy_) {
        if (!watcher() || watcher()->mayControl(*this))
            control(dt);
        else
            setMotion(motions::Idle, 0.1f);
    }
    physics(dt);
    theApp->reportPosition(this, position_);
}

void Character::physics(float dt) {
    HitPlane hit;
    // Ground probe: no ground within 50 units below starts the fall, and busy is set only if that
    // motion starts.
    if (!(theApp->sweepWorld(position_, {0.0f, -50.0f, 0.0f}, Radius, &hit, 0.0f) < 1.0f) &&
        setMotion(motions::Fall, 0.5f))
        busy_ = true;
    velocity_.y += dt * Gravity;
    moveWithCollision(dt);
    // Adding a full turn before fmod keeps the heading non-negative; the spin then loses a fifth
    // per update whatever dt is.
    heading_ = std::fmod(heading_ + dt * angularVelocity_ + 6.28318024f, 6.283180236816406f);
    angularVelocity_ = angularVelocity_ - angularVelocity_ * 0.2f;
    // Dropping more than 150 below the start counts as a knock-out: everything resets, the guard
    // restarts, then the watcher hears of it.
    if (start_.y - 150.0f > position_.y) {
        position_ = start_;
        velocity_ = {};
        busy_ = false;
        setMotion(motions::Idle, 0.0f);
        if (facing_) heading_ = headingAlong(facePoint_.x - start_.x, facePoint_.z - start_.z);
        guardLeft_ = guardTime_;
        respawned();
        playEffect(respawnSound_);
        if (CharacterWatcher* w = watcher()) w->knockedOut(*this);
    }
}

void Character::moveWithCollision(float t, int depth) {
    // Each pass moves to the hit, then keeps 94% of the along-surface velocity and reverses the
    // into-surface part to 32%: v = (10, -100, 0) on a floor with normal (0, 1, 0) becomes (9.4,
    // 32, 0), and the rest of the time is spent moving on.
    for (; t > 0.0001f && depth <= 4; ++depth) {
        HitPlane hit;
        float f = theApp->sweepWorld(position_, t * velocity_, Radius, &hit, 0.0f);
        position_ += (f * t) * velocity_;
        if (!(f < 1.0f)) return;
        float k = -dot(hit.normal, velocity_);
        Vector p = k * hit.normal;
        Vector w = velocity_ - p;
        velocity_ = velocity_ - 0.06f * w;
        velocity_ = velocity_ + 1.2f * p;
        t = (1.0f - f) * t;
    }
}

float Character::sweep(const Vector& origin, const Vector& move, float radius, HitPlane*,
                       float push) {
    // Plain movement sweeps (no push) and guarded characters are ignored; returning 1 means a
    // character never blocks a move.
    if (push <= 0 || guardLeft_ > 0.0f) return 1.0f;
    Vector end = origin + move;
    // Reached when the strike's end lies within 2 radius + Radius; a sweep starting at this
    // character's own position is its own headbutt.
    if (length(end - position_) < 2 * radius + Radius && !(origin == position_)) {
        velocity_ += push * move;
        setMotion(motions::Struck, 0.0f);
        ++strikesTaken;
        struck();
        playEffect(hitSound_);
        if (CharacterWatcher* w = watcher()) w->struck(*this, striking_);
    }
    return 1.0f;
}

bool Character::motionEnded() {
    if (is(motion(), motions::Headbutt)) {
        float speed = length(velocity_);
        Vector strike{10.0f * tableSine(heading_), 0.0f,
                      -10.0f * tableSine(heading_ + QuarterTurn)};
        // Any character reached during the sweep raises strikesTaken, so a change means the
        // headbutt landed.
        const int before = strikesTaken;
        striking_ = this;
        // A guarded character's headbutt strikes nobody.
        if (!(guardLeft_ > 0.0f))
            theApp->sweepWorld(position_, strike, 10.0f, nullptr,
                               (speed * 0.1f + 10.0f) * pushFactor_);
        striking_ = nullptr;
        if (strikesTaken != before) strikeLanded();
        setMotion(motions::Recover, 0.0f);
        return false;
    }
    if (is(motion(), motions::Recover) || is(motion(), motions::Struck)) {
        setMotion(motions::Idle, 0.0f);
        busy_ = false;
        return false;
    }
    return true;
}

void Character::draw(View& view, std::uint32_t flags) {
    if (Model* m = model()) {
        // A rotation about y by the heading, placed at the position raised by drawOffset.
        float s = tableSine(heading_), c = tableSine(heading_ + QuarterTurn);
        Matrix place = Matrix::identity();
        place.setRow(0, {c, 0.0f, s});
        place.setRow(1, {0.0f, 1.0f, 0.0f});
        place.setRow(2, {-s, 0.0f, c});
        place.setRow(3, position_ + drawOffset_);
        m->setTransform(place);
    }
    // While guarded the figure skips drawing half of each quarter-second, so it blinks.
    if (!guardHides(guardLeft_)) AnimatedObject::draw(view, flags);
}

}  // namespace tessary
