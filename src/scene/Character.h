#pragma once
#include <string>

#include "scene/AnimatedObject.h"

namespace tessary {

// The motion names of the characters' models, byte strings in code page 949.
namespace motions {
inline constexpr char Stance[] = "\xB1\xE2\xBA\xBB";
inline constexpr char Idle[] =
    "\xB1\xE2\xBA\xBB"
    "1";
inline constexpr char Walk[] = "\xB0\xC8\xB1\xE2";
inline constexpr char Headbutt[] = "\xB9\xDA\xC4\xA1\xB1\xE2";
inline constexpr char Recover[] =
    "\xB9\xDA\xC4\xA1\xB1\xE2"
    "-";
inline constexpr char Struck[] = "\xB8\xC2\xB1\xE2";
inline constexpr char Fall[] = "\xB6\xB3\xBE\xEE\xC1\xF6\xB1\xE2";
}  // namespace motions

class Character;

// Listens to the characters of a scene: who strikes whom and who falls off and comes back,
// and whether a character may be steered now. At most one listens (the round being played).
class CharacterWatcher {
public:
    virtual ~CharacterWatcher() = default;
    virtual bool mayControl(const Character& who) = 0;
    // striker is null when the strike came from outside a character's headbutt.
    virtual void struck(Character& victim, Character* striker) = 0;
    // Dropped below its start and put back there.
    virtual void knockedOut(Character& who) = 0;
};

// A heading that faces along (dx, dz) in the ground plane, in [0, 2 pi): the same on every
// build (no library arc tangent); within 0.0001 radians.
float headingAlong(float dx, float dz);

// An animated figure with position, heading, velocity, gravity and collision: it walks,
// headbutts what is in front of it, is struck, falls off the stage and comes back at its start.
class Character : public AnimatedObject {
public:
    static constexpr float Radius = 5.0f;

    void update(float dt) override;
    void draw(View& view, std::uint32_t flags) override;
    // Reacts to a strike (push > 0 within reach); never blocks a move.
    float sweep(const Vector& origin, const Vector& move, float radius, HitPlane* hit,
                float push) override;
    void join() override { setFlags(Update | Draw | Solid); }
    bool configure(const char* params) override;
    void exchangeState(StateIo& io) override;
    bool setMotion(const char* name, float fadeTime) override;
    bool motionEnded() override;

    // Steering; not called while busy, nor while the watcher holds the character still.
    virtual void control(float dt) = 0;
    // A headbutt pushed this character; this character's headbutt pushed another.
    virtual void struck() {}
    virtual void strikeLanded() {}
    // Put back at the start after a fall.
    virtual void respawned() {}

    // Moves by velocity over time t, sliding and bouncing off what it hits; at most five
    // passes.
    void moveWithCollision(float t, int depth = 0);

    const Vector& position() const { return position_; }
    const Vector& velocity() const { return velocity_; }
    const Vector& startPosition() const { return start_; }
    float heading() const { return heading_; }
    float angularVelocity() const { return angularVelocity_; }
    bool busy() const { return busy_; }
    void setPosition(const Vector& p) { position_ = p; }
    void setVelocity(const Vector& v) { velocity_ = v; }
    void setStart(const Vector& p) { start_ = p; }
    void setHeading(float h) { heading_ = h; }

    // Fairer returns, all off unless set (keys "*face X Z", "*guard SECONDS", "*push FACTOR"):
    // back at the start the character faces the point; for the guard time it blinks, and its
    // headbutts neither push nor are pushed by others; its headbutt's push is scaled.
    void setFacePoint(const Vector& point) {
        facing_ = true;
        facePoint_ = point;
    }
    void setGuardTime(float seconds) { guardTime_ = seconds; }
    void setPushFactor(float factor) { pushFactor_ = factor; }
    bool facesOnReturn() const { return facing_; }
    float guardTime() const { return guardTime_; }
    float guardLeft() const { return guardLeft_; }
    float pushFactor() const { return pushFactor_; }

protected:
    void physics(float dt);

    Vector drawOffset_;
    Vector start_;
    Vector velocity_;
    float angularVelocity_ = 0.0f;
    Vector position_;
    float heading_ = 0.0f;
    bool busy_ = false;

private:
    // Sound effects (WAV files) named by the keys "*swing" (a headbutt starts), "*hit" (struck),
    // "*fall" (falling begins) and "*respawn" (back at the start); empty: silent.
    void playEffect(const std::string& name) const;
    std::string swingSound_, hitSound_, fallSound_, respawnSound_;
    bool facing_ = false;
    Vector facePoint_;
    float guardTime_ = 0.0f, guardLeft_ = 0.0f;
    float pushFactor_ = 1.0f;

    static inline Character* striking_ = nullptr;  // whose headbutt is being swept
};

}  // namespace tessary
