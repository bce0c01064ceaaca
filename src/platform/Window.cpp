/*
 * Implements the window on SDL. create starts SDL's video and event subsystems and makes a hidden
 * window, first with OpenGL and then without. setClientSize later sizes, centres and shows it, and
 * the destructor destroys it and quits the same subsystems. translate turns SDL events into
 * Events, handing key transitions to the keyboard code and controller events to the controller
 * code, so neither comes back to the caller.
 */
#include "platform/Window.h"

#include "platform/Controllers.h"
#include "platform/Keyboard.h"

#include <SDL.h>

#include <cstdlib>

namespace tessary::platform {

void configureDrivers(bool headless) {
    // Without headless nothing is set, so the environment and SDL's own choice of drivers apply.
    if (!headless) return;
    // Override: the option wins over SDL_VIDEODRIVER / SDL_AUDIODRIVER in the environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
}

std::unique_ptr<Window> Window::create(const std::string& title, const WindowConfig& config,
                                       std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Scale 0 makes a window of 640 x 360 here and is kept as 1.
    const int scale = config.scale > 0 ? config.scale : 1;
    // The real size comes with setClientSize; the window is made at the game's size so that
    // nothing shows a different size in between.
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, 640 * scale, 360 * scale,
                                          flags | SDL_WINDOW_OPENGL);
    // openGL reports whether the first, OpenGL window was made; the second attempt drops only that
    // flag.
    bool openGL = window != nullptr;
    if (!window)
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  640 * scale, 360 * scale, flags);
    if (!window) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        // Quitting here balances the init above, as the destructor does for a window that was
        // made.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    WindowConfig kept = config;
    kept.scale = scale;
    return std::unique_ptr<Window>(new Window(window, openGL, kept));
}

Window::Window(SDL_Window* window, bool openGL, const WindowConfig& config)
    : window_(window), openGL_(openGL), config_(config) {}

Window::~Window() {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::setClientSize(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
    // Full screen keeps the desktop's size, so only the sizes are recorded before showing. Scale 2
    // and 640 x 360 give 1280 x 720; on a usable area of 1920 x 1040 at (0, 0) the window goes to
    // (320, 160).
    if (!config_.fullscreen) {
        const int w = width * config_.scale;
        const int h = height * config_.scale;
        SDL_SetWindowSize(window_, w, h);
        // Centred by the client size, not the outer frame, on the desktop's usable area.
        SDL_Rect area{0, 0, w, h};
        const int display = SDL_GetWindowDisplayIndex(window_);
        // When the display or its usable area cannot be found, the first display's bounds are
        // used; should that fail too, area keeps the window's own size and the window goes to (0,
        // 0).
        if (display < 0 || SDL_GetDisplayUsableBounds(display, &area) != 0)
            SDL_GetDisplayBounds(0, &area);
        SDL_SetWindowPosition(window_, area.x + (area.w - w) / 2, area.y + (area.h - h) / 2);
    }
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
}

void Window::setPopupStyle(bool popup) { SDL_SetWindowBordered(window_, popup ? SDL_FALSE : SDL_TRUE); }

void Window::setCursorHidden(bool hidden) { SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE); }

// Not every video driver can capture (the offscreen one cannot); the game does not depend on it.
void Window::setMouseCapture(bool capture) { SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE); }

void Window::minimize() { SDL_MinimizeWindow(window_); }

void Window::show() {
    SDL_ShowWindow(window_);
    SDL_RestoreWindow(window_);
}

bool Window::eventPending() {
    // Pumping moves waiting system events into SDL's queue first; peeking counts them without
    // taking any.
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

Event Window::waitEvent() {
    SDL_Event event;
    // SDL_WaitEvent returns 0 on an error; treating that as Close lets the caller's loop end.
    if (SDL_WaitEvent(&event) == 0) return {EventKind::Close};
    return translate(event);
}

void Window::pixelSize(int& width, int& height) const {
    SDL_GetWindowSizeInPixels(window_, &width, &height);
}

Event Window::translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return {EventKind::Close};
        case SDL_WINDOWEVENT:
            // Window events of any other window come back as None.
            if (e.window.windowID != SDL_GetWindowID(window_)) return {};
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: return {EventKind::Close};
                case SDL_WINDOWEVENT_FOCUS_GAINED: return {EventKind::Activate};
                case SDL_WINDOWEVENT_FOCUS_LOST: return {EventKind::Deactivate};
                case SDL_WINDOWEVENT_EXPOSED: return {EventKind::Paint};
                default: return {};
            }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Repeats are dropped, so the keyboard sees only real presses and releases; keys never
            // come back as Events.
            if (!e.key.repeat) scancodeEvent(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
            return {};
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            controllerEvent(e);
            return {};
        case SDL_MOUSEMOTION: {
            // Floor division keeps points left of or above the client area negative.
            const auto toGame = [this](int v) {
                // With scale 2, x 5 gives 2, and x -1 gives -((1 + 1) / 2) = -1, where plain
                // division would give 0.
                return v >= 0 ? v / config_.scale : -((-v + config_.scale - 1) / config_.scale);
            };
            return {EventKind::MouseMove, toGame(e.motion.x), toGame(e.motion.y)};
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Only the left and right buttons count, left as 0 and right as 1; any other button
            // gives None.
            if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) return {};
            Event out{e.type == SDL_MOUSEBUTTONDOWN ? EventKind::ButtonDown : EventKind::ButtonUp};
            out.button = e.button.button == SDL_BUTTON_LEFT ? 0 : 1;
            return out;
        }
        default:
            return {};
    }
}

}  // namespace tessary::platform
