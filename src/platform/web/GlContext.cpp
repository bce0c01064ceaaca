#include "platform/GlContext.h"

#include <GLES3/gl3.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "platform/D3D8.h"
#include "platform/Window.h"
#include "platform/web/Canvas.h"

namespace tessary::platform {

namespace {

// The page's canvas has one WebGL2 context for its life: the software presenter of a later
// fall-back gets the same one, so the state the device changed is put back when it goes.
// The handle is not destroyed, which would also drop the canvas's event handlers.
class CanvasGlContext final : public GlContext {
public:
    explicit CanvasGlContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context) : context_(context) {}
    ~CanvasGlContext() override {
        makeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindVertexArray(0);
        glBindSampler(0, 0);
        glUseProgram(0);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
    }

    void makeCurrent() const override {
        if (emscripten_webgl_get_current_context() != context_)
            emscripten_webgl_make_context_current(context_);
    }
    bool shows(const Window*) const override { return true; }
    // The drawing buffer follows the canvas's size on the page.
    void drawableSize(int& width, int& height) const override {
        fitCanvas();
        emscripten_get_canvas_element_size(kCanvasSelector, &width, &height);
    }
    // The browser shows the canvas when the animation frame ends, at the display's refresh.
    void swap() const override {}
    bool waitForDisplay(bool) override { return true; }

private:
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_;
};

}  // namespace

// The page is the one adapter.
bool startVideo() { return true; }
void stopVideo() {}
unsigned adapterCount() { return 1; }

bool desktopMode(unsigned, D3DDisplayMode& mode) {
    int w = 0, h = 0;
    emscripten_get_screen_size(&w, &h);
    mode.width = unsigned(std::max(w, 0));
    mode.height = unsigned(std::max(h, 0));
    mode.refreshRate = 60;
    mode.format = D3DFormat::X8R8G8B8;
    return true;
}

bool canHoldGlContext(const Window& window) { return window.hasOpenGL(); }

// A WebGL2 context on the canvas, made as the software presenter makes it: the device draws
// into a frame buffer of its own.
const char* glRequirement() { return "WebGL2, which this browser does not offer"; }

std::unique_ptr<GlContext> openGlContext(const Window&) {
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE made = makeCanvasContext();
    if (made == 0) return nullptr;
    auto context = std::make_unique<CanvasGlContext>(made);
    if (emscripten_webgl_make_context_current(made) != EMSCRIPTEN_RESULT_SUCCESS) return nullptr;
    return context;
}

}  // namespace tessary::platform
