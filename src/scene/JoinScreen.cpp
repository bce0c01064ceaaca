/*
 * Gathers which seats will play before a game. Each update samples menu presses and joins a free
 * human seat on a headbutt press. A joined seat leaves after an armed hold of kLeaveHold. The
 * update then tells the input which keyboard seats to hold and, once enough seats are in and start
 * is pressed, decides the roster and runs the target section. draw shows the prompt line and four
 * slots from that same state. configure precomputes the key labels and seeds joined_ from computer
 * seats and the last roster.
 */
#include "scene/JoinScreen.h"

#include <algorithm>
#include <bit>

#include "scene/SceneHost.h"
#include "render/View.h"
#include "files/Scanner.h"
#include "platform/Input.h"
#include "platform/KeyCodes.h"
#include "render/Overlay.h"
#include "scene/Bot.h"
#include "scene/ParamRange.h"
#include "scene/ScreenStyle.h"
#include "scene/Seats.h"
#include "scene/SlotLabel.h"
#include "scene/StateIo.h"

namespace tessary {

namespace {

constexpr std::uint32_t kGrey = 0xFF9A9AA8;
// Slots start at x 82 and step by 118, so seat 3 spans 436 to 548 and neighbouring slots leave a
// gap of 6.
constexpr float kSlotW = 112, kSlotH = 58, kSlotTop = 294;

// Slots stand under the four figures of the title.
float slotLeft(int seat) { return 82 + 118 * float(seat); }

}  // namespace

GameObject* JoinScreen::create(const char* params) const {
    return createConfigured<JoinScreen>(params);
}

bool JoinScreen::configure(const char* params) {
    char word[64];
    if (readParam(params, "*target", "%s", word)) target_ = word;
    // Without "*font" the name font.bmp is loaded.
    font_ = BitmapFont::load(readParam(params, "*font", "%s", word) ? word : "font.bmp");
    if (readParam(params, "*joinsound", "%s", word)) joinSound_ = word;
    if (readParam(params, "*startsound", "%s", word)) startSound_ = word;
    readNumberInRange(params, "joinscreen", "*players", minPlayers_, 1, 4);
    // Bound keys can have long names: each line is fitted inside its slot's frame.
    constexpr float kLine = kSlotW - 4;
    // Without an application, the default bindings supply the labels.
    const platform::Bindings& bindings =
        theApp ? theApp->input().bindings() : platform::DefaultBindings;
    for (int seat = 0; seat < 4; ++seat) {
        const platform::KeySet& keys = bindings[std::size_t(seat)];
        // Actions index the key set in act bit order: 0 walk, 1 turn left, 2 turn right, 3 butt.
        const auto name = [&](int action) {
            return shortKeyName(platform::keyLabelOfVk(keys[std::size_t(action)]));
        };
        Labels& l = labels_[std::size_t(seat)];
        l.walk = fitSlotLine("WALK", name(0) + " BUTT " + name(3), kLine);
        l.turn = fitSlotLine("TURN", name(1) + " " + name(2), kLine);
        l.join = fitSlotLine("PRESS", name(3), kLine);
        l.joinOrPad = fitSlotLine("PRESS", name(3) + " OR A", kLine);
    }
    // Computer players are in from the start.
    joined_ |= theApp->roster().computers();
    // Who played last stays joined for the next game.
    if (theApp->roster().decided())
        for (int seat = 0; seat < 4; ++seat)
            if (theApp->roster().joined(seat)) joined_ |= 1u << seat;
    // A seat joined from the last roster that now has a controller is not marked keyboard-held.
    for (int seat = 0; seat < 4; ++seat)
        if ((joined_ >> seat & 1) && !theApp->inputFrame().hasController(seat))
            fromKeyboard_ |= 1u << seat;
    return true;
}

void JoinScreen::sound(const std::string& name) const {
    // An empty name, left by an absent key, plays nothing.
    if (!name.empty()) theApp->playEffect(name);
}

// Writing and reading must exchange the values in this same order. The labels, font, names and
// minPlayers_ come from configure and are not exchanged.
void JoinScreen::exchangeState(StateIo& io) {
    input_.exchangeState(io);
    io.value(joined_);
    io.value(fromKeyboard_);
    io.value(held_);
    io.value(armed_);
    io.value(clock_);
}

void JoinScreen::joinSeat(int seat, bool fromController) {
    const unsigned bit = 1u << seat;
    // Ignoring seats that are already in keeps repeated presses from replaying the sound.
    if (seat < 0 || seat >= 4 || (joined_ & bit)) return;
    joined_ |= bit;
    // Clearing armed_ and held_ means the key must be released once before any hold counts towards
    // leaving.
    armed_ &= ~bit;
    held_[std::size_t(seat)] = 0.0f;
    if (!fromController) fromKeyboard_ |= bit;
    sound(joinSound_);
}

void JoinScreen::update(float dt) {
    clock_ += dt;
    // Sampling first makes presses() reflect this update for the title's menu as well.
    input_.sample();
    const MenuPresses& p = input_.presses();
    for (int seat = 0; seat < 4; ++seat) {
        // A computer seat is the computer's: no key joins or leaves it.
        if (theApp->roster().computer(seat)) continue;
        const unsigned bit = 1u << seat;
        if (!(joined_ & bit)) {
            // padButt marks a press that came from a controller, which keeps the seat out of
            // fromKeyboard_.
            if (p.butt & bit) joinSeat(seat, (p.padButt & bit) != 0);
            continue;
        }
        // Leaving takes a hold that starts after the key was let go once.
        float& held = held_[std::size_t(seat)];
        // This reads the raw held bit rather than presses. Any update with the key up re-arms the
        // seat and resets the hold, so tapping never adds up. Example: holding on from the joining
        // press does nothing, but after a release a one-second hold leaves.
        if (!(theApp->inputFrame().seat(seat).held & act::Butt)) {
            armed_ |= bit;
            held = 0.0f;
        } else if (armed_ & bit) {
            held += dt;
            if (held >= kLeaveHold) {
                // Leaving clears the seat's wins and all of its per-seat state, so a rejoin starts
                // fresh. The join sound also marks leaving.
                joined_ &= ~bit;
                theApp->roster().clearWins(seat);
                fromKeyboard_ &= ~bit;
                armed_ &= ~bit;
                held = 0.0f;
                sound(joinSound_);
            }
        }
    }
    // Runs after this update's joins and leaves, so only seats that are still joined on the
    // keyboard are held.
    theApp->input().holdKeyboardSeats(fromKeyboard_ & joined_);
    // Example: with "*players 2" and seats 0 and 2 joined, popcount is 2 and start proceeds. With
    // only one seat joined, start does nothing.
    if (joined_ != 0 && std::popcount(joined_) >= minPlayers_ && p.start) {
        // The roster is decided before the section runs, so player lines with "*joined" see the
        // chosen seats.
        theApp->roster().decide(joined_);
        sound(startSound_);
        theApp->runScriptSection("startup.txt", target_);
    }
}

void JoinScreen::draw(View& view, std::uint32_t) {
    RenderDevice* device = view.device();
    if (!device) return;
    Overlay o(*device, font_);
    // clock_ also advances through passTime, so the blinking keeps its phase across the title's
    // pages.
    const bool blink = blinkShown(clock_);
    const float mid = Overlay::kWidth / 2;
    // Prompts name the controller's buttons once controllers are about, and only those when
    // every player who joined holds one.
    bool anyPad = false, allPads = joined_ != 0;
    // allPads starts false when nobody has joined, and it turns false once any joined seat lacks a
    // controller.
    for (int seat = 0; seat < 4; ++seat) {
        const bool pad = theApp->inputFrame().hasController(seat);
        anyPad = anyPad || pad;
        if (joined_ >> seat & 1) allPads = allPads && pad;
    }
    // Example: "*players 3" with one seat joined gives missing 2, shown as "MORE PLAYERS, PLEASE".
    const int missing = minPlayers_ - std::popcount(joined_);
    if (joined_ == 0)
        o.centredText(
            mid, 277,
            anyPad ? "PRESS YOUR HEADBUTT KEY OR A TO JOIN" : "PRESS YOUR HEADBUTT KEY TO JOIN", 2,
            kWhite);
    else if (missing > 0)
        o.centredText(mid, 277, missing == 1 ? "ONE MORE PLAYER, PLEASE" : "MORE PLAYERS, PLEASE",
                      2, kWhite);
    else if (blink)
        o.centredText(mid, 277,
                      allPads  ? "PRESS START"
                      : anyPad ? "PRESS SPACE OR START"
                               : "PRESS SPACE TO START",
                      2, kWhite);
    for (int seat = 0; seat < 4; ++seat) {
        const Seat& s = kSeats[seat];
        const bool in = joined_ >> seat & 1;
        const float x = slotLeft(seat), y = kSlotTop;
        // A joined slot fills with its seat colour inside a white frame. A free slot is
        // panel-filled and framed in the seat colour.
        o.rect(x, y, kSlotW, kSlotH, in ? s.colour : kPanel);
        o.frame(x, y, kSlotW, kSlotH, 2, in ? kWhite : s.colour);
        const std::uint32_t ink = in ? kWhite : s.colour;
        o.centredText(x + kSlotW / 2, y + 5, s.name, 2, ink);
        const Labels& l = labels_[std::size_t(seat)];
        if (theApp->roster().computer(seat)) {
            // A computer player: its level instead of keys.
            std::string level(botKindName(theApp->roster().computerKind(seat)));
            // Uppercases by a fixed offset, which maps lowercase letters only.
            for (char& c : level) c = static_cast<char>(c - 'a' + 'A');
            o.centredText(x + kSlotW / 2, y + 25, "CPU " + level, 1, kWhite);
            o.centredText(x + kSlotW / 2, y + 40, "READY!", 2, kWhite);
            continue;
        }
        o.centredText(x + kSlotW / 2, y + 22, l.walk, 1, in ? kWhite : kGrey);
        o.centredText(x + kSlotW / 2, y + 31, l.turn, 1, in ? kWhite : kGrey);
        const float hold = held_[std::size_t(seat)];
        // The bar grows with the hold and is clamped at full width. After 0.25 s of a 1 s hold it
        // spans 26 of its 104 units.
        if (in && hold > 0.0f) {
            // The hold to leave fills the slot's foot.
            o.rect(x + 4, y + kSlotH - 8, (kSlotW - 8) * std::min(hold / kLeaveHold, 1.0f), 4,
                   kWhite);
            o.centredText(x + kSlotW / 2, y + 40, "LEAVING", 1, kWhite);
        } else if (in) {
            // A free slot's join prompt blinks and mentions A only when a controller drives that
            // seat.
            o.centredText(x + kSlotW / 2, y + 40, "READY!", 2, kWhite);
        } else if (blink)
            o.centredText(x + kSlotW / 2, y + 45,
                          theApp->inputFrame().hasController(seat) ? l.joinOrPad : l.join, 1,
                          kWhite);
    }
}

}  // namespace tessary
