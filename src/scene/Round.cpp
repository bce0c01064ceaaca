/*
 * Runs one match: it finds the players when it first updates, and then moves through the phases
 * Countdown, Playing and Won while RoundRules keeps the score and decides when the round is over.
 * While it is in the scene, it registers with the app as the watcher of hits and knockouts, the
 * owner of Escape, and, when paused, the holder of the pause. Its destructor gives up only the
 * hooks that still point at it. Pause and winner prompts go through RoundMenu. Leaving for a
 * restart or the title runs a section of the startup script.
 */
#include "scene/Round.h"

#include <cmath>

#include "scene/SceneHost.h"
#include "render/View.h"
#include "files/Scanner.h"
#include "render/Overlay.h"
#include "scene/Hud.h"
#include "scene/ParamRange.h"
#include "scene/Player.h"
#include "scene/StateIo.h"

namespace tessary {

namespace {

// Music volume while paused, on a scale where 256 is full volume.
constexpr int kPausedMusic = 96;  // of 256

std::string readName(const char* params, const char* key, std::string fallback) {
    char word[64];
    // The fallback is used when the key is absent.
    return readParam(params, key, "%s", word) ? std::string(word) : fallback;
}

}  // namespace

GameObject* Round::create(const char* params) const { return createConfigured<Round>(params); }

Round::~Round() {
    // Each hook is cleared only if it still points at this round, so a hook taken by another
    // object is left alone.
    if (theApp && theApp->characterWatcher() == this) theApp->setCharacterWatcher(nullptr);
    if (theApp && theApp->escapeOwner() == this) theApp->setEscapeOwner(nullptr);
    if (theApp && theApp->pauseKeeper() == this) {
        theApp->setPauseKeeper(nullptr);
        // Ending while paused also brings the music back to full volume.
        theApp->setStreamVolume(256);
    }
}

bool Round::configure(const char* params) {
    // The clock shows up to 99:59 and scores up to three digits.
    readNumberInRange(params, "round", "*target_score", targetScore_, 1, 999);
    readNumberInRange(params, "round", "*time", timeLimit_, 0.0f, 5999.0f);
    readNumberInRange(params, "round", "*countdown", countdown_, 0.0f, 60.0f);
    readParam(params, "*marker", "%f", &markerHeight_);
    // A score floor applies only when *min_score is given.
    if (readNumberInRange(params, "round", "*min_score", scoreFloor_, -999, 999)) floored_ = true;
    readNumberInRange(params, "round", "*guard", guardTime_, 0.0f, 10.0f);
    readNumberInRange(params, "round", "*push", pushFactor_, 0.1f, 10.0f);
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

void Round::exchangeState(StateIo& io) {
    rules_.exchangeState(io);
    io.value(phase_);
    io.value(phaseTime_);
    io.value(playTime_);
    io.value(started_);
    io.value(paused_);
    // Players are saved as references into the app's object list, not by value.
    for (Player*& player : players_) io.object(player, theApp->objects());
    io.value(sinceKo_);
    io.value(koBy_);
    io.value(floored_);
    io.value(padSeats_);
    input_.exchangeState(io);
    menu_.exchangeState(io);
}

void Round::join() {
    setFlags(Update | Draw);
    theApp->setCharacterWatcher(this);
    // Escape opens the pause rather than throwing the round away.
    theApp->setEscapeOwner(this);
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
    if (floored_) rules_.setScoreFloor(scoreFloor_);
    // With a guard time, every player comes back facing the middle of the starts.
    Vector middle;
    int count = 0;
    for (const Player* p : players_)
        if (p) middle += p->startPosition(), ++count;
    // The middle is the average of the starting points. With no players, it stays at the zero
    // vector.
    if (count > 0) middle = (1.0f / float(count)) * middle;
    for (Player* p : players_) {
        if (!p) continue;
        if (guardTime_ > 0.0f) {
            p->setGuardTime(guardTime_);
            if (!p->facesOnReturn()) p->setFacePoint(middle);
        }
        if (pushFactor_ != 1.0f) p->setPushFactor(pushFactor_);
    }
    started_ = true;
    // The first countdown beep plays here, at zero seconds. Later beeps come from update.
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
    // Knockouts outside Playing, or of characters that are not players, do not count.
    if (seat == RoundRules::kNobody || phase_ != Phase::Playing) return;
    koBy_[seat] = rules_.knockedOut(seat, playTime_);
    // A knockout credited to nobody counts as a self knockout.
    if (koBy_[seat] == RoundRules::kNobody) ++selfKo_[seat];
    sinceKo_[seat] = 0.0f;
    sound(ko_);
}

void Round::setPaused(bool on) {
    paused_ = on;
    theApp->setPauseKeeper(on ? this : nullptr);
    theApp->setStreamVolume(on ? kPausedMusic : 256);
    // The pause sound plays on both entering and leaving the pause.
    sound(pause_);
}

void Round::leaveFor(const std::string& section) {
    // Unpausing first hands the pause back and restores the music before the scene is replaced.
    if (paused_) setPaused(false);
    // The figures of this round go; the camera must not keep framing where they stood.
    theApp->clearPositions();
    theApp->runScriptSection("startup.txt", section);
}

int Round::lostController() {
    // A seat that played with a controller and has none now lost it.
    int lost = -1;
    unsigned now = 0;
    // Only seats that are still playing and have a controller this frame count.
    for (int seat = 0; seat < 4; ++seat) {
        if (!rules_.playing(seat) || !theApp->inputFrame().hasController(seat)) continue;
        now |= 1u << seat;
    }
    for (int seat = 0; seat < 4 && lost < 0; ++seat)
        if ((padSeats_ >> seat & 1) && !(now >> seat & 1)) lost = seat;
    // Storing the new mask reports each loss once. Since padSeats_ starts at 0, nothing is lost on
    // the first update.
    padSeats_ = now;
    return lost;
}

void Round::update(float dt) {
    if (paused_) {
        // The lost controller is back: play on.
        if (menu_.lostSeat() >= 0 && theApp->inputFrame().hasController(menu_.lostSeat())) {
            // Marks the seat as having a controller again, so the next check does not report it as
            // lost.
            padSeats_ |= 1u << menu_.lostSeat();
            setPaused(false);
            return;
        }
        switch (menu_.updatePause(dt)) {
            case RoundMenu::Choice::Resume:
                setPaused(false);
                break;
            case RoundMenu::Choice::Restart:
                leaveFor(restart_);
                break;
            case RoundMenu::Choice::Title:
                leaveFor(title_);
                break;
            default:
                break;
        }
        return;
    }
    if (!started_) findPlayers();
    // Once the round is won, pausing is no longer possible, and losing a controller no longer
    // pauses.
    if (phase_ != Phase::Won) {
        input_.sample();
        const int lost = lostController();
        if (input_.presses().pause || lost >= 0) {
            setPaused(true);
            menu_.openPause(lost);
            return;
        }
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
            // Play time moves only while Playing, so countdown and pause do not use up the time
            // limit.
            playTime_ += dt;
            rules_.advance(playTime_);
            if (rules_.over()) {
                phase_ = Phase::Won;
                phaseTime_ = 0.0f;
                theApp->roster().addWin(rules_.winner());
                sound(win_);
            }
            break;
        case Phase::Won:
            celebrate();
            // The winner menu opens in the update that crosses kPromptDelay, and it is only read
            // in the updates after that.
            if (before < kPromptDelay) {
                if (phaseTime_ >= kPromptDelay) menu_.openWinner();
                break;
            }
            switch (menu_.updateWinner()) {
                case RoundMenu::Choice::Rematch:
                    leaveFor(restart_);
                    break;
                case RoundMenu::Choice::Title:
                    leaveFor(title_);
                    break;
                default:
                    break;
            }
            break;
    }
}

void Round::celebrate() {
    // The winner jumps for joy whenever it stands on the ground again.
    Player* winner = players_[rules_.winner()];
    // A jump starts only when the winner is not busy and is close to still vertically.
    if (winner && !winner->busy() && std::fabs(winner->velocity().y) < 1.0f)
        winner->setVelocity({0.0f, 160.0f, 0.0f});
}

void Round::draw(View& view, std::uint32_t) {
    if (RenderDevice* device = view.device()) {
        Overlay overlay(*device, font_);
        drawRoundHud(overlay, *this, view);
        // The pause menu is drawn in place of the winner prompt, not on top of it.
        if (paused_)
            menu_.drawPause(overlay);
        else if (prompting())
            menu_.drawWinner(overlay, rules_.seats(), phaseTime_);
    }
}

}  // namespace tessary
