/*
 * Steers a Character from one seat's input. Each update, the held actions are shifted into a
 * two-frame key state, and control() then turns that state into turning, a headbutt, walking or
 * standing. configure picks the seat from *keytype and can refuse a seat that did not join. Hits
 * turn into controller rumble on that seat.
 */
#include "scene/Player.h"

#include <string>

#include "base/Log.h"
#include "base/math/SineTable.h"
#include "files/Scanner.h"
#include "platform/Input.h"
#include "scene/SceneHost.h"
#include "scene/Seats.h"
#include "scene/StateIo.h"

namespace tessary {
namespace {

// The action bits in key-set order, used to copy the held actions from the seat's input.
constexpr std::uint16_t ActionBits[4] = {Player::Walk, Player::TurnLeft, Player::TurnRight,
                                         Player::Butt};
// The Player bits equal the input action bits, so the seat's bits are copied without translation.
static_assert(Player::Walk == act::Walk && Player::TurnLeft == act::TurnLeft &&
              Player::TurnRight == act::TurnRight && Player::Butt == act::Butt);
constexpr float TurnRate = 31.4159012f;

}  // namespace

GameObject* Player::create(const char* params) const { return createConfigured<Player>(params); }
GameObject* Npc::create(const char* params) const { return createConfigured<Npc>(params); }

bool Player::configure(const char* params) {
    if (!Character::configure(params)) return false;
    int keyType = 0;
    readParam(params, "*keytype", "%d", &keyType);
    readParam(params, "*speed", "%f", &speed_);
    selectKeySet(keyType);
    // "*joined": only a key set that joined on the title plays.
    if (std::string_view(params).find("*joined") != std::string_view::npos &&
        (theApp && !theApp->roster().joined(keyType_)))
        return false;
    return true;
}

void Player::exchangeState(StateIo& io) {
    Character::exchangeState(io);
    io.value(keys_);
}

void Player::selectKeySet(int keyType) {
    if (keyType < 0 || keyType > 3) {
        warn("player: *keytype " + std::to_string(keyType) + " is not 0 to 3; using 0");
        keyType = 0;
    }
    keyType_ = keyType;
}

void Player::update(float dt) {
    // Moves last frame's actions into the high byte and clears the low byte: 0x0009 becomes
    // 0x0900.
    keys_ = static_cast<std::uint16_t>((keys_ & 0xFF) << 8);
    const SeatInput input = theApp->inputFrame().seat(keyType_);
    for (const std::uint16_t bit : ActionBits)
        if (input.active(bit)) keys_ |= bit;
    Character::update(dt);
}

void Player::struck() { theApp->rumble(keyType_, platform::Rumble::Strong); }

void Player::strikeLanded() { theApp->rumble(keyType_, platform::Rumble::Light); }

// Set only when a guard time is in force, so walking resumes at once otherwise.
void Player::respawned() { walkHeldOver_ = guardTime() > 0.0f; }

void Player::control(float dt) {
    // Walk held through a fall only counts once it was let go.
    if (!(keys_ & Walk)) walkHeldOver_ = false;
    // Turning adds to the angular velocity on every frame a turn key is held, whatever else
    // happens below. Holding both turn keys cancels out.
    if (keys_ & TurnLeft) angularVelocity_ += dt * TurnRate;
    if (keys_ & TurnRight) angularVelocity_ += dt * -TurnRate;
    // A headbutt starts only on the frame Butt begins, and it beats walking.
    if ((keys_ & Butt) && !(keys_ & (Butt << 8))) {
        setMotion(motions::Headbutt, 0.0f);
    } else if ((keys_ & Walk) && !walkHeldOver_) {
        setMotion(motions::Walk, 0.1f);
        velocity_ +=
            dt * speed_ * Vector{tableSine(heading_), 0.0f, -tableSine(heading_ + 1.57079506f)};
    } else {
        setMotion(motions::Idle, 0.1f);
    }
}

}  // namespace tessary
