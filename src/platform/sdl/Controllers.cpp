/*
 * Turns SDL game controllers into per-player action bits stored in ControllerSlots. start opens
 * SDL's controller subsystem and loads mapping files. pump drains joystick and controller events
 * from SDL's queue into controllerEvent, which updates each Pad's held buttons and left stick and
 * calls refresh to store the player's whole action set. Pads are kept in connection order, and
 * assignPlayers gives waiting pads the seats that ControllerSlots reports free. stop closes every
 * pad, clears all slots and drops the queued events; the destructor calls it.
 */
#include "platform/Controllers.h"

#include "base/Log.h"
#include "files/SystemFile.h"
#include "platform/ControllerSlots.h"
#include "platform/PlayerInput.h"
#include "platform/sdl/Sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string_view>

namespace tessary::platform {
namespace {

// SDL axis values run from -32768 to 32767, so the fractional dead zone is scaled into those
// units.
constexpr float DeadZone = StickDeadZone * 32767.0f;

// One open controller; player -1 while it waits for a free player number.
struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    int player = -1;
    // The bit index is the SDL button value; controllerEvent ignores buttons 32 and above because
    // they do not fit.
    std::uint32_t buttons = 0;  // held, one bit per SDL_GameControllerButton
    int leftX = 0;
    int leftY = 0;
};

// Several inputs can raise the same action, and one button can raise two. A sets both ActionButt
// and ActionConfirm. SDL's Y axis is negative upward, so pushing the stick up past the dead zone
// gives ActionWalk and pushing it down gives ActionDown.
unsigned actionsOf(const Pad& pad) {
    const auto held = [&pad](SDL_GameControllerButton b) { return (pad.buttons >> b) & 1u; };
    unsigned a = 0;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_UP) || static_cast<float>(pad.leftY) < -DeadZone)
        a |= ActionWalk;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || static_cast<float>(pad.leftX) < -DeadZone)
        a |= ActionTurnLeft;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || static_cast<float>(pad.leftX) > DeadZone)
        a |= ActionTurnRight;
    if (held(SDL_CONTROLLER_BUTTON_A) || held(SDL_CONTROLLER_BUTTON_B) ||
        held(SDL_CONTROLLER_BUTTON_X))
        a |= ActionButt;
    if (held(SDL_CONTROLLER_BUTTON_START)) a |= ActionStart;
    if (held(SDL_CONTROLLER_BUTTON_BACK)) a |= ActionBack;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || static_cast<float>(pad.leftY) > DeadZone)
        a |= ActionDown;
    if (held(SDL_CONTROLLER_BUTTON_A)) a |= ActionConfirm;
    if (held(SDL_CONTROLLER_BUTTON_B)) a |= ActionCancel;
    return a;
}

}  // namespace

struct Controllers::State {
    explicit State(ControllerSlots& s) : slots(s) {}
    ControllerSlots& slots;
    bool started = false;
    bool rumbleOn = true;
    bool virtualOnly = false;
    std::vector<Pad> pads;  // in connection order

    void refresh(const Pad& pad);
    Pad* findPad(SDL_JoystickID id);
    void assignPlayers();
    void connect(int deviceIndex);
    void disconnect(SDL_JoystickID id);
};

// Recomputes the pad's player's actions after a change; what was not held before began.
void Controllers::State::refresh(const Pad& pad) {
    // A waiting pad (player -1) changes nothing. The slot receives the full current set each time,
    // not a difference.
    if (pad.player >= 0) slots.set(pad.player, actionsOf(pad));
}

Pad* Controllers::State::findPad(SDL_JoystickID id) {
    const auto it =
        std::find_if(pads.begin(), pads.end(), [id](const Pad& p) { return p.id == id; });
    return it == pads.end() ? nullptr : &*it;
}

// Gives waiting controllers the free player numbers, lowest first, in connection order.
void Controllers::State::assignPlayers() {
    // The taken mask is rebuilt for each waiting pad, so a seat just handed out counts as taken
    // for the next pad. When freeSeat finds none, the remaining pads keep player -1 until
    // disconnect or reassign runs this again.
    for (Pad& pad : pads) {
        if (pad.player >= 0) continue;
        unsigned taken = 0;
        for (const Pad& p : pads)
            if (p.player >= 0) taken |= 1u << p.player;
        const int player = slots.freeSeat(taken);
        if (player < 0) return;
        pad.player = player;
        // Clears what the seat held before this pad's state is written by refresh.
        slots.clear(player);
        // Player lights on controllers that have them.
        SDL_GameControllerSetPlayerIndex(pad.controller, player);
        refresh(pad);
    }
}

void Controllers::State::connect(int deviceIndex) {
    // deviceIndex is SDL's device index and is only good here; in virtual-only mode physical
    // devices are never opened, so their later events find no pad.
    if (virtualOnly && !SDL_JoystickIsVirtual(deviceIndex)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        warn(std::string("cannot open the game controller: ") + SDL_GetError());
        return;
    }
    // Later button, axis and removal events name the pad by this instance ID, so it is the key for
    // findPad.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (findPad(
            id)) {  // announced twice (at start-up and again by a mapping): one handle is enough
        SDL_GameControllerClose(controller);
        return;
    }
    // Aggregate initialisation fills only controller and id; player stays -1, so assignPlayers
    // below picks the pad up.
    Pad pad{controller, id};
    // A controller may arrive with something already held.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(b)))
            pad.buttons |= 1u << b;
    // Reading the stick now means a stick already tilted at connection counts from the start.
    pad.leftX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    pad.leftY = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
    pads.push_back(pad);
    assignPlayers();
}

void Controllers::State::disconnect(SDL_JoystickID id) {
    const auto it =
        std::find_if(pads.begin(), pads.end(), [id](const Pad& p) { return p.id == id; });
    if (it == pads.end()) return;
    // The seat is cleared so that the player's actions do not stay held after unplugging, and
    // assignPlayers may then pass the freed seat to a waiting pad.
    if (it->player >= 0) slots.clear(it->player);
    SDL_GameControllerClose(it->controller);
    pads.erase(it);
    assignPlayers();
}

namespace {

// Spaces, tabs and carriage returns are stripped from both ends, so lines with Windows line
// endings parse; an all-blank line becomes empty.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Why a mapping line is not one, or empty when it looks like one: a GUID of 32 hex digits,
// a name and at least one element:binding pair, separated by commas.
std::string mappingProblem(std::string_view line) {
    // With no comma, substr takes the whole line as the GUID; even if it were 32 hex digits,
    // nameEnd is then npos and the second check rejects it.
    const auto comma = line.find(',');
    const std::string_view guid = line.substr(0, comma);
    if (guid.size() != 32 ||
        guid.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
        return "expected a 32-digit controller GUID first";
    const auto nameEnd = comma == std::string_view::npos ? comma : line.find(',', comma + 1);
    if (nameEnd == std::string_view::npos || line.find(':', nameEnd) == std::string_view::npos)
        return "expected GUID,name,element:binding,...";
    return {};
}

}  // namespace

// Gives controllerEvent, a free function, access to the private state.
Controllers::State& controllersState(Controllers& controllers) { return *controllers.state_; }

Controllers::Controllers(ControllerSlots& slots) : state_(std::make_unique<State>(slots)) {}

Controllers::~Controllers() { stop(); }

bool Controllers::start(const ControllerSetup& setup) {
    State& s = *state_;
    // A repeated start first closes everything, so pads and slots start empty.
    if (s.started) stop();
    // Below the environment's priority: a player's own setting wins.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, setup.background ? "1" : "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        warn(std::string("game controllers are not available: ") + SDL_GetError());
        return false;
    }
    s.started = true;
    s.rumbleOn = setup.rumble;
    s.virtualOnly = setup.virtualOnly;
    // The counts are ignored; a bad line only produces its own warning.
    for (const std::string& file : setup.mappingFiles) loadMappings(file);
    return true;
}

void Controllers::stop() {
    State& s = *state_;
    for (const Pad& pad : s.pads) SDL_GameControllerClose(pad.controller);
    s.pads.clear();
    s.slots.clearAll();
    // Pads and slots are cleared even when start never succeeded; only the subsystem shutdown
    // depends on started.
    if (!s.started) return;
    s.started = false;
    // Whatever SDL still queued belongs to the controllers just closed.
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int Controllers::loadMappings(const std::string& path) {
    // A file that cannot be opened adds nothing and produces no warning.
    std::ifstream in(pathOf(path), std::ios::binary);
    if (!in) return 0;
    int added = 0;
    int lineNumber = 0;
    for (std::string text; std::getline(in, text);) {
        ++lineNumber;
        const std::string_view line = trim(text);
        if (line.empty() || line.front() == '#') continue;
        // The file may hold mappings for every platform; those of the others are not errors.
        if (const auto at = line.find("platform:"); at != std::string_view::npos) {
            // 9 is the length of "platform:". For "...,platform:Linux,", rest starts at "Linux,"
            // and the text up to the next comma is compared with SDL's platform name; lines for
            // other platforms are skipped and not counted.
            const std::string_view rest = line.substr(at + 9);
            if (rest.substr(0, rest.find(',')) != SDL_GetPlatform()) continue;
        }
        std::string problem = mappingProblem(line);
        // SDL is asked only after the shape check passes. A negative result is SDL's refusal, and
        // its error text becomes the warning; 0 and 1 both count as added.
        if (problem.empty() && SDL_GameControllerAddMapping(std::string(line).c_str()) < 0)
            problem = SDL_GetError();
        if (!problem.empty()) {
            warn(path + ":" + std::to_string(lineNumber) + ": not a controller mapping (" +
                 problem + "); line ignored");
            continue;
        }
        ++added;
    }
    return added;
}

// Joystick events that pump also pulls from the queue fall through to default and are ignored.
void controllerEvent(Controllers& controllers, const SDL_Event& e) {
    auto& s = controllersState(controllers);
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, which is a device index; for a removed one, it is an instance
            // ID, matching what connect and disconnect expect.
            s.connect(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            s.disconnect(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Events for pads not opened here, such as physical ones in virtual-only mode, find no
            // pad and are dropped.
            if (Pad* pad = s.findPad(e.cbutton.which); pad && e.cbutton.button < 32) {
                const std::uint32_t bit = 1u << e.cbutton.button;
                pad->buttons = e.cbutton.state ? (pad->buttons | bit) : (pad->buttons & ~bit);
                s.refresh(*pad);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (Pad* pad = s.findPad(e.caxis.which)) {
                // Only the left stick is kept; other axes still call refresh, which then stores an
                // unchanged set.
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad->leftX = e.caxis.value;
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad->leftY = e.caxis.value;
                s.refresh(*pad);
            }
            break;
        default:
            break;
    }
}

void Controllers::pump() {
    if (!state_->started) return;
    // Updates controller state so its events are queued, then takes only the joystick-to-sensor
    // event range, 16 at a time, leaving every other event in the queue.
    SDL_GameControllerUpdate();
    SDL_Event events[16];
    int n;
    while ((n = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_JOYAXISMOTION,
                               SDL_CONTROLLERSENSORUPDATE)) > 0)
        for (int i = 0; i < n; ++i) controllerEvent(*this, events[i]);
}

bool Controllers::playerHasController(int player) const {
    const std::vector<Pad>& pads = state_->pads;
    // True if any pad holds that seat; passing -1 would match pads still waiting.
    return std::any_of(pads.begin(), pads.end(),
                       [player](const Pad& p) { return p.player == player; });
}

void Controllers::setRumble(bool on) { state_->rumbleOn = on; }

// Lets seats freed outside this class go to pads still waiting.
void Controllers::reassign() { state_->assignPlayers(); }

void Controllers::rumble(int player, Rumble kind) {
    // Every pad on that player rumbles. Strong runs both motors at full for 250 ms; any other kind
    // runs the light motor only, at 0x6000, for 100 ms.
    if (!state_->rumbleOn) return;
    for (const Pad& pad : state_->pads) {
        if (pad.player != player) continue;
        // Low-frequency (heavy) and high-frequency (light) motors, and how long.
        if (kind == Rumble::Strong)
            SDL_GameControllerRumble(pad.controller, 0xFFFF, 0xFFFF, 250);
        else
            SDL_GameControllerRumble(pad.controller, 0, 0x6000, 100);
    }
}

}  // namespace tessary::platform
