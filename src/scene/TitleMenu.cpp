/*
 * Runs the title screen as a page machine: update samples menu input itself on the main and how-to
 * pages, hands the Join and Options pages to the JoinScreen and OptionsScreen it holds, and moves
 * page_ back to Main when they report back or close. configure must run first: it configures the
 * join screen, loads the font, lays out the menu row and builds each seat's key text. draw follows
 * the same page, letting the join screen draw itself and drawing the other pages through an
 * Overlay. join() turns on update and draw and takes Escape, which the destructor gives up only if
 * the menu still holds it.
 */
#include "scene/TitleMenu.h"

#include "files/Scanner.h"
#include "platform/Input.h"
#include "platform/KeyBindings.h"
#include "platform/KeyCodes.h"
#include "platform/PlayerInput.h"
#include "render/Overlay.h"
#include "render/View.h"
#include "scene/SceneHost.h"
#include "scene/ScreenStyle.h"
#include "scene/Seats.h"
#include "scene/SlotLabel.h"

namespace tessary {

namespace {

// Same value as the blue seat's colour; the accent of the menu row.
constexpr std::uint32_t kAccent = 0xFF3C6EE1;
constexpr std::uint32_t kGold = 0xFFFFD84A;
constexpr float kMid = Overlay::kWidth / 2;

// Uppercases only ASCII letters, after shortening: "Left Shift" becomes "LShift", then "LSHIFT".
std::string upperLabel(int vk) {
    std::string s = shortKeyName(platform::keyLabelOfVk(vk));
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

}  // namespace

GameObject* TitleMenu::create(const char* params) const {
    return createConfigured<TitleMenu>(params);
}

TitleMenu::~TitleMenu() {
    // Clears the Escape owner only when it is still this menu, leaving any later owner alone.
    if (theApp && theApp->escapeOwner() == this) theApp->setEscapeOwner(nullptr);
}

void TitleMenu::join() {
    setFlags(Update | Draw);
    theApp->setEscapeOwner(this);
}

bool TitleMenu::configure(const char* params) {
    // The join screen reads the same params; if it rejects them, the whole menu fails to
    // configure.
    if (!join_.configure(params)) return false;
    char word[64];
    font_ = BitmapFont::load(readParam(params, "*font", "%s", word) ? word : "font.bmp");
    main_.items() = {{"PLAY", ""}, {"HOW TO PLAY", ""}, {"OPTIONS", ""}, {"QUIT", ""}};
    // In a row where the join screen's slots stand.
    main_.place(MenuList::Layout::Row, 82, 304, 112, 26, 6);
    // Each seat's k[0] to k[3] are shown as walk, the two turns and headbutt, in that order.
    for (int seat = 0; seat < 4; ++seat) {
        const platform::KeySet& k = theApp->input().bindings()[std::size_t(seat)];
        keys_[std::size_t(seat)] = "WALK " + upperLabel(k[0]) + "  TURN " + upperLabel(k[1]) + " " +
                                   upperLabel(k[2]) + "  HEADBUTT " + upperLabel(k[3]);
    }
    // A roster already decided means players are back from a round, so the menu opens on the join
    // page with their seats kept.
    if (theApp->roster().decided()) page_ = Page::Join;
    return true;
}

void TitleMenu::choose(int item, unsigned butt, unsigned padButt) {
    // A player joining hears the join screen's own sound.
    if (butt == 0) theApp->playEffect("move.wav");
    switch (item) {
        case Play:
            page_ = Page::Join;
            // The headbutt that chose Play joins its player.
            for (int seat = 0; seat < 4; ++seat)
                if (butt >> seat & 1) join_.joinSeat(seat, (padButt >> seat & 1) != 0);
            break;
        case HowTo:
            page_ = Page::HowTo;
            break;
        case Options:
            page_ = Page::Options;
            options_.open();
            break;
        // Quit, and any other index, ends the game.
        default:
            theApp->quitGame();
            break;
    }
}

void TitleMenu::update(float dt) {
    clock_ += dt;
    // On other pages the join screen still gets the time through passTime; on its own page its
    // update receives dt instead.
    if (page_ != Page::Join) join_.passTime(dt);
    switch (page_) {
        case Page::Main: {
            input_.sample();
            const MenuPresses& p = input_.presses();
            // A headbutt has one bit per seat in butt; pressed while Play is highlighted, it goes
            // straight to choose before main_.handle sees it. With butt 0b0101, seats 0 and 2
            // join.
            if (p.butt != 0 && main_.selected() == Play) {
                choose(Play, p.butt, p.padButt);
                break;
            }
            switch (main_.handle(p)) {
                case MenuList::Outcome::Back:
                    theApp->quitGame();
                    break;
                case MenuList::Outcome::Chosen:
                    // Return or a click chooses with no seats, so nobody joins and choose plays
                    // the move sound.
                    choose(main_.selected(), 0, 0);
                    break;
                case MenuList::Outcome::Moved:
                    theApp->playEffect("move.wav");
                    break;
                default:
                    break;
            }
            break;
        }
        case Page::Join:
            join_.update(dt);
            if (join_.presses().back) {
                page_ = Page::Main;
                // Menu input is reset on every return to Main, so nothing held from the other page
                // carries over.
                input_.reset();
            }
            break;
        case Page::HowTo: {
            input_.sample();
            const MenuPresses& p = input_.presses();
            // Back, choose or a mouse click all return to Main.
            if (p.back || p.choose || p.mouse.clicked) {
                page_ = Page::Main;
                input_.reset();
            }
            break;
        }
        case Page::Options:
            options_.update(dt);
            // The options screen closes itself; the menu only watches for that.
            if (!options_.isOpen()) {
                page_ = Page::Main;
                input_.reset();
            }
            break;
    }
}

void TitleMenu::drawHowTo(Overlay& o) const {
    constexpr float kLeft = 60, kTop = 40, kW = 520, kH = 290;
    o.rect(kLeft, kTop, kW, kH, kPanel);
    o.frame(kLeft, kTop, kW, kH, 2, kWhite);
    o.centredText(kMid, kTop + 10, "HOW TO PLAY", 2, kGold);
    o.centredText(kMid, kTop + 32, "HEADBUTT THE OTHERS OFF THE FLOATING STAGE.", 1, kWhite);
    o.centredText(kMid, kTop + 44,
                  "A KNOCK-OUT SCORES FOR WHOEVER HIT LAST; FALLING ALONE COSTS A POINT.", 1,
                  kWhite);
    o.centredText(kMid, kTop + 56, "THE FIRST TO FIVE POINTS WINS THE ROUND.", 1, kWhite);

    // A figure seen from above: walk goes where it faces, turning swings it round, and the
    // headbutt strikes ahead.
    const float fx = kLeft + 70, fy = kTop + 120;
    // The figure wears the first seat's colour.
    o.rect(fx - 10, fy - 10, 20, 20, kSeats[0].colour);
    o.frame(fx - 10, fy - 10, 20, 20, 2, kWhite);
    o.rect(fx - 3, fy - 10, 6, 5, kWhite);  // the face: where it looks
    o.centredText(fx, fy - 34, "^", 2, kWhite);
    o.centredText(fx, fy - 46, "WALK", 1, kWhite);
    o.text(fx - 34, fy - 6, "<", 2, kWhite);
    o.text(fx + 24, fy - 6, ">", 2, kWhite);
    o.centredText(fx, fy + 18, "TURN", 1, kWhite);
    o.centredText(fx, fy + 32, "HEADBUTT:", 1, kGold);
    o.centredText(fx, fy + 42, "A DASH AHEAD", 1, kGold);

    // Seat rows start at y 120 and sit 16 apart (120, 136, 152, 168); y ends at 184, so the
    // controller block starts at 192.
    float y = kTop + 80;
    for (int seat = 0; seat < 4; ++seat) {
        const Seat& s = kSeats[std::size_t(seat)];
        o.text(kLeft + 150, y, s.name, 1, s.colour);
        // Key text prepared in configure, so nothing is looked up per frame.
        o.text(kLeft + 200, y, keys_[std::size_t(seat)], 1, kWhite);
        y += 16;
    }
    y += 8;
    o.text(kLeft + 150, y, "CONTROLLER", 1, kGold);
    o.text(kLeft + 150, y + 14, "STICK OR D-PAD UP   WALK", 1, kWhite);
    o.text(kLeft + 150, y + 26, "LEFT AND RIGHT      TURN", 1, kWhite);
    o.text(kLeft + 150, y + 38, "A, B OR X           HEADBUTT (A JOINS)", 1, kWhite);
    o.text(kLeft + 150, y + 50, "START               START, PAUSE", 1, kWhite);
    o.text(kLeft + 150, y + 62, "B OR BACK           BACK IN MENUS", 1, kWhite);
    o.centredText(kMid, kTop + kH - 16, "PRESS ANY KEY TO GO BACK", 1, kWhite);
}

void TitleMenu::draw(View& view, std::uint32_t flags) {
    // The join screen draws with the view itself, so this returns before any Overlay is made.
    if (page_ == Page::Join) {
        join_.draw(view, flags);
        return;
    }
    RenderDevice* device = view.device();
    // With no render device, nothing is drawn.
    if (!device) return;
    Overlay o(*device, font_);
    switch (page_) {
        case Page::Main: {
            bool pad = false;
            // The prompt names the A button only if at least one seat has a controller.
            for (int seat = 0; seat < 4; ++seat)
                pad = pad || theApp->inputFrame().hasController(seat);
            // The prompt blinks on clock_, which update advances on every page.
            if (blinkShown(clock_))
                o.centredText(kMid, 277,
                              pad ? "PRESS YOUR HEADBUTT KEY OR A TO PLAY"
                                  : "PRESS YOUR HEADBUTT KEY TO PLAY",
                              2, kWhite);
            main_.draw(o, kAccent);
            break;
        }
        case Page::HowTo:
            drawHowTo(o);
            break;
        case Page::Options:
            options_.draw(o);
            break;
        // Already drawn and returned above.
        case Page::Join:
            break;
    }
}

}  // namespace tessary
