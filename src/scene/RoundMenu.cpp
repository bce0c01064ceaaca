/*
 * Runs the round's pause and winner menus. openPause and openWinner lay out their MenuLists and
 * reset the shared MenuInput. updatePause and updateWinner then sample that input once per call
 * and turn MenuList outcomes into a Choice for the round. The pause has three layers, checked in
 * this order: the options screen, then a NO/YES question while asking_ is set, then the main list.
 * drawPause draws the same layers. exchangeState carries every sub-menu plus asking_ and
 * lostSeat_, so a saved state comes back in the middle of a menu.
 */
#include "scene/RoundMenu.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "platform/Input.h"
#include "platform/PlayerInput.h"
#include "render/Overlay.h"
#include "scene/SceneHost.h"
#include "scene/ScreenStyle.h"
#include "scene/Seats.h"
#include "scene/StateIo.h"

namespace tessary {

namespace {

constexpr std::uint32_t kAccent = 0xFF3C6EE1;
constexpr std::uint32_t kGold = 0xFFFFD84A;
constexpr float kItemW = 200, kItemH = 22, kGap = 4;
constexpr float kMid = Overlay::kWidth / 2;
constexpr float kPauseTop = 120;
constexpr float kHintTop = 230;

enum PauseItem { Resume, Restart, Options, Quit };

}  // namespace

// Cursor moves, cancelled questions, and opening options or a question all play this same effect.
void RoundMenu::sound() const { theApp->playEffect("move.wav"); }

// Clears any open question and resets the input, so each opening starts on RESUME with no question
// showing.
void RoundMenu::openPause(int lostSeat) {
    lostSeat_ = lostSeat;
    asking_ = Confirm::None;
    input_.reset();
    pause_.items() = {{"RESUME", ""}, {"RESTART", ""}, {"OPTIONS", ""}, {"QUIT TO TITLE", ""}};
    pause_.place(MenuList::Layout::Column, kMid - kItemW / 2, kPauseTop, kItemW, kItemH, kGap);
    pause_.select(Resume);
}

// While the options screen is open it takes the whole update. input_ is not sampled then, so it is
// reset when options close before the pause list reads it again.
RoundMenu::Choice RoundMenu::updatePause(float dt) {
    if (options_.isOpen()) {
        options_.update(dt);
        if (!options_.isOpen()) input_.reset();
        return Choice::None;
    }
    input_.sample();
    const MenuPresses& p = input_.presses();
    // While a question is open: Back, the pause key or choosing NO (index 0) cancels it back to
    // the list. Choosing YES ends with Restart or Title, depending on which item asked.
    if (asking_ != Confirm::None) {
        const MenuList::Outcome out = confirm_.handle(p);
        if (out == MenuList::Outcome::Back || p.pause ||
            (out == MenuList::Outcome::Chosen && confirm_.selected() == 0)) {
            asking_ = Confirm::None;
            sound();
        } else if (out == MenuList::Outcome::Chosen) {
            return asking_ == Confirm::Restart ? Choice::Restart : Choice::Title;
        } else if (out == MenuList::Outcome::Moved) {
            sound();
        }
        return Choice::None;
    }
    // The pause key resumes straight from the main list, just as Back does.
    if (p.pause) return Choice::Resume;
    switch (pause_.handle(p)) {
        case MenuList::Outcome::Back:
            return Choice::Resume;
        case MenuList::Outcome::Moved:
            sound();
            return Choice::None;
        case MenuList::Outcome::Chosen:
            break;
        default:
            return Choice::None;
    }
    // RESUME returns at once and OPTIONS opens the options screen. RESTART and QUIT TO TITLE both
    // fall to default, which records which one asked.
    switch (pause_.selected()) {
        case Resume:
            return Choice::Resume;
        case Options:
            options_.open();
            break;
        default:
            asking_ = pause_.selected() == Restart ? Confirm::Restart : Confirm::Title;
            confirm_.items() = {{"NO", ""}, {"YES", ""}};
            // Each button is (200 - 4) / 2 = 98 wide, so the two buttons and the gap span the 200
            // of the list above them.
            confirm_.place(MenuList::Layout::Row, kMid - kItemW / 2, kPauseTop + 56,
                           (kItemW - kGap) / 2, kItemH, kGap);
            confirm_.select(0);
            break;
    }
    // Reached only after opening options or a question.
    sound();
    return Choice::None;
}

void RoundMenu::openWinner() {
    input_.reset();
    winner_.items() = {{"REMATCH", ""}, {"TITLE", ""}};
    // Each button is (200 + 60 - 4) / 2 = 128 wide, so the row spans 260, from kMid - 130 to kMid
    // + 130, centred.
    winner_.place(MenuList::Layout::Row, kMid - kItemW / 2 - 30, 84, (kItemW + 60 - kGap) / 2,
                  kItemH, kGap);
    winner_.select(0);
}

RoundMenu::Choice RoundMenu::updateWinner() {
    input_.sample();
    const MenuPresses& p = input_.presses();
    // Back leaves for the title with no question. Index 0 is REMATCH.
    switch (winner_.handle(p)) {
        case MenuList::Outcome::Back:
            return Choice::Title;
        case MenuList::Outcome::Moved:
            sound();
            return Choice::None;
        case MenuList::Outcome::Chosen:
            return winner_.selected() == 0 ? Choice::Rematch : Choice::Title;
        default:
            return Choice::None;
    }
}

void RoundMenu::drawPause(Overlay& o) const {
    if (options_.isOpen()) {
        options_.draw(o);
        return;
    }
    // Wide enough for the controller's buttons on its last line.
    const float top = kPauseTop - 46, h = 4 * (kItemH + kGap) + 90, w = 380;
    o.rect(kMid - w / 2, top, w, h, kPanel);
    o.frame(kMid - w / 2, top, w, h, 2, kWhite);
    o.centredText(kMid, top + 10, "PAUSED", 4, kWhite);
    if (asking_ == Confirm::None) {
        pause_.draw(o, kAccent);
    } else {
        o.centredText(kMid, kPauseTop + 12,
                      asking_ == Confirm::Restart ? "RESTART THE ROUND?" : "QUIT TO THE TITLE?", 2,
                      kGold);
        o.centredText(kMid, kPauseTop + 34, "THE SCORES WILL BE LOST", 1, kWhite);
        confirm_.draw(o, kAccent);
    }
    // The buttons, large, when a controller is there to press them.
    bool pad = false;
    // The hint shows when any of the four seats has a controller.
    for (int seat = 0; seat < 4; ++seat) pad = pad || theApp->inputFrame().hasController(seat);
    if (pad) o.centredText(kMid, kHintTop, "A CHOOSES   B OR START RESUMES", 2, kWhite);
    // The line sits on its own strip just below the panel, at 74 + 194 + 4 = 272. %.*s is used
    // because the seat name is a string_view and may not end in a zero.
    if (lostSeat_ >= 0) {
        const Seat& s = kSeats[std::size_t(lostSeat_)];
        std::array<char, 64> line;
        std::snprintf(line.data(), line.size(), "%.*s'S CONTROLLER IS GONE: PLUG IT BACK IN",
                      int(s.name.size()), s.name.data());
        o.rect(0, top + h + 4, Overlay::kWidth, 16, kPanel);
        o.centredText(kMid, top + h + 8, line.data(), 1, s.colour);
    }
}

void RoundMenu::drawWinner(Overlay& o, unsigned seats, float) const {
    winner_.draw(o, kAccent);
    // The tally, under the banner: wins since each player joined.
    const Roster& roster = theApp->roster();
    float x = kMid;
    int shown = 0;
    // Counts the seats whose bit is set. With three seats, x starts at kMid - 144, and the first
    // label is centred at kMid - 96.
    for (int seat = 0; seat < 4; ++seat) shown += seats >> seat & 1;
    constexpr float kEach = 96;
    x -= kEach * float(shown) / 2;
    o.rect(kMid - kEach * float(shown) / 2 - 6, 118, kEach * float(shown) + 12, 18, kPanel);
    for (int seat = 0; seat < 4; ++seat) {
        if (!(seats >> seat & 1)) continue;
        const Seat& s = kSeats[std::size_t(seat)];
        std::array<char, 32> line;
        const int wins = roster.wins(seat);
        // WIN takes an S unless the count is exactly one.
        std::snprintf(line.data(), line.size(), "%.*s %d WIN%s", int(s.name.size()), s.name.data(),
                      wins, wins == 1 ? "" : "S");
        o.centredText(x + kEach / 2, 122, line.data(), 1, s.colour);
        x += kEach;
    }
}

// Everything goes through io in this fixed order, so reordering or adding a field changes the
// saved layout.
void RoundMenu::exchangeState(StateIo& io) {
    input_.exchangeState(io);
    pause_.exchangeState(io);
    confirm_.exchangeState(io);
    winner_.exchangeState(io);
    options_.exchangeState(io);
    io.value(asking_);
    io.value(lostSeat_);
}

}  // namespace tessary
