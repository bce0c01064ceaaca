#pragma once
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace tessary::platform {

// Selects the drivers before SDL starts: with headless set, the offscreen video driver (a real
// GL context through EGL, no display) and the dummy audio driver (no sound card). Call once,
// before any window or audio device is made.
void configureDrivers(bool headless);

struct WindowConfig {
    bool headless = false;
    int scale = 1;            // the window is scale times the client size the game asks for
    bool fullscreen = false;  // desktop-sized, the game's client size is kept for the picture
};

// What happened to the window, as the application's window procedure sees it.
enum class EventKind { None, Close, Activate, Deactivate, Paint, MouseMove, ButtonDown, ButtonUp };

struct Event {
    EventKind kind = EventKind::None;
    int x = 0;       // MouseMove: client coordinates in game pixels (negative outside, left/above)
    int y = 0;
    int button = 0;  // ButtonDown/Up: 0 left, 1 right
};

// The one top-level window of the game. Keyboard and game controller events are handed to
// their layers (platform/Keyboard.h, platform/Controllers.h) while the window's events are
// read; the rest come back as Events.
class Window {
public:
    // Creates the window hidden. With OpenGL when the platform can (the hardware back-end
    // makes its context on it), otherwise without. Null when no window can be made at all;
    // error then says why.
    static std::unique_ptr<Window> create(const std::string& title, const WindowConfig& config,
                                          std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Gives the client area width x height game pixels (times the scale), centres the window
    // on the desktop by its client size, and shows it.
    void setClientSize(int width, int height);
    // Borderless popup (true) or captioned window (false).
    void setPopupStyle(bool popup);
    void setCursorHidden(bool hidden);
    void setMouseCapture(bool capture);
    void minimize();
    void show();

    // True when an event waits; never blocks.
    bool eventPending();
    // Takes the next event, blocking until there is one.
    Event waitEvent();

    // For other platform code (presenters, GL context); game code has no use for it.
    SDL_Window* sdlWindow() const { return window_; }
    bool hasOpenGL() const { return openGL_; }
    bool headless() const { return config_.headless; }
    int scale() const { return config_.scale; }
    // The size the game asked for, in game pixels (640 x 360).
    int clientWidth() const { return clientWidth_; }
    int clientHeight() const { return clientHeight_; }
    // The drawable size of the client area in real pixels (scale, full screen, high DPI).
    void pixelSize(int& width, int& height) const;

private:
    Window(SDL_Window* window, bool openGL, const WindowConfig& config);
    Event translate(const SDL_Event& event);

    SDL_Window* window_;
    bool openGL_;
    WindowConfig config_;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
};

}  // namespace tessary::platform
