#include "scene/Round.h"

#include <cmath>

#include "scene/SceneHost.h"
#include "render/View.h"
#include "files/Scanner.h"
#include "render/Overlay.h"
#include "scene/Hud.h"
#include "scene/Player.h"

namespace tessary {

namespace {

constexpr int kPausedMusic = 96;  // of 256

std::string readName(const char* params, const char* key, std::string fallback) {
    char word[64];
    return readParam(params, key, "%s", word) ? std::string(word) : fallback;
}

}  // namespace

GameObject* Round::create(const char* params) const { return createConfigured<Round>(params); }

Round::~Round() {
    if (theApp && theApp->characterWatcher() == this) theApp->setCharacterWatcher(nullptr);
    if (theApp && theApp->pauseKeeper() == this) {
        theApp->setPauseKeeper(nullptr);
        theApp->setStreamVolume(256);
    }
}

bool Round::configure(const char* params) {
    readParam(params, "*target_score", "%d", &targetScore_);
    readParam(params, "*time", "%f", &timeLimit_);
    readParam(params, "*countdown", "%f", &countdown_);
    readParam(params, "*marker", "%f", &markerHeight_);
    if (targetScore_ < 1) targetScore_ = 1;
    if (!(countdown_ >= 0.0f)) countdown_ = 0.0f;
    font_ = BitmapFont::load(readName(params, "*font", "font.bmp"));
    title_ = readName(params, "*title", title_);
    restart_ = readName(params, "*restart", restart_);
    beep_ = readName(params, "*beep", "");
    go_ = readName(params, "*go", "");
    ko_ = readName(params, "*ko", "");
    win_ = readName(params, "*win", "");
    pause_ = readName(params, "*pause", "");
    return true;
}

void Round::join() {
    setFlags(Update | Draw);
    theApp->setCharacterWatcher(this);
}

void Round::sound(const std::string& name) const {
    if (!name.empty()) theApp->playEffect(name);
}

void Round::findPlayers() {
    // The players join with the round, in the same update: they are all there by now.
    unsigned seats = 0;
    for (GameObject* object : theApp->objects())
        if (auto* player = dynamic_cast<Player*>(object); player && !players_[player->keyType()]) {
            players_[player->keyType()] = player;
            seats |= 1u << player->keyType();
        }
    rules_ = RoundRules(seats, targetScore_, timeLimit_);
    started_ = true;
    if (countdown_ > 0.0f) sound(beep_);
}

int Round::seatOf(const Character* who) const {
    for (int seat = 0; seat < 4; ++seat)
        if (players_[seat] == who && who) return seat;
    return RoundRules::kNobody;
}

bool Round::mayControl(const Character&) { return phase_ == Phase::Playing; }

void Round::struck(Character& victim, Character* striker) {
    rules_.struck(seatOf(&victim), seatOf(striker), playTime_);
}

void Round::knockedOut(Character& who) {
    const int seat = seatOf(&who);
    if (seat == RoundRules::kNobody || phase_ != Phase::Playing) return;
    rules_.knockedOut(seat, playTime_);
    sinceKo_[seat] = 0.0f;
    sound(ko_);
}

void Round::setPaused(bool on) {
    paused_ = on;
    theApp->setPauseKeeper(on ? this : nullptr);
    theApp->setStreamVolume(on ? kPausedMusic : 256);
    sound(pause_);
}

void Round::leaveFor(const std::string& section) {
    if (paused_) setPaused(false);
    // The figures of this round go; the camera must not keep framing where they stood.
    theApp->clearPositions();
    theApp->runScriptSection("startup.txt", section);
}

void Round::update(float dt) {
    keys_.sample(theApp->inputFrame(), false);
    if (paused_) {
        if (keys_.pressed(MenuKeys::Pause))
            setPaused(false);
        else if (keys_.pressed(MenuKeys::Restart))
            leaveFor(restart_);
        else if (keys_.pressed(MenuKeys::Title))
            leaveFor(title_);
        return;
    }
    if (!started_) findPlayers();
    if (phase_ != Phase::Won && keys_.pressed(MenuKeys::Pause)) {
        setPaused(true);
        return;
    }
    for (float& t : sinceKo_) t += dt;
    const float before = phaseTime_;
    phaseTime_ += dt;
    switch (phase_) {
        case Phase::Countdown:
            if (phaseTime_ >= countdown_) {
                phase_ = Phase::Playing;
                phaseTime_ = 0.0f;
                sound(go_);
            } else if (std::floor(phaseTime_) > std::floor(before)) {
                sound(beep_);
            }
            break;
        case Phase::Playing:
            playTime_ += dt;
            rules_.advance(playTime_);
            if (rules_.over()) {
                phase_ = Phase::Won;
                phaseTime_ = 0.0f;
                sound(win_);
            }
            break;
        case Phase::Won:
            celebrate();
            if (before >= kPromptDelay && keys_.pressed(MenuKeys::Start)) leaveFor(title_);
            break;
    }
}

void Round::celebrate() {
    // The winner jumps for joy whenever it stands on the ground again.
    Player* winner = players_[rules_.winner()];
    if (winner && !winner->busy() && std::fabs(winner->velocity().y) < 1.0f)
        winner->setVelocity({0.0f, 160.0f, 0.0f});
}

void Round::draw(View& view, std::uint32_t) {
    if (RenderDevice* device = view.device()) {
        Overlay overlay(*device, font_);
        drawRoundHud(overlay, *this, view);
    }
}

}  // namespace tessary
