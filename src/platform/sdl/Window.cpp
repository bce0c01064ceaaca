#include "platform/Window.h"

#include "base/Log.h"
#include "platform/Input.h"
#include "platform/Letterbox.h"

#include <SDL.h>

#include "platform/sdl/Sdl.h"

#include <algorithm>
#include <cstring>

namespace tessary::platform {

namespace {

// The size the window is made at before the game asks for its client size.
constexpr int kGameWidth = 640;
constexpr int kGameHeight = 360;
// The part of the display's usable area the window may take at start.
constexpr int kDisplayShare = 85;
constexpr std::uint32_t kCursorIdleMs = 2000;

// Drivers that show nothing: a window there is only wanted when asked for.
bool invisibleDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool driverAskedFor(const char* driver) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && driver && std::strstr(asked, driver) != nullptr;
}

// The largest whole scale of the game's size in the display's share of its usable area
// (at least 1); 0 when the display cannot be asked.
int scaleThatFits() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0)
        return 0;
    const int fit = wholeScaleThatFits(usable.w * kDisplayShare / 100,
                                       usable.h * kDisplayShare / 100, kGameWidth, kGameHeight);
    return fit > 0 ? fit : 1;
}

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

void configureDrivers(bool headless) {
    if (!headless) return;
    // Override: the option wins over SDL_VIDEODRIVER / SDL_AUDIODRIVER in the environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, headlessVideoDriver(), SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
}

std::unique_ptr<Window> Window::create(const std::string& title, const WindowConfig& config,
                                       std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!config.headless && invisibleDriver(driver) && !driverAskedFor(driver)) {
        error = std::string("no display to show the game on (only the invisible '") + driver +
                "' video driver could start; is DISPLAY set?); --headless runs without one";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }

    WindowConfig kept = config;
    // An invisible driver's display is made up: nothing to fit.
    if (!config.headless && !invisibleDriver(driver)) {
        const int fit = scaleThatFits();
        if (kept.scale <= 0) {
            kept.scale = fit;
        } else if (fit > 0 && kept.scale > fit) {
            warn("a window of scale " + std::to_string(kept.scale) + " (" +
                 std::to_string(kGameWidth * kept.scale) + "x" +
                 std::to_string(kGameHeight * kept.scale) + ") does not fit the display; using " +
                 std::to_string(fit));
            kept.scale = fit;
        }
    }
    if (kept.scale <= 0) kept.scale = 1;
    // The software picture goes to the window's own surface; on X11 that is a shared-memory
    // image, offscreen plain memory, neither needing a GL driver. SDL would otherwise draw the
    // surface through one, which costs more processor time even where GL is loaded already
    // (a software GL driver). Other drivers keep SDL's choice, and an explicit
    // SDL_FRAMEBUFFER_ACCELERATION in the environment still wins.
    if (driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "offscreen") == 0))
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    // Full screen is entered once the window shows (setClientSize), the same way as by F11.
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    // The real size comes with setClientSize; the window is made at the game's size so that
    // nothing shows a different size in between.
    const int w = kGameWidth * kept.scale;
    const int h = kGameHeight * kept.scale;
    SDL_Window* window = nullptr;
    if (kept.openGL)
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  w, h, flags | SDL_WINDOW_OPENGL);
    const bool openGL = window != nullptr;
    if (!window)
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  w, h, flags);
    if (!window) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, kGameWidth, kGameHeight);
    auto state = std::make_unique<State>();
    state->window = window;
    state->lastMouseMove = SDL_GetTicks();
    return std::unique_ptr<Window>(new Window(std::move(state), openGL, kept));
}

Window::Window(std::unique_ptr<State> state, bool openGL, const WindowConfig& config)
    : state_(std::move(state)), openGL_(openGL), config_(config) {}

Window::State& windowState(const Window& window) { return *window.state_; }

SDL_Window* sdlWindow(const Window& window) { return windowState(window).window; }

Window::~Window() {
    SDL_DestroyWindow(state_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::setClientSize(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
    const int w = width * config_.scale;
    const int h = height * config_.scale;
    SDL_SetWindowMinimumSize(state_->window, width, height);
    if (fullscreen_) setFullscreen(false);
    SDL_SetWindowSize(state_->window, w, h);
    // Centred by the client size, not the outer frame, on the desktop's usable area.
    SDL_Rect area{0, 0, w, h};
    const int display = SDL_GetWindowDisplayIndex(state_->window);
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &area) != 0)
        SDL_GetDisplayBounds(0, &area);
    SDL_SetWindowPosition(state_->window, area.x + (area.w - w) / 2, area.y + (area.h - h) / 2);
    SDL_ShowWindow(state_->window);
    SDL_RaiseWindow(state_->window);
    if (config_.fullscreen && !config_.headless) setFullscreen(true);
}

void Window::setScale(int scale) {
    const int fit = config_.headless ? 1 : scaleThatFits();
    config_.scale = scale <= 0 ? std::max(fit, 1) : fit > 0 ? std::min(scale, fit) : scale;
    if (clientWidth_ > 0 && !fullscreen_) setClientSize(clientWidth_, clientHeight_);
}

void Window::resize(int width, int height) { SDL_SetWindowSize(state_->window, width, height); }

void Window::setPopupStyle(bool popup) {
    SDL_SetWindowBordered(state_->window, popup ? SDL_FALSE : SDL_TRUE);
}

void Window::setCursorHidden(bool hidden) {
    cursorAlwaysHidden_ = hidden;
    updateCursor();
}

void Window::updateCursor() {
    if (config_.headless) return;
    const bool idle = SDL_GetTicks() - state_->lastMouseMove >= kCursorIdleMs;
    const bool show = !cursorAlwaysHidden_ && !(focused_ && (fullscreen_ || idle));
    if (show == cursorShown_) return;
    cursorShown_ = show;
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

// Not every video driver can capture (the offscreen one cannot); the game does not depend on it.
void Window::setMouseCapture(bool capture) { SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE); }

void Window::minimize() { SDL_MinimizeWindow(state_->window); }

void Window::show() {
    SDL_ShowWindow(state_->window);
    SDL_RestoreWindow(state_->window);
}

void Window::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (on) {
        SDL_GetWindowPosition(state_->window, &state_->windowed.x, &state_->windowed.y);
        SDL_GetWindowSize(state_->window, &state_->windowed.w, &state_->windowed.h);
        // The position read is the client area's, but a window manager places the frame
        // where a window leaving full screen is put: without taking off the frame's edges
        // the window would come back lower and further right each time.
        int top = 0, left = 0;
        if (SDL_GetWindowBordersSize(state_->window, &top, &left, nullptr, nullptr) == 0) {
            state_->windowed.x -= left;
            state_->windowed.y -= top;
        }
        // A window manager makes a full-screen window cover the display; without one nobody
        // does, so the window is first placed over the display by hand.
        SDL_Rect display;
        const int index = SDL_GetWindowDisplayIndex(state_->window);
        if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &display) == 0) {
            SDL_SetWindowPosition(state_->window, display.x, display.y);
            SDL_SetWindowSize(state_->window, display.w, display.h);
        }
    }
    if (SDL_SetWindowFullscreen(state_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        warn(std::string("cannot switch full screen: ") + SDL_GetError());
        return;
    }
    if (!on && state_->windowed.w > 0) {
        SDL_SetWindowSize(state_->window, state_->windowed.w, state_->windowed.h);
        SDL_SetWindowPosition(state_->window, state_->windowed.x, state_->windowed.y);
    }
    fullscreen_ = on;
    updateCursor();
}

void Window::setIcon(const std::uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(state_->window, icon);
    SDL_FreeSurface(icon);
}

bool Window::eventPending() {
    updateCursor();
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

Event Window::waitEvent() {
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) return {EventKind::Close};
    return state_->translate(*this, event);
}

void Window::pixelSize(int& width, int& height) const {
    SDL_GetWindowSizeInPixels(state_->window, &width, &height);
}

Event Window::State::translate(Window& self, const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return {EventKind::Close};
        case SDL_WINDOWEVENT:
            if (e.window.windowID != SDL_GetWindowID(window)) return {};
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return {EventKind::Close};
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    self.focused_ = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    self.updateCursor();
                    return {self.focused_ ? EventKind::Activate : EventKind::Deactivate};
                case SDL_WINDOWEVENT_EXPOSED:
                    ++self.exposures_;
                    return {EventKind::Paint};
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    ++self.exposures_;
                    return {};
                default:
                    return {};
            }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return {};
            const SDL_Scancode key = e.key.keysym.scancode;
            const bool altEnter = (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER) &&
                                  (e.key.keysym.mod & KMOD_ALT);
            if (e.type == SDL_KEYDOWN && (key == SDL_SCANCODE_F11 || altEnter))
                self.setFullscreen(!self.fullscreen_);
            if (self.input_) self.input_->keyboard().scancodeEvent(key, e.type == SDL_KEYDOWN);
            return {};
        }
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            if (self.input_) controllerEvent(self.input_->controllers(), e);
            return {};
        case SDL_MOUSEMOTION: {
            lastMouseMove = SDL_GetTicks();
            self.updateCursor();
            // Window points to game pixels through the letterbox; floor division keeps points
            // left of or above the picture negative.
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            const int gw = self.clientWidth_ > 0 ? self.clientWidth_ : kGameWidth;
            const int gh = self.clientHeight_ > 0 ? self.clientHeight_ : kGameHeight;
            const PictureRect r = letterbox(w, h, gw, gh);
            if (r.width <= 0) return {};
            return {EventKind::MouseMove, floorDiv((e.motion.x - r.x) * gw, r.width),
                    floorDiv((e.motion.y - r.y) * gh, r.height)};
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT)
                return {};
            Event out{e.type == SDL_MOUSEBUTTONDOWN ? EventKind::ButtonDown : EventKind::ButtonUp};
            out.button = e.button.button == SDL_BUTTON_LEFT ? 0 : 1;
            return out;
        }
        default:
            return {};
    }
}

namespace {
bool boxShown = false;
}

void showErrorBox(const char* title, const std::string& text, const Window* window) {
    if (window && window->headless()) return;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    if (!invisibleDriver(SDL_GetCurrentVideoDriver()))
        boxShown =
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text.c_str(), nullptr) == 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool errorBoxShown() { return boxShown; }

}  // namespace tessary::platform
