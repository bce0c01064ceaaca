/*
 * Creates an OpenGL 3.3 core context on an SDL window behind the platform's GlContext interface,
 * next to the video-subsystem and desktop-mode queries the renderer needs. openGlContext builds an
 * SdlGlContext and keeps it only when open succeeds. open creates the context and makes it
 * current, then asks libepoxy whether the driver really gives desktop GL of version 3.3 or later.
 * The context borrows the window's SDL_Window and deletes only its own GL context, so the Window
 * must outlive it.
 */
#include "platform/GlContext.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "platform/D3D8.h"
#include "platform/Window.h"
#include "platform/sdl/Sdl.h"

namespace tessary::platform {

namespace {

class SdlGlContext final : public GlContext {
public:
    explicit SdlGlContext(SDL_Window* window) : window_(window) {}
    ~SdlGlContext() override {
        if (context_) SDL_GL_DeleteContext(context_);
    }

    // An OpenGL 3.3 core context on the window.
    bool open() {
        {
            // The context attributes are process-wide: others (SDL's own renderers) find them
            // as they were.
            const SDL_GLattr attributes[] = {SDL_GL_CONTEXT_PROFILE_MASK,
                                             SDL_GL_CONTEXT_MAJOR_VERSION,
                                             SDL_GL_CONTEXT_MINOR_VERSION};
            // Same order as attributes: profile, major, minor. saved is read before each overwrite
            // so that the loop after creation can put every attribute back whether or not creation
            // succeeded.
            const int wanted[] = {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3};
            int saved[3] = {};
            for (int i = 0; i < 3; ++i) {
                SDL_GL_GetAttribute(attributes[i], &saved[i]);
                SDL_GL_SetAttribute(attributes[i], wanted[i]);
            }
            context_ = SDL_GL_CreateContext(window_);
            for (int i = 0; i < 3; ++i) SDL_GL_SetAttribute(attributes[i], saved[i]);
        }
        // A context that was created but then fails the checks below stays in context_ and is
        // deleted by the destructor when openGlContext drops the object.
        if (!context_) return false;
        // epoxy_gl_version gives the version times ten, so a 4.6 driver yields 46 and passes,
        // while 3.2 yields 32 and fails; a GLES context fails the desktop check.
        return SDL_GL_MakeCurrent(window_, context_) == 0 && epoxy_gl_version() >= 33 &&
               epoxy_is_desktop_gl() != 0;
    }

    void makeCurrent() const override {
        // Making a context current only when another one is current saves a MakeCurrent call on
        // every use.
        if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
    }
    bool shows(const Window* shown) const override { return sdlWindow(*shown) == window_; }
    void drawableSize(int& width, int& height) const override {
        SDL_GL_GetDrawableSize(window_, &width, &height);
    }
    void swap() const override { SDL_GL_SwapWindow(window_); }
    // Interval 1 ties each swap to the display's refresh, 0 swaps at once; false when the driver
    // refuses the interval.
    bool waitForDisplay(bool wait) override { return SDL_GL_SetSwapInterval(wait ? 1 : 0) == 0; }

private:
    SDL_Window* window_;
    SDL_GLContext context_ = nullptr;
};

}  // namespace

bool startVideo() { return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }
void stopVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
// SDL reports errors as a negative count, which becomes 0 adapters rather than a huge unsigned
// value.
unsigned adapterCount() { return unsigned(std::max(SDL_GetNumVideoDisplays(), 0)); }

bool desktopMode(unsigned adapter, D3DDisplayMode& mode) {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(int(adapter), &desktop) != 0) return false;
    mode.width = unsigned(desktop.w);
    mode.height = unsigned(desktop.h);
    mode.refreshRate = unsigned(desktop.refresh_rate);
    // Only a 16-bit desktop maps to R5G6B5; every other depth is reported as X8R8G8B8.
    mode.format = SDL_BITSPERPIXEL(desktop.format) == 16 ? D3DFormat::R5G6B5 : D3DFormat::X8R8G8B8;
    return true;
}

// Both are needed: Window::create falls back to a window without OpenGL when the OpenGL one cannot
// be made.
bool canHoldGlContext(const Window& window) { return sdlWindow(window) && window.hasOpenGL(); }

const char* glRequirement() {
    return "an OpenGL 3.3 core context, which this display does not offer";
}

std::unique_ptr<GlContext> openGlContext(const Window& window) {
    auto context = std::make_unique<SdlGlContext>(sdlWindow(window));
    // On failure the unique_ptr destroys the object, and with it any half-opened context.
    if (!context->open()) return nullptr;
    return context;
}

}  // namespace tessary::platform
