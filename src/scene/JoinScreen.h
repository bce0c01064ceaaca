#pragma once
#include <array>
#include <string>

#include "scene/GameObject.h"
#include "scene/MenuKeys.h"

namespace tessary {

class BitmapFont;

// The join screen of the title, keyword "joinscreen": four slots in the players' colours, each
// with its keys. A player joins or leaves with their headbutt key; space runs the "*target"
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

    unsigned joined() const { return joined_; }

private:
    void sound(const std::string& name) const;

    // The keys of each seat as the slots show them, from the key bindings.
    struct Labels {
        std::string walk, turn, join, joinOrPad;
    };
    std::array<Labels, 4> labels_;
    MenuKeys keys_;
    unsigned joined_ = 0;  // bit per seat
    int minPlayers_ = 1;
    float clock_ = 0.0f;
    const BitmapFont* font_ = nullptr;
    std::string target_ = "game", joinSound_, startSound_;
};

}  // namespace tessary
