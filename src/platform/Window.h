#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace tessary::platform {

// Selects the drivers before SDL starts: with headless set, the offscreen video driver (a real
// GL context through EGL, no display) and the dummy audio driver (no sound card). Call once,
// before any window or audio device is made.
void configureDrivers(bool headless);

// How a picture is enlarged to the window: nearest-neighbour at whole multiples and smooth
// otherwise (Auto), or always one of the two.
enum class ScaleFilter { Auto, Nearest, Linear };

struct WindowConfig {
    bool headless = false;
    // The window is scale times the client size the game asks for; 0 picks the largest whole
    // multiple that fits 85 % of the display's usable area. A scale that does not fit is
    // reduced to the largest that does, with one warning.
    int scale = 1;
    bool fullscreen = false;  // on the desktop's own mode; F11 and Alt+Enter toggle it
    bool openGL = true;       // made for an OpenGL context (the hardware back-end)
    ScaleFilter filter = ScaleFilter::Auto;
};

// What happened to the window, as the application's window procedure sees it.
enum class EventKind { None, Close, Activate, Deactivate, Paint, MouseMove, ButtonDown, ButtonUp };

struct Event {
    EventKind kind = EventKind::None;
    int x = 0;  // MouseMove: position in game pixels over the picture (negative left/above)
    int y = 0;
    int button = 0;  // ButtonDown/Up: 0 left, 1 right
};

class Input;

// The one top-level window of the game: resizable (never below the game's size), the picture
// kept at its own shape with black bars, full screen on the desktop's mode by F11 or
// Alt+Enter. Keyboard and game controller events are handed to the players' input
// (platform/Input.h) while the window's events are read; the rest come back as Events.
class Window {
public:
    // Creates the window hidden. With OpenGL when asked and the platform can (the hardware
    // back-end makes its context on it), otherwise without. Null when no window can be made,
    // or when only an invisible driver is there although a visible window is wanted; error
    // then says why.
    static std::unique_ptr<Window> create(const std::string& title, const WindowConfig& config,
                                          std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Gives the client area width x height game pixels (times the scale), centres the window
    // on the desktop by its client size, and shows it. The window can be made no smaller.
    void setClientSize(int width, int height);
    // Makes the client area width x height real pixels, as a player dragging its edges would.
    void resize(int width, int height);
    // Borderless popup (true) or captioned window (false).
    void setPopupStyle(bool popup);
    // Always hidden over the window (true), or hidden only in full screen and after two
    // seconds without mouse movement (false).
    void setCursorHidden(bool hidden);
    void setMouseCapture(bool capture);
    void minimize();
    void show();
    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    // A new scale (0: the largest that fits), applied at once to a window out of full screen;
    // a platform whose page sizes the picture keeps its own.
    void setScale(int scale);
    void setFilter(ScaleFilter filter) { config_.filter = filter; }
    // 0xAARRGGBB pixels, top row first.
    void setIcon(const std::uint32_t* pixels, int width, int height);

    // Where key and controller events go from now on; null: nowhere.
    void setInput(Input* input) { input_ = input; }
    Input* input() const { return input_; }

    // True when an event waits; never blocks.
    bool eventPending();
    // Takes the next event, blocking until there is one.
    Event waitEvent();

    bool hasOpenGL() const { return openGL_; }
    bool headless() const { return config_.headless; }
    int scale() const { return config_.scale; }
    ScaleFilter filter() const { return config_.filter; }
    // How often the window was uncovered or resized: what was drawn outside the picture
    // must then be drawn again.
    int exposures() const { return exposures_; }
    // The size the game asked for, in game pixels (640 x 360).
    int clientWidth() const { return clientWidth_; }
    int clientHeight() const { return clientHeight_; }
    // The drawable size of the client area in real pixels (scale, full screen, high DPI).
    void pixelSize(int& width, int& height) const;

private:
    // What the platform keeps of the window (platform/<platform>/Window.cpp).
    struct State;
    friend State& windowState(const Window& window);

    Window(std::unique_ptr<State> state, bool openGL, const WindowConfig& config);
    void updateCursor();

    std::unique_ptr<State> state_;
    Input* input_ = nullptr;
    bool openGL_;
    WindowConfig config_;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    bool fullscreen_ = false;
    bool focused_ = false;
    bool cursorAlwaysHidden_ = false;
    bool cursorShown_ = true;
    int exposures_ = 0;
};

// Shows one line of text in a message box of its own. Does nothing without a display, or
// when the window is headless.
void showErrorBox(const char* title, const std::string& text, const Window* window);

}  // namespace tessary::platform
