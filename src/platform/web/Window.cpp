// The window of the browser build: the page's canvas (#canvas). The page scales it to fit with
// the 16:9 letterbox; the game still sees a 640 x 360 client area. Keys are read by their
// physical code, the window's focus and the page's visibility make the activation, and the
// browser's gamepads are read whenever the pump looks for events. Events arrive through
// the browser's callbacks between two animation frames and wait in a queue for the pump.
#include "platform/Window.h"

#include "platform/Input.h"
#include "platform/web/Canvas.h"
#include "platform/web/DomKeys.h"

#include <emscripten/html5.h>

#include <array>
#include <cmath>

namespace tessary::platform {
namespace {

constexpr const char* kCanvas = kCanvasSelector;

// Events between two frames; a flood beyond this (it would take thousands of mouse moves in
// one frame) drops the newest, which the next move replaces anyway.
std::array<Event, 256> queue;
std::size_t queueHead = 0;
std::size_t queueCount = 0;
Window* current = nullptr;
bool focused = true;
bool visible = true;

void post(const Event& event) {
    if (queueCount == queue.size()) return;
    queue[(queueHead + queueCount) % queue.size()] = event;
    ++queueCount;
}

// Keys by their place on the keyboard (the browser's key code), so the players' key sets stay
// where they are on any layout.
EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    const int vk = vkFromDomCode(e->code);
    if (vk == 0) return EM_FALSE;
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    const bool modifier = vk >= 0xA0 && vk <= 0xA5;
    // Browser shortcuts (Ctrl+R, Alt+Left) stay the browser's; releases always count.
    if (down && !modifier && (e->ctrlKey || e->altKey || e->metaKey)) return EM_FALSE;
    if (!e->repeat && current && current->input()) current->input()->keyboard().keyEvent(vk, down);
    // The page must not scroll by the arrows and the space bar; other keys keep their use.
    return vk == VK_SPACE || (vk >= VK_LEFT && vk <= VK_DOWN);
}

void postActivation() { post({focused && visible ? EventKind::Activate : EventKind::Deactivate}); }

EM_BOOL onFocus(int type, const EmscriptenFocusEvent*, void*) {
    focused = type == EMSCRIPTEN_EVENT_FOCUS;
    // Keys let go elsewhere never come back as releases.
    if (!focused && current && current->input()) current->input()->keyboard().releaseAll();
    postActivation();
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    visible = !e->hidden;
    postActivation();
    return EM_FALSE;
}

// Mouse positions in game pixels: the canvas's CSS size covers the 640 x 360 client area.
int toGame(long cssPosition, double cssSize, int gameSize) {
    if (cssSize <= 0) return 0;
    const double v = static_cast<double>(cssPosition) * gameSize / cssSize;
    return static_cast<int>(v >= 0 ? v : v - 1.0);  // floor: left of or above stays negative
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (current == nullptr) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        double w = 0;
        double h = 0;
        emscripten_get_element_css_size(kCanvas, &w, &h);
        post({EventKind::MouseMove, toGame(e->targetX, w, current->clientWidth()),
              toGame(e->targetY, h, current->clientHeight())});
        return EM_FALSE;
    }
    if (e->button != 0 && e->button != 2) return EM_FALSE;
    Event out{type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EventKind::ButtonDown : EventKind::ButtonUp};
    out.button = e->button == 0 ? 0 : 1;
    post(out);
    return EM_FALSE;
}

// The page's events reach the window while it lives, and nothing of it after.
void listenToPage(bool on) {
    auto* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, EM_TRUE, on ? onKey : nullptr);
    emscripten_set_keyup_callback(window, nullptr, EM_TRUE, on ? onKey : nullptr);
    emscripten_set_focus_callback(window, nullptr, EM_FALSE, on ? onFocus : nullptr);
    emscripten_set_blur_callback(window, nullptr, EM_FALSE, on ? onFocus : nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, on ? onVisibility : nullptr);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_FALSE, on ? onMouse : nullptr);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, on ? onMouse : nullptr);
    emscripten_set_mouseup_callback(kCanvas, nullptr, EM_FALSE, on ? onMouse : nullptr);
}

}  // namespace

void configureDrivers(bool) {}

// The page keeps the canvas's state; the window needs none of its own.
struct Window::State {};

std::unique_ptr<Window> Window::create(const std::string& title, const WindowConfig& config,
                                       std::string& error) {
    if (current != nullptr) {
        error = "the page has one canvas, and it is in use";
        return nullptr;
    }
    emscripten_set_window_title(title.c_str());
    listenToPage(true);
    WindowConfig kept = config;
    kept.scale = 1;
    auto result =
        std::unique_ptr<Window>(new Window(std::make_unique<State>(), config.openGL, kept));
    current = result.get();
    return result;
}

Window::Window(std::unique_ptr<State> state, bool openGL, const WindowConfig& config)
    : state_(std::move(state)), openGL_(openGL), config_(config) {}

Window::~Window() {
    listenToPage(false);
    queueCount = 0;
    current = nullptr;
}

// The page owns the canvas's place and size; the game's size is what the picture is made at.
void Window::setClientSize(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
}

// A page has no border, cursor capture or minimised state of its own.
void Window::setScale(int) {}

// The page's stage goes full screen the way its own button does; a browser allows that only
// in answer to a key or click, which the options screen's change is. A refusal is no error.
EM_JS(void, tessary_fullscreen, (int on), {
    var stage = document.getElementById("stage") || Module.canvas;
    var change = null;
    if (on && !document.fullscreenElement && stage.requestFullscreen)
        change = stage.requestFullscreen();
    if (!on && document.fullscreenElement && document.exitFullscreen)
        change = document.exitFullscreen();
    if (change) change["catch"](function(e){});
});

void Window::setFullscreen(bool on) {
    tessary_fullscreen(on ? 1 : 0);
    fullscreen_ = on;
}

void Window::setPopupStyle(bool) {}
void Window::setMouseCapture(bool) {}
void Window::minimize() {}
void Window::show() {}

void Window::setCursorHidden(bool hidden) {
    EM_ASM({ Module.canvas.style.cursor = $0 ? "none" : "auto"; }, hidden);
}

// The page's icon: the 0xAARRGGBB pixels drawn on a small canvas of their own.
void Window::setIcon(const std::uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return;
    EM_ASM(
        {
            var canvas = document.createElement("canvas");
            canvas.width = $1;
            canvas.height = $2;
            var context = canvas.getContext("2d");
            var image = context.createImageData($1, $2);
            for (var i = 0, at = $0 >> 2; i < $1 * $2; i++, at++) {
                var p = HEAPU32[at];
                image.data.set([ (p >>> 16) & 255, (p >>> 8) & 255, p & 255, p >>> 24 ], 4 * i);
            }
            context.putImageData(image, 0, 0);
            var link = document.querySelector("link[rel=icon]") || document.createElement("link");
            link.rel = "icon";
            link.href = canvas.toDataURL("image/png");
            document.head.appendChild(link);
        },
        pixels, width, height);
}

bool Window::eventPending() {
    if (input_) input_->controllers().pump();
    return queueCount > 0;
}

// Never blocks: the browser hands over events only between frames. With nothing queued
// (which the pump does not ask for) there is no event.
Event Window::waitEvent() {
    if (queueCount == 0) return {};
    const Event event = queue[queueHead];
    queueHead = (queueHead + 1) % queue.size();
    --queueCount;
    return event;
}

void fitCanvas() {
    double cssWidth = 0;
    double cssHeight = 0;
    if (emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight) !=
        EMSCRIPTEN_RESULT_SUCCESS)
        return;
    const double ratio = emscripten_get_device_pixel_ratio();
    const int w = static_cast<int>(std::lround(cssWidth * ratio));
    const int h = static_cast<int>(std::lround(cssHeight * ratio));
    int currentWidth = 0;
    int currentHeight = 0;
    emscripten_get_canvas_element_size(kCanvas, &currentWidth, &currentHeight);
    if (w > 0 && h > 0 && (w != currentWidth || h != currentHeight))
        emscripten_set_canvas_element_size(kCanvas, w, h);
}

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE makeCanvasContext() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(kCanvas, &attributes);
    return context > 0 ? context : 0;
}

void Window::pixelSize(int& width, int& height) const {
    emscripten_get_canvas_element_size(kCanvas, &width, &height);
}

// On the page rather than in a box of its own (Module.showError, which the page provides).
void showErrorBox(const char* title, const std::string& text, const Window*) {
    EM_ASM(
        {
            if (Module.showError) Module.showError(UTF8ToString($0) + ": " + UTF8ToString($1));
        },
        title, text.c_str());
}

}  // namespace tessary::platform
