#pragma once
#include <cstdint>

#include "scene/Character.h"

namespace tessary {

// A character steered by one of four players: by that player's keys (one of four key sets,
// or what the controls file binds) and game controller together. Players are solid: a
// headbutt pushes them.
class Player : public Character {
public:
    // Action bits of the key state, in the order of a key set's codes.
    static constexpr std::uint16_t Walk = 1, TurnLeft = 2, TurnRight = 4, Butt = 8;

    void update(float dt) override;
    GameObject* create(const char* params) const override;
    bool configure(const char* params) override;
    void exchangeState(StateIo& io) override;
    void control(float dt) override;
    // Rumble on the player's controller.
    void struck() override;
    void strikeLanded() override;
    // With a guard time, walk held when the player comes back is ignored until let go.
    void respawned() override;
    // Player 0 to 3, whose keys (by default arrows, WASD, TFGH, IJKL) and controller steer;
    // any other value falls back to 0 with a warning.
    void selectKeySet(int keyType);

    int keyType() const { return keyType_; }
    float speed() const { return speed_; }
    std::uint16_t keyState() const { return keys_; }

private:
    std::uint16_t keys_ = 0;  // low byte: actions held this frame; high byte: last frame
    float speed_ = 400.0f;
    int keyType_ = 0;
    bool walkHeldOver_ = false;
};

// The same figure without steering; not solid, so headbutts pass it by.
class Npc : public Character {
public:
    GameObject* create(const char* params) const override;
    void join() override { setFlags(Update | Draw); }
    void control(float) override {}
};

}  // namespace tessary
