/*
 * Runs a small options menu with three pages: Options, Controls, and Waiting for a key. update
 * drives it, and draw paints it over whatever is behind. On the Options page, each change goes
 * straight to the app's settings, which are then saved and shown again. On the Controls page, one
 * player's four key bindings can be rebound, cycled through by player, or reset to the defaults.
 * Rebinding switches to Waiting, which polls the keyboard directly instead of reading MenuInput
 * and takes the first key that is newly down. A key that steers the menus or already belongs to
 * another slot is refused with a message.
 */
#include "scene/OptionsScreen.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/Input.h"
#include "platform/KeyBindings.h"
#include "platform/KeyCodes.h"
#include "platform/Keyboard.h"
#include "platform/Settings.h"
#include "render/Overlay.h"
#include "scene/SceneHost.h"
#include "scene/ScreenStyle.h"
#include "scene/Seats.h"
#include "scene/SlotLabel.h"
#include "scene/StateIo.h"

namespace tessary {

namespace {

constexpr std::uint32_t kAccent = 0xFF3C6EE1;
constexpr std::uint32_t kGold = 0xFFFFD84A;
// The layout of the panel in overlay pixels: the left edge and width of the rows, the top of the
// first row, the row height and the gap between rows.
constexpr float kLeft = 150, kWidth = 340, kTop = 62, kRowH = 22, kGap = 3;
constexpr std::array<std::string_view, 4> kActions{"WALK", "TURN LEFT", "TURN RIGHT", "HEADBUTT"};
// Seconds for which a message stays on screen.
constexpr float kMessageShown = 2.5f;
// Keys that steer the menus cannot become a player's.
constexpr std::array<int, 5> kMenuKeys{platform::VK_ESCAPE, 'P', platform::VK_PAUSE,
                                       platform::VK_RETURN, platform::VK_SPACE};

// Only ASCII letters are changed; every other byte is left as it is.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

std::string keyLabel(int vk) { return upper(shortKeyName(platform::keyLabelOfVk(vk))); }

const char* onOff(bool on) { return on ? "ON" : "OFF"; }

}  // namespace

std::string OptionsScreen::bindProblem(int seat, int action, int vk) {
    // Checks run in this order: a menu key, then a key with no name, then a key that another seat
    // or action already holds.
    if (std::find(kMenuKeys.begin(), kMenuKeys.end(), vk) != kMenuKeys.end())
        return keyLabel(vk) + " STEERS THE MENUS";
    if (platform::keyNameOfVk(vk).empty()) return "THAT KEY CANNOT BE USED";
    const platform::Bindings& b = theApp->input().bindings();
    // The binding that is being changed is skipped, so giving an action the key it already has is
    // allowed.
    for (int s = 0; s < 4; ++s)
        for (int a = 0; a < 4; ++a)
            if (b[std::size_t(s)][std::size_t(a)] == vk && !(s == seat && a == action))
                return keyLabel(vk) + " IS " + std::string(kSeats[std::size_t(s)].name) + "'S " +
                       std::string(kActions[std::size_t(a)]);
    return {};
}

void OptionsScreen::open() {
    page_ = Page::Options;
    // Drops presses left from before the screen opened, so the press that opened it does not act
    // again at once.
    input_.reset();
    options_.place(MenuList::Layout::Column, kLeft, kTop, kWidth, kRowH, kGap);
    options_.select(0);
    message_.clear();
    refresh();
}

void OptionsScreen::sound() const { theApp->playEffect("move.wav"); }

void OptionsScreen::refresh() {
    const platform::Settings& s = theApp->settings();
    using S = platform::Settings;
    auto& items = options_.items();
    // The rows are indexed by the Row enum, so the order of that enum is the order on screen.
    items.assign(9, {});
    items[Music] = {"MUSIC", std::to_string(s.musicVolume)};
    items[Effects] = {"EFFECTS", std::to_string(s.effectsVolume)};
    items[Fullscreen] = {"FULL SCREEN", onOff(s.fullscreen)};
    // A scale of 0 means automatic.
    items[Scale] = {"WINDOW SCALE", s.scale == 0 ? "AUTO" : std::to_string(s.scale) + "X"};
    items[Filter] = {"FILTER", s.filter == S::Filter::Nearest  ? "SHARP"
                               : s.filter == S::Filter::Linear ? "SMOOTH"
                                                               : "AUTO"};
    items[Renderer] = {"RENDERER", s.renderer == S::Renderer::GL     ? "OPENGL"
                                   : s.renderer == S::Renderer::Soft ? "SOFTWARE"
                                                                     : "AUTO"};
    items[Rumble] = {"RUMBLE", onOff(s.rumble)};
    items[Controls] = {"CONTROLS", ""};
    items[Back] = {"BACK", ""};
}

void OptionsScreen::changeOption(int row, int step) {
    platform::Settings& s = theApp->settings();
    using S = platform::Settings;
    // Wraps both ways: for a count of 3, a value of 0 with a step of -1 gives (0 - 1 + 3) % 3 = 2.
    const auto cycle = [step](int value, int count) { return (value + step + count) % count; };
    switch (row) {
        case Music:
            // Volumes stop at their ends and do not wrap.
            s.musicVolume = std::clamp(s.musicVolume + step, 0, S::kMaxVolume);
            break;
        case Effects:
            s.effectsVolume = std::clamp(s.effectsVolume + step, 0, S::kMaxVolume);
            break;
        case Fullscreen:
            // On/off rows flip whatever the direction of the step.
            s.fullscreen = !s.fullscreen;
            break;
        case Scale:
            s.scale = cycle(s.scale, S::kMaxScale + 1);
            break;
        case Filter:
            s.filter = S::Filter(cycle(int(s.filter), 3));
            break;
        case Renderer:
            s.renderer = S::Renderer(cycle(int(s.renderer), 3));
            message_ = "THE RENDERER CHANGES AT THE NEXT START";
            messageTime_ = 0.0f;
            break;
        case Rumble:
            s.rumble = !s.rumble;
            break;
        // The Controls and Back rows change nothing, so nothing is saved or played.
        default:
            return;
    }
    // The settings are saved before the rows are rebuilt, and the sound plays last, so that it
    // uses the new effects volume.
    theApp->settingsChanged();
    refresh();
    // The effects are heard at their new loudness.
    sound();
}

void OptionsScreen::refreshControls() {
    const platform::KeySet& keys = theApp->input().bindings()[std::size_t(seat_)];
    auto& items = controls_.items();
    // Seven rows: the player, the four actions at rows 1 to 4 (action a at row a + 1), DEFAULTS
    // and BACK.
    items.assign(7, {});
    items[0] = {"PLAYER", std::string(kSeats[std::size_t(seat_)].name)};
    for (int a = 0; a < 4; ++a)
        items[std::size_t(a + 1)] = {std::string(kActions[std::size_t(a)]),
                                     keyLabel(keys[std::size_t(a)])};
    items[5] = {"DEFAULTS", ""};
    items[6] = {"BACK", ""};
}

void OptionsScreen::controlsChoice(int row) {
    if (row == 0) {
        // Choosing the player row always steps forward, and wraps after the fourth seat.
        seat_ = (seat_ + 1) % 4;
    } else if (row <= 4) {
        action_ = row - 1;
        page_ = Page::Waiting;
        waited_ = 0.0f;
        // Whatever is down now is not the answer.
        for (int vk = 1; vk < 256; ++vk)
            held_[std::size_t(vk)] = theApp->input().keyboard().keyState(vk) & 0x8000;
    } else if (row == 5) {
        theApp->input().setBindings(platform::DefaultBindings);
        theApp->controlsChanged();
        message_ = "EVERY PLAYER HAS THE DEFAULT KEYS";
        messageTime_ = 0.0f;
    } else {
        page_ = Page::Options;
        input_.reset();
    }
    // The rows are rebuilt on every path, so the player name and the keys shown always match the
    // current state.
    refreshControls();
}

void OptionsScreen::waitForKey() {
    // The frame's sampling took the keys' taps: a key that is down now and was not before.
    int pressed = 0;
    // Takes the lowest-numbered key that is newly down. held_ is still updated for every key, so a
    // second key pressed in the same update is not taken on the next one.
    for (int vk = 1; vk < 256; ++vk) {
        const bool down = theApp->input().keyboard().keyState(vk) & 0x8000;
        if (down && !held_[std::size_t(vk)] && pressed == 0) pressed = vk;
        held_[std::size_t(vk)] = down;
    }
    if (pressed == 0) return;
    // Escape is tested before bindProblem, so it cancels the wait instead of being refused as a
    // menu key.
    if (pressed == platform::VK_ESCAPE) {
        page_ = Page::Controls;
        input_.reset();
        return;
    }
    message_ = bindProblem(seat_, action_, pressed);
    messageTime_ = 0.0f;
    if (!message_.empty()) return;  // refused: still waiting
    // Copies the whole binding table, changes one slot and sets the table back, so the input side
    // sees a single complete change.
    platform::Bindings b = theApp->input().bindings();
    b[std::size_t(seat_)][std::size_t(action_)] = pressed;
    theApp->input().setBindings(b);
    theApp->controlsChanged();
    page_ = Page::Controls;
    input_.reset();
    refreshControls();
    sound();
}

void OptionsScreen::update(float dt) {
    // The message timer runs on every page, even when the screen is closed, so a message expires
    // while the screen is hidden too.
    messageTime_ += dt;
    if (messageTime_ > kMessageShown) message_.clear();
    switch (page_) {
        case Page::Closed:
            return;
        case Page::Waiting:
            waited_ += dt;
            // This page does not sample input_, so menu presses are not read while waiting for a
            // key.
            waitForKey();
            return;
        case Page::Options: {
            input_.sample();
            const MenuList::Outcome out = options_.handle(input_.presses());
            const int row = options_.selected();
            switch (out) {
                case MenuList::Outcome::Back:
                    page_ = Page::Closed;
                    sound();
                    break;
                case MenuList::Outcome::Moved:
                    sound();
                    break;
                case MenuList::Outcome::Less:
                    changeOption(row, -1);
                    break;
                case MenuList::Outcome::More:
                    changeOption(row, 1);
                    break;
                case MenuList::Outcome::Chosen:
                    if (row == Back) {
                        page_ = Page::Closed;
                        sound();
                    } else if (row == Controls) {
                        page_ = Page::Controls;
                        input_.reset();
                        // Placed one row lower than the options, which leaves room for the help
                        // line under the title.
                        controls_.place(MenuList::Layout::Column, kLeft, kTop + 25, kWidth, kRowH,
                                        kGap);
                        // Starts on the first action row, not the player row.
                        controls_.select(1);
                        refreshControls();
                        sound();
                    } else {
                        // Choosing a row that shows a value steps it forward: choosing Music adds
                        // 1 to its volume.
                        changeOption(row, 1);
                    }
                    break;
                case MenuList::Outcome::None:
                    break;
            }
            return;
        }
        case Page::Controls: {
            input_.sample();
            const MenuList::Outcome out = controls_.handle(input_.presses());
            const int row = controls_.selected();
            if (out == MenuList::Outcome::Back) {
                page_ = Page::Options;
                // Clears the presses so the Back press that left the Controls page is not also
                // read as Back on the Options page.
                input_.reset();
            } else if (out == MenuList::Outcome::Chosen) {
                controlsChoice(row);
            } else if (row == 0 &&
                       (out == MenuList::Outcome::Less || out == MenuList::Outcome::More)) {
                // Adding 3 modulo 4 steps back a seat: seat 0 goes to seat 3. Less and More on the
                // action rows only play the sound.
                seat_ = (seat_ + (out == MenuList::Outcome::More ? 1 : 3)) % 4;
                refreshControls();
            }
            if (out != MenuList::Outcome::None) sound();
            return;
        }
    }
}

void OptionsScreen::draw(Overlay& o) const {
    if (page_ == Page::Closed) return;
    const float mid = Overlay::kWidth / 2;
    // The panel is sized for nine rows whichever page is shown: 9 * (22 + 3) + 62 = 287 pixels
    // high.
    o.rect(kLeft - 14, kTop - 34, kWidth + 28, 9 * (kRowH + kGap) + 62, kPanel);
    o.frame(kLeft - 14, kTop - 34, kWidth + 28, 9 * (kRowH + kGap) + 62, 2, kWhite);
    if (page_ == Page::Options) {
        o.centredText(mid, kTop - 26, "OPTIONS", 2, kGold);
        options_.draw(o, kAccent);
    } else {
        const std::uint32_t colour = kSeats[std::size_t(seat_)].colour;
        o.centredText(mid, kTop - 26, "CONTROLS", 2, kGold);
        o.centredText(mid, kTop - 4, "CHOOSE AN ACTION, THEN PRESS ITS NEW KEY", 1, kWhite);
        controls_.draw(o, colour);
        // The prompt blinks on the time spent waiting.
        if (page_ == Page::Waiting && blinkShown(waited_))
            o.centredText(mid, kTop + 7 * (kRowH + kGap) + 30,
                          "PRESS A KEY FOR " + std::string(kActions[std::size_t(action_)]) +
                              "  (ESCAPE: KEEP IT)",
                          1, kWhite);
    }
    if (!message_.empty()) o.centredText(mid, kTop + 9 * (kRowH + kGap) + 10, message_, 1, kGold);
}

// The options page's place and waiting state; what it changes (settings, bindings) is kept
// at once outside the scene and is not rolled back.
void OptionsScreen::exchangeState(StateIo& io) {
    // The values are written and read in this fixed order, and the order must match between saving
    // and loading.
    io.value(page_);
    input_.exchangeState(io);
    options_.exchangeState(io);
    controls_.exchangeState(io);
    io.value(seat_);
    io.value(action_);
    io.value(waited_);
    io.value(held_);
    io.value(messageTime_);
}

}  // namespace tessary
