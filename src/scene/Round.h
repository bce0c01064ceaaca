#pragma once
#include <array>
#include <string>

#include "scene/Character.h"
#include "scene/GameObject.h"
#include "scene/MenuInput.h"
#include "scene/RoundMenu.h"
#include "scene/RoundRules.h"

namespace tessary {

class BitmapFont;
class Player;

// A round of play, keyword "round": counts knock-outs by the rules of RoundRules among the
// players of its scene (their key set is their seat), runs a countdown in which nobody moves,
// shows the scores, markers and messages over the scene, and ends on a winner screen that
// offers a rematch or the title, with the tally of wins. Escape, P, Pause or a controller's
// Start pause it, with the music quieter, and so does a playing controller that goes: the
// pause is a menu (scene/RoundMenu.h) that asks before it restarts or quits.
//
// Keys: "*target_score" (5), "*time" seconds (0: no limit), "*countdown" seconds (3),
// "*font" (font.bmp), "*marker" height of the marker above a figure's feet (33), "*title" and
// "*restart" sections (title, game), and the sound effects "*beep", "*go", "*ko", "*win",
// "*pause". Optional rules: "*min_score" (a self-knock-out takes no score below it), and for
// every player "*guard" seconds (back from a fall facing the middle of the starts, guarded)
// and "*push" (a factor on the headbutt's push).
class Round : public GameObject, public CharacterWatcher {
public:
    enum class Phase { Countdown, Playing, Won };
    static constexpr float kPromptDelay = 2.0f;  // celebration before "PRESS SPACE"
    static constexpr float kKoShown = 1.5f;

    ~Round() override;
    void update(float dt) override;
    void draw(View& view, std::uint32_t flags) override;
    GameObject* create(const char* params) const override;
    void join() override;
    bool configure(const char* params) override;
    void exchangeState(StateIo& io) override;

    bool mayControl(const Character& who) override;
    void struck(Character& victim, Character* striker) override;
    void knockedOut(Character& who) override;

    Phase phase() const { return phase_; }
    const RoundRules& rules() const { return rules_; }
    bool paused() const { return paused_; }
    bool prompting() const { return phase_ == Phase::Won && phaseTime_ >= kPromptDelay; }
    float phaseTime() const { return phaseTime_; }
    float playTime() const { return playTime_; }
    float countdown() const { return countdown_; }
    float timeLimit() const { return timeLimit_; }
    int targetScore() const { return targetScore_; }
    float markerHeight() const { return markerHeight_; }
    // Seconds since the seat was last knocked out (large when never), and who scored by it
    // (RoundRules::kNobody: the seat fell by itself).
    float sinceKnockOut(int seat) const { return sinceKo_[seat]; }
    // Knock-outs of the seat that scored for nobody: it fell by itself.
    int selfKnockOuts(int seat) const { return selfKo_[seat]; }
    int knockedOutBy(int seat) const { return koBy_[seat]; }
    // The figure of a seat, or null when the seat does not play.
    const Player* figure(int seat) const { return players_[seat]; }
    const BitmapFont* font() const { return font_; }

private:
    void findPlayers();
    int seatOf(const Character* who) const;
    void setPaused(bool on);
    void leaveFor(const std::string& section);
    void sound(const std::string& name) const;
    void celebrate();
    // The seat whose controller went since the last update, or -1.
    int lostController();

    RoundRules rules_{0xF, 5, 0.0f};
    int targetScore_ = 5;
    float timeLimit_ = 0.0f;
    float countdown_ = 3.0f;
    float markerHeight_ = 33.0f;
    Phase phase_ = Phase::Countdown;
    float phaseTime_ = 0.0f;
    float playTime_ = 0.0f;
    bool started_ = false;
    bool paused_ = false;
    std::array<Player*, 4> players_{};
    std::array<float, 4> sinceKo_{1e9f, 1e9f, 1e9f, 1e9f};
    std::array<int, 4> selfKo_{};
    std::array<int, 4> koBy_{RoundRules::kNobody, RoundRules::kNobody, RoundRules::kNobody,
                             RoundRules::kNobody};
    bool floored_ = false;
    int scoreFloor_ = 0;
    float guardTime_ = 0.0f;
    float pushFactor_ = 1.0f;
    MenuInput input_;  // the pause's keys while the round runs
    RoundMenu menu_;
    unsigned padSeats_ = 0;  // playing seats that had a controller at the last update
    const BitmapFont* font_ = nullptr;
    std::string title_ = "title", restart_ = "game";
    std::string beep_, go_, ko_, win_, pause_;
};

}  // namespace tessary
