#pragma once
#include "platform/Clock.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tessary {

// Window flags: behaviour switches of the main window.
inline constexpr std::uint32_t WF_POPUP_STYLE = 0x01;  // borderless popup instead of a caption
inline constexpr std::uint32_t WF_FOLLOW_ACTIVATION =
    0x08;                                                // minimise when inactive, show when active
inline constexpr std::uint32_t WF_RUN_INACTIVE = 0x10;   // frames also while inactive
inline constexpr std::uint32_t WF_HIDE_CURSOR = 0x20;    // no cursor over the client area
inline constexpr std::uint32_t WF_CAPTURE_MOUSE = 0x40;  // capture the mouse while a button is held
inline constexpr std::uint32_t WF_CONTINUOUS = 0x80;     // a frame whenever no event waits

// The window and its event pump. The pump handles every waiting event before a frame; it
// calls frame only when no event waits and frames are allowed (continuous frames, and the
// window active or running while inactive); otherwise it blocks until the next event, so an
// inactive game uses no processor time.
class MainWindow {
public:
    MainWindow();
    virtual ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Creates the window, starts up and pumps until the window closes or quit is called.
    // Returns 0 after a normal end, -1 when the window could not be made or start-up failed.
    int run(const std::string& title, const platform::WindowConfig& config);
    // The same in steps, for platforms whose event loop belongs to someone else (the browser
    // calls one step per animation frame): start creates the window and starts up (false
    // when either fails); each pumpOnce handles every waiting event, then runs one frame if
    // frames are allowed, and returns false once the window is to close.
    bool start(const std::string& title, const platform::WindowConfig& config);
    bool pumpOnce();

    // Creates the (hidden) window; null on failure, with one line on standard error.
    platform::Window* createWindow(const std::string& title, const platform::WindowConfig& config);

    void setWindowFlags(std::uint32_t flags);
    // Client area of width x height game pixels, centred by that size; shows and activates.
    void setClientSize(int width, int height);

    // Milliseconds since the window object was built (or since the clock was replaced).
    int elapsedMs() const;
    // Replaces the millisecond source (a stepped clock for deterministic runs, tests).
    void setClock(platform::MsClock clock);

    // Ends the pump after the current step.
    void quit() { quit_ = true; }

    platform::Window* window() const { return window_.get(); }
    std::uint32_t windowFlags() const { return flags_; }
    bool active() const { return (status_ & 0x2) != 0; }
    int mouseX() const { return mouseX_; }
    int mouseY() const { return mouseY_; }
    std::uint32_t mouseButtons() const { return buttons_; }
    int clientWidth() const { return clientWidth_; }
    int clientHeight() const { return clientHeight_; }

protected:
    virtual bool startUp() { return false; }
    virtual void frame(int) {}
    virtual bool paint() { return false; }
    virtual void windowProc(const platform::Event& event);
    // When the next frame is due (an elapsedMs reading) for a window that paces its frames;
    // none runs it as soon as no event waits.
    virtual std::optional<int> nextFrameDue() const { return std::nullopt; }

    void setActive(bool active);

private:
    int pump();
    // Sleeps until the next frame is due; false when it is due already. Only the real clock
    // is slept for: a replaced clock moves by its readings alone.
    bool waitForNextFrame();

    std::unique_ptr<platform::Window> window_;
    std::uint32_t flags_ = 0;
    bool quit_ = false;
    platform::MsClock clock_;
    bool realClock_ = true;
    std::uint32_t startTime_ = 0;
    int mouseX_ = 0;
    int mouseY_ = 0;
    std::uint32_t buttons_ = 0;
    std::uint32_t status_ = 0;  // bit 1: the application is active
    int clientWidth_ = 0;
    int clientHeight_ = 0;
};

}  // namespace tessary
