// The window of the headless platform: no display at all. It keeps the sizes the game asks
// for and has no events; only a headless window can be made.
#include "platform/Window.h"

namespace tessary::platform {

void configureDrivers(bool) {}

struct Window::State {};

std::unique_ptr<Window> Window::create(const std::string&, const WindowConfig& config,
                                       std::string& error) {
    if (!config.headless) {
        error = "this build has no display; run it with --headless";
        return nullptr;
    }
    WindowConfig kept = config;
    kept.scale = 1;
    return std::unique_ptr<Window>(new Window(std::make_unique<State>(), false, kept));
}

Window::Window(std::unique_ptr<State> state, bool openGL, const WindowConfig& config)
    : state_(std::move(state)), openGL_(openGL), config_(config) {}

Window::~Window() = default;

void Window::setClientSize(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
}

void Window::resize(int, int) {}
void Window::setPopupStyle(bool) {}
void Window::setCursorHidden(bool) {}
void Window::setMouseCapture(bool) {}
void Window::minimize() {}
void Window::show() {}
void Window::setFullscreen(bool) {}
void Window::setIcon(const std::uint32_t*, int, int) {}
bool Window::eventPending() { return false; }
Event Window::waitEvent() { return {}; }

void Window::pixelSize(int& width, int& height) const {
    width = clientWidth_;
    height = clientHeight_;
}

void showErrorBox(const char*, const std::string&, const Window*) {}

}  // namespace tessary::platform
