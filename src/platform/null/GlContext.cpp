// No GL on the headless platform: the software renderer draws alone.
#include "platform/GlContext.h"

#include "platform/D3D8.h"

namespace tessary::platform {

bool startVideo() { return true; }
void stopVideo() {}
unsigned adapterCount() { return 1; }

// The game's own size stands in for a display.
bool desktopMode(unsigned, D3DDisplayMode& mode) {
    mode.width = 640;
    mode.height = 360;
    mode.refreshRate = 60;
    mode.format = D3DFormat::X8R8G8B8;
    return true;
}

bool canHoldGlContext(const Window&) { return false; }
const char* glRequirement() { return "a build with a display (this one is headless)"; }
std::unique_ptr<GlContext> openGlContext(const Window&) { return nullptr; }

}  // namespace tessary::platform
