#include "scene/Hud.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "render/View.h"
#include "base/math/Matrix.h"
#include "scene/SceneHost.h"
#include "render/Overlay.h"
#include "scene/Player.h"
#include "scene/Round.h"
#include "scene/ScreenStyle.h"
#include "scene/Seats.h"

namespace tessary {

namespace {

constexpr std::uint32_t kGold = 0xFFFFD84A;
constexpr float kPanelW = 132, kPanelH = 32, kMargin = 6;

// Formats into a buffer on the stack: the HUD is drawn every frame and allocates nothing.
template <class... Args>
std::string_view format(std::array<char, 48>& buffer, const char* pattern, Args... args) {
    const int n = std::snprintf(buffer.data(), buffer.size(), pattern, args...);
    return {buffer.data(), std::size_t(std::clamp(n, 0, int(buffer.size()) - 1))};
}

// Seats sit at the corners nearest their figures' starts: 0 bottom left, 1 bottom right,
// 2 top right, 3 top left.
void panelCorner(int seat, float& x, float& y) {
    x = seat == 1 || seat == 2 ? Overlay::kWidth - kMargin - kPanelW : kMargin;
    y = seat >= 2 ? kMargin : Overlay::kHeight - kMargin - kPanelH - 1;
}

void scorePanel(Overlay& o, const Round& round, int seat) {
    const Seat& s = kSeats[seat];
    float x, y;
    panelCorner(seat, x, y);
    o.rect(x, y, kPanelW, kPanelH, kPanel);
    o.rect(x, y, 6, kPanelH, s.colour);
    o.shadowText(x + 12, y + 10, s.name, 2, s.colour);
    std::array<char, 48> buffer;
    const std::string_view score = format(buffer, "%d", round.rules().score(seat));
    o.shadowText(x + kPanelW - 6 - Overlay::textWidth(score, 3), y + 5, score, 3, kWhite);
    const float since = round.sinceKnockOut(seat);
    if (since < Round::kKoShown) {
        // Rises out of the panel towards the middle of the screen.
        const float rise = std::floor(8.0f * since);
        const float ky = seat >= 2 ? y + kPanelH + 4 + rise : y - 18 - rise;
        o.shadowText(x + 12, ky, "K.O.!", 2, kGold);
    }
}

void marker(Overlay& o, const Round& round, const View& view, int seat) {
    const Player* p = round.figure(seat);
    float x, y;
    if (!p ||
        !projectToScreen(view, p->position() + Vector{0.0f, round.markerHeight(), 0.0f}, x, y))
        return;
    const float left = std::floor(x) - 7, top = std::floor(y) - 10;
    o.sprite(left + 1, top + 1, 127, 2, 0xFF000000);
    o.sprite(left, top, 127, 2, kSeats[seat].colour);
}

void band(Overlay& o, float y, float h) { o.rect(0, y, Overlay::kWidth, h, kPanel); }

bool anyController() { return theApp && theApp->inputFrame().controllers != 0; }

}  // namespace

bool projectToScreen(const View& view, const Vector& world, float& x, float& y) {
    const Vector p = transformPoint(world, view.viewMatrix());
    if (!(p.z > 0.0f)) return false;
    x = view.centreX() + p.x / p.z;
    y = view.centreY() + p.y / p.z;
    return true;
}

void drawRoundHud(Overlay& o, const Round& round, const View& view) {
    const RoundRules& rules = round.rules();
    for (int seat = 0; seat < RoundRules::kSeats; ++seat)
        if (rules.playing(seat)) marker(o, round, view, seat);
    for (int seat = 0; seat < RoundRules::kSeats; ++seat)
        if (rules.playing(seat)) scorePanel(o, round, seat);

    const float mid = Overlay::kWidth / 2;
    if (rules.suddenDeath()) {
        o.centredText(mid, 8, "SUDDEN DEATH", 2, kGold);
    } else if (rules.timeLimit() > 0 && round.phase() != Round::Phase::Won) {
        const int left = int(std::ceil(rules.timeLeft(round.playTime())));
        std::array<char, 48> buffer;
        o.centredText(mid, 8, format(buffer, "%d:%02d", left / 60, left % 60), 3,
                      left <= 10 ? kGold : kWhite);
    }

    switch (round.phase()) {
        case Round::Phase::Countdown: {
            const int n = int(std::ceil(round.countdown() - round.phaseTime()));
            std::array<char, 48> buffer;
            o.centredText(mid, 120, format(buffer, "%d", n), 8, kWhite);
            o.centredText(mid, 190, format(buffer, "FIRST TO %d POINTS WINS", rules.targetScore()),
                          2, kWhite);
            o.centredText(mid, 210, "HEADBUTT THE OTHERS OFF THE STAGE   P PAUSES", 1, kWhite);
            break;
        }
        case Round::Phase::Playing:
            if (round.phaseTime() < 0.8f) o.centredText(mid, 120, "GO!", 8, kGold);
            break;
        case Round::Phase::Won: {
            const int winner = rules.winner();
            // High on the screen, so the stage and the winner stay in view below.
            band(o, 40, 76);
            o.rect(0, 40, Overlay::kWidth, 3, kSeats[winner].colour);
            o.rect(0, 113, Overlay::kWidth, 3, kSeats[winner].colour);
            std::array<char, 48> buffer;
            const std::string_view name = kSeats[winner].name;
            o.centredText(mid, 52, format(buffer, "%.*s WINS!", int(name.size()), name.data()), 5,
                          kSeats[winner].colour);
            // Blinks once a second once it is there.
            if (round.prompting() && blinkShown(round.phaseTime()))
                o.centredText(mid, 94, anyController() ? "PRESS SPACE OR START" : "PRESS SPACE", 2,
                              kWhite);
            break;
        }
    }

    if (round.paused()) {
        band(o, 118, 96);
        o.centredText(mid, 132, "PAUSED", 5, kWhite);
        o.centredText(mid, 184, "P RESUME   R RESTART   Q TITLE", 2, kWhite);
        // The buttons that do the same on a controller, when one is there to press them.
        if (anyController()) o.centredText(mid, 203, "START RESUME   BACK TITLE", 1, kWhite);
    }
}

}  // namespace tessary
