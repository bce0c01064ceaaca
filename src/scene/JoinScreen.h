#pragma once
#include <array>
#include <string>

#include "scene/GameObject.h"
#include "scene/MenuInput.h"

namespace tessary {

class BitmapFont;

// The join screen of the title, keyword "joinscreen": four slots in the players' colours, each
// with its keys. A player joins with their headbutt key (or A) and leaves by holding it for a
// second, so mashing it never leaves; space runs the "*target"
// section (game) once at least one has joined, and only the joined key sets are then created
// (player lines with "*joined"). Keys: "*target", "*font" (font.bmp), the sound effects
// "*joinsound" (joining or leaving) and "*startsound", and "*players", how many must join
// before space starts (1 to 4, default 1).
class JoinScreen : public GameObject {
public:
    void update(float dt) override;
    void draw(View& view, std::uint32_t flags) override;
    GameObject* create(const char* params) const override;
    void join() override { setFlags(Update | Draw); }
    bool configure(const char* params) override;
    void exchangeState(StateIo& io) override;

    unsigned joined() const { return joined_; }
    // What this update's presses were (the title's menu goes back a page on back).
    const MenuPresses& presses() const { return input_.presses(); }
    // A player joins (the title's menu chose Play with that player's headbutt key).
    void joinSeat(int seat, bool fromController);
    // Time on the title's other pages: the prompts blink as if the screen had been there.
    void passTime(float dt) { clock_ += dt; }
    static constexpr float kLeaveHold = 1.0f;  // seconds a joined player holds to leave

private:
    void sound(const std::string& name) const;

    // The keys of each seat as the slots show them, from the key bindings.
    struct Labels {
        std::string walk, turn, join, joinOrPad;
    };
    std::array<Labels, 4> labels_;
    MenuInput input_;
    unsigned joined_ = 0;          // bit per seat
    unsigned fromKeyboard_ = 0;    // joined seats without a controller: controllers keep off
    std::array<float, 4> held_{};  // how long a joined player has held the key to leave
    unsigned armed_ = 0;           // joined seats whose key was let go since joining
    int minPlayers_ = 1;
    float clock_ = 0.0f;
    const BitmapFont* font_ = nullptr;
    std::string target_ = "game", joinSound_, startSound_;
};

}  // namespace tessary
