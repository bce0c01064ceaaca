#include "scene/Hud.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "render/View.h"
#include "base/math/Matrix.h"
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

// The largest of the sizes 3, 2 and 1 at which the text fits the width.
int sizeToFit(std::string_view text, float width) {
    int size = 3;
    while (size > 1 && Overlay::textWidth(text, size) > width) --size;
    return size;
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
    // Beside the name, with a gap of one glyph: smaller when a long name meets a long score.
    const float room = kPanelW - 18 - Overlay::textWidth(s.name, 2) - 2 * BitmapFont::kAdvance;
    const int size = sizeToFit(score, room);
    o.shadowText(x + kPanelW - 6 - Overlay::textWidth(score, size),
                 y + std::floor(16 - 3.5f * float(size)), score, size, kWhite);
    const float since = round.sinceKnockOut(seat);
    if (since < Round::kKoShown) {
        // Rises out of the panel towards the middle of the screen, naming who scored by it.
        const int by = round.knockedOutBy(seat);
        const std::string_view line =
            by == RoundRules::kNobody
                ? format(buffer, "%.*s FELL", int(s.name.size()), s.name.data())
                : format(buffer, "%.*s K.O. %.*s", int(kSeats[by].name.size()),
                         kSeats[by].name.data(), int(s.name.size()), s.name.data());
        const int koSize = std::min(2, sizeToFit(line, kPanelW + 72));
        const float rise = std::floor(8.0f * since);
        const float ky = seat >= 2 ? y + kPanelH + 4 + rise : y - 4 - 7 * koSize - rise;
        // Kept on the screen: from the panel's outer edge inwards.
        const float kx =
            seat == 1 || seat == 2 ? x + kPanelW - 6 - Overlay::textWidth(line, koSize) : x + 12;
        o.shadowText(kx, ky, line, koSize, kGold);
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

// Whether a figure's head is drawn within the rectangle, widened by a head's size.
bool coversAFigure(const Round& round, const View& view, float x0, float y0, float x1, float y1) {
    for (int seat = 0; seat < RoundRules::kSeats; ++seat) {
        const Player* p = round.figure(seat);
        float x, y;
        if (!p || !round.rules().playing(seat) ||
            !projectToScreen(view, p->position() + Vector{0.0f, 0.7f * round.markerHeight(), 0.0f},
                             x, y))
            continue;
        if (x > x0 - 20 && x < x1 + 20 && y > y0 - 24 && y < y1 + 24) return true;
    }
    return false;
}

// The height of a big centred word (countdown digits, "GO!"): the middle of the screen unless
// a figure's face is there, then higher up, under the clock.
float bigWordTop(const Round& round, const View& view, std::string_view word) {
    constexpr int kSize = 8;
    const float w = Overlay::textWidth(word, kSize), mid = Overlay::kWidth / 2;
    for (float top : {120.0f, 50.0f, 200.0f})
        if (!coversAFigure(round, view, mid - w / 2, top, mid + w / 2, top + 7 * kSize)) return top;
    return 50.0f;
}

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
            const std::string_view digit = format(buffer, "%d", n);
            o.centredText(mid, bigWordTop(round, view, digit), digit, 8, kWhite);
            band(o, 262, 38);
            o.centredText(mid, 266, format(buffer, "FIRST TO %d POINTS WINS", rules.targetScore()),
                          2, kWhite);
            o.centredText(mid, 286, "HEADBUTT OTHERS OFF +1   FALL OFF -1   P PAUSES", 1, kGold);
            break;
        }
        case Round::Phase::Playing:
            if (round.phaseTime() < 0.8f)
                o.centredText(mid, bigWordTop(round, view, "GO!"), "GO!", 8, kGold);
            break;
        case Round::Phase::Won: {
            const int winner = rules.winner();
            // Between the top panels and no deeper than they reach much, so that every
            // figure stays in view below.
            constexpr float left = kMargin + kPanelW + 6, w = Overlay::kWidth - 2 * left;
            o.rect(left, 4, w, 58, kPanel);
            o.rect(left, 4, w, 3, kSeats[winner].colour);
            o.rect(left, 59, w, 3, kSeats[winner].colour);
            std::array<char, 48> buffer;
            const std::string_view name = kSeats[winner].name;
            o.centredText(mid, 12, format(buffer, "%.*s WINS!", int(name.size()), name.data()), 4,
                          kSeats[winner].colour);
            break;
        }
    }
}

}  // namespace tessary
