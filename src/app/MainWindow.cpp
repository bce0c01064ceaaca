/*
 * MainWindow owns the platform window and turns its events into shared state: the quit flag, the
 * active bit, the mouse position and the held buttons. It calls the virtual hooks startUp, paint,
 * frame and nextFrameDue, which a subclass overrides. A caller either uses run, or start followed
 * by repeated pumpOnce; in both cases createWindow and startUp must succeed before any event is
 * pumped. clock_ and startTime_ drive both elapsedMs and frame pacing, and setClock swaps in
 * another clock that is never slept for.
 */
#include "app/MainWindow.h"

#include <cstdio>

namespace tessary {

// clock_ is declared before startTime_, so it is built first and startTime_ can read it here.
MainWindow::MainWindow() : clock_(platform::systemClock()), startTime_(clock_()) {}

MainWindow::~MainWindow() = default;

int MainWindow::run(const std::string& title, const platform::WindowConfig& config) {
    // The base startUp returns false, so run returns -1 here unless a subclass overrides startUp.
    if (!createWindow(title, config)) return -1;
    if (!startUp()) return -1;
    return pump();
}

bool MainWindow::start(const std::string& title, const platform::WindowConfig& config) {
    // Clearing quit_ keeps a quit requested before start from ending the first pumpOnce.
    quit_ = false;
    return createWindow(title, config) && startUp();
}

bool MainWindow::pumpOnce() {
    while (!quit_ && window_->eventPending()) windowProc(window_->waitEvent());
    // As in pump, events go first: a Close handled just above keeps this frame from running.
    if (!quit_ && (flags_ & WF_CONTINUOUS) && (active() || (flags_ & WF_RUN_INACTIVE))) frame(0);
    return !quit_;
}

platform::Window* MainWindow::createWindow(const std::string& title,
                                           const platform::WindowConfig& config) {
    std::string error;
    window_ = platform::Window::create(title, config, error);
    if (!window_) std::fprintf(stderr, "tessary: %s\n", error.c_str());
    return window_.get();
}

void MainWindow::setWindowFlags(std::uint32_t flags) {
    if (window_) {
        // The XOR picks out only the bits that changed, so the platform is called only on a
        // change. Flags set while there is no window are only stored.
        if ((flags ^ flags_) & WF_POPUP_STYLE)
            window_->setPopupStyle((flags & WF_POPUP_STYLE) != 0);
        if ((flags ^ flags_) & WF_HIDE_CURSOR)
            window_->setCursorHidden((flags & WF_HIDE_CURSOR) != 0);
    }
    flags_ = flags;
}

void MainWindow::setClientSize(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
    if (!window_) return;
    window_->setClientSize(width, height);
    // Showing the window activates it; the focus event may come late or, without a window
    // manager or display, never.
    setActive(true);
}

// The clock reading minus the start reading, so a clock replaced by setClock also starts again
// from 0.
int MainWindow::elapsedMs() const { return static_cast<int>(clock_() - startTime_); }

void MainWindow::setClock(platform::MsClock clock) {
    clock_ = std::move(clock);
    // realClock_ false makes waitForNextFrame return false without sleeping, so a stepped clock
    // advances only by its own readings.
    realClock_ = false;
    startTime_ = clock_();
}

void MainWindow::setActive(bool active) {
    // Bit 0x2 is the one active() tests; the other bits of status_ stay as they were.
    status_ = active ? (status_ | 0x2) : (status_ & ~0x2u);
    // With WF_FOLLOW_ACTIVATION, gaining focus shows the window and losing it minimises the
    // window; setClientSize goes through here as well.
    if (window_ && (flags_ & WF_FOLLOW_ACTIVATION)) {
        if (active)
            window_->show();
        else
            window_->minimize();
    }
}

int MainWindow::pump() {
    quit_ = false;
    while (!quit_) {
        // A frame runs only when no event waits. Otherwise waitEvent blocks, so an inactive window
        // without WF_RUN_INACTIVE sleeps inside the platform.
        if (!window_->eventPending() && (flags_ & WF_CONTINUOUS) &&
            (active() || (flags_ & WF_RUN_INACTIVE))) {
            // Events that came in while it slept go first.
            if (!waitForNextFrame()) frame(0);
        } else
            windowProc(window_->waitEvent());
    }
    return 0;
}

bool MainWindow::waitForNextFrame() {
    const std::optional<int> due = nextFrameDue();
    // startTime_ + due is the clock reading at which elapsedMs reaches due. For example,
    // startTime_ 5000 and due 33 wait for 5033.
    return due && realClock_ &&
           platform::waitForTicks(startTime_ + static_cast<std::uint32_t>(*due));
}

void MainWindow::windowProc(const platform::Event& event) {
    using platform::EventKind;
    switch (event.kind) {
        case EventKind::Close:
            quit_ = true;
            break;
        case EventKind::Paint:
            paint();
            break;
        case EventKind::Activate:
        case EventKind::Deactivate:
            setActive(event.kind == EventKind::Activate);
            break;
        case EventKind::MouseMove:
            mouseX_ = event.x;
            mouseY_ = event.y;
            break;
        case EventKind::ButtonDown:
        case EventKind::ButtonUp: {
            const bool down = event.kind == EventKind::ButtonDown;
            // With WF_CAPTURE_MOUSE, a press captures the mouse and a release frees it, so a drag
            // that leaves the window still reports its release.
            if (flags_ & WF_CAPTURE_MOUSE) window_->setMouseCapture(down);
            // Button n is bit n of buttons_. For example, button 2 sets 0x4, and its ButtonUp
            // clears just that bit.
            const std::uint32_t bit = 1u << event.button;
            buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
            break;
        }
        case EventKind::None:
            break;
    }
}

}  // namespace tessary
