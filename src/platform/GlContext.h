#pragma once
#include <memory>

namespace tessary::platform {

class Window;
struct D3DDisplayMode;

// The context the GL device draws in, made by the platform: OpenGL 3.3 core on the desktop,
// WebGL2 on the page's canvas.
class GlContext {
public:
    virtual ~GlContext() = default;
    virtual void makeCurrent() const = 0;
    // True when the context draws on this window.
    virtual bool shows(const Window* window) const = 0;
    // The window's drawable size in real pixels.
    virtual void drawableSize(int& width, int& height) const = 0;
    virtual void swap() const = 0;
    // Whether a swap waits for the display's refresh; false when that cannot be had.
    virtual bool waitForDisplay(bool wait) = 0;
};

// The platform's video system and its displays (the device's adapters).
bool startVideo();
void stopVideo();
unsigned adapterCount();
bool desktopMode(unsigned adapter, D3DDisplayMode& mode);
// True when the window was made to hold a GL context.
bool canHoldGlContext(const Window& window);
// What the GL renderer needs of the platform, for the message when it cannot be had.
const char* glRequirement();
// A context on the window, made current; null when none can be made.
std::unique_ptr<GlContext> openGlContext(const Window& window);

}  // namespace tessary::platform
