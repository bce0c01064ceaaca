// The browser build has no hardware back-end yet: the root object is never made, so the
// device hub falls back to the software renderer (and --renderer gl reports that there is
// no OpenGL).
#include "platform/D3D8.h"

namespace tessary::platform {

std::unique_ptr<Direct3D8> Direct3DCreate8(unsigned) { return nullptr; }

D3D8TestHooks& d3d8TestHooks() {
    static D3D8TestHooks hooks;
    return hooks;
}

}  // namespace tessary::platform
